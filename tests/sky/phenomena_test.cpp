// The phenomena: each at the instant where the library's own exact quantity crosses, the
// windows, and what impossible input gives.
#include <sky/magnitude.h>
#include <sky/phenomena.h>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Astro;

namespace {

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double second = 1.0 / 86400;       // [d]
constexpr double jd_2024 = 2460310.5;        // 2024 January 1, 0h UTC
// 366 days after jd_2024, a leap year.
constexpr double jd_2025 = 2460676.5;        // 2025 January 1, 0h UTC

// Angles are in radians, with longitude positive to the east.
observer vienna()
{
    observer o;
    o.latitude = 48.2317 * deg;
    o.longitude = 16.3383 * deg;
    return o;
}

// Relies on the enumerators running from 0 to phenomenon_kind_count - 1 without gaps. A new kind
// joins the tests by itself and then needs its case in quantity().
std::vector<phenomenon_kind> every_kind()
{
    std::vector<phenomenon_kind> k;
    for (int i = 0; i < phenomenon_kind_count; ++i) k.push_back(static_cast<phenomenon_kind>(i));
    return k;
}

const std::vector<body> nine(std::begin(all_bodies), std::end(all_bodies));

// Builds a new epoch for each call. The shift is in days; near JD 2460000 a double resolves about
// 40 microseconds, so shifts of 0.1 s are still well represented.
place exact(body b, double jd_utc, double shift, const observer& o)
{
    return body_place(b, make_epoch(utc_instant_jd(jd_utc + shift)), o);
}

// Unit vector towards a right ascension and declination in radians.
void direction(const radec& p, double u[3])
{
    u[0] = std::cos(p.dec()) * std::cos(p.ra());
    u[1] = std::cos(p.dec()) * std::sin(p.ra());
    u[2] = std::sin(p.dec());
}

// The squared chord between two directions, 4 sin²(θ/2) for a separation θ: 1 degree gives
// 3.05e-4. It grows with θ up to 180 degrees, so it has its minimum at the same instant as the
// angle, and it needs no inverse cosine, which loses precision at small angles.
double chord2(const radec& a, const radec& b)
{
    double u[3], v[3];
    direction(a, u);
    direction(b, v);
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (u[k] - v[k]) * (u[k] - v[k]);
    return s;
}

// The geometric distance of a body's apsides (heliocentric; the Moon's geocentric), or the Earth's.
double apsis_distance(std::optional<body> b, double jd_utc)
{
    const epoch e = make_epoch(utc_instant_jd(jd_utc));
    double r[3];
    // With no body given the Sun is only a placeholder target; the result is then not used, as the
    // distance comes from e.earth.
    const geocentric_place g = geocentric_stage(body_target(b ? *b : body::sun), e);
    // Subtracting the Earth's position turns the Moon's heliocentric vector into a geocentric one;
    // the other bodies keep theirs.
    for (int k = 0; k < 3; ++k)
        r[k] = !b ? e.earth[k] : *b == body::moon ? g.heliocentric.position[k] - e.earth[k] : g.heliocentric.position[k];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// The library's exact quantity for the phenomenon at its instant shifted by dt [d]: it
// changes sign between dt = -0.1 s and +0.1 s. Extrema by a difference over 2 x 86 s.
double quantity(const phenomenon& p, double dt, const observer& o)
{
    // The step h is 0.001 d, or 86.4 s. The difference across it approximates the slope, which
    // passes through zero at a maximum or minimum, so extrema can be tested by a change of sign
    // like the other kinds.
    const double t = p.jd_utc + dt, h = 1e-3;
    switch (p.kind) {
    case phenomenon_kind::conjunction:
    case phenomenon_kind::opposition:
    case phenomenon_kind::inferior_conjunction:
    case phenomenon_kind::superior_conjunction:
        // The sine vanishes at longitude differences of both 0 and 180 degrees, so one expression
        // serves conjunctions and oppositions, and it has no jump where longitude wraps from 360
        // to 0. It does not tell the two apart.
        return std::sin(exact(*p.which, t, 0, o).apparent_ecliptic.Longitude() - exact(body::sun, t, 0, o).apparent_ecliptic.Longitude());
    case phenomenon_kind::greatest_elongation_east:
    case phenomenon_kind::greatest_elongation_west:
        return exact(*p.which, t, h, o).elongation - exact(*p.which, t, -h, o).elongation;
    case phenomenon_kind::perihelion:
    case phenomenon_kind::aphelion:
    case phenomenon_kind::perigee:
    case phenomenon_kind::apogee: return apsis_distance(p.which, t + h) - apsis_distance(p.which, t - h);
    case phenomenon_kind::greatest_brilliancy: {
        const auto v = [&](double at) {
            const epoch e = make_epoch(utc_instant_jd(at));
            // Magnitude is smallest when Venus is brightest, so the slope tested here changes sign
            // at that instant.
            return magnitude(geocentric_stage(body_target(body::venus), e), e);
        };
        return v(t + h) - v(t - h);
    }
    case phenomenon_kind::ascending_node:
    case phenomenon_kind::descending_node: return exact(body::moon, t, 0, o).apparent_ecliptic.Latitude();
    case phenomenon_kind::close_approach:
        return chord2(exact(*p.which, t, h, o).apparent, exact(*p.other, t, h, o).apparent) -
               chord2(exact(*p.which, t, -h, o).apparent, exact(*p.other, t, -h, o).apparent);
    case phenomenon_kind::occultation_start:
    case phenomenon_kind::occultation_end: {
        const place m = exact(body::moon, t, 0, o), q = exact(*p.other, t, 0, o);
        // The squared chord of the Moon's apparent radius, in the same measure as chord2. The
        // difference is positive while the other body's centre lies within the lunar disc and zero
        // when it is on the limb. Topocentric places are needed because parallax shifts the Moon
        // by up to about a degree.
        const double half = std::sin(m.topocentric_semidiameter / 2);
        return 4 * half * half - chord2(m.topocentric, q.topocentric);
    }
    // The 10 degrees must match the altitude requested in options by the test that calls this.
    case phenomenon_kind::altitude: return exact(*p.which, t, 0, o).horizon.altitude() - 10 * deg;
    case phenomenon_kind::golden_hour_start:
    case phenomenon_kind::golden_hour_end:
    case phenomenon_kind::blue_hour_start:
    case phenomenon_kind::blue_hour_end: {
        // The line crossed: the nearest of the three.
        const double now = exact(body::sun, p.jd_utc, 0, o).horizon.altitude();
        // The candidates are 6, -4 and -6 degrees. The choice uses the altitude at the unshifted
        // instant, so both calls around an event test the same line: at -4.0003 degrees the
        // distances are 10.0003, 0.0003 and 1.9997, and -4 is chosen.
        double line = 6 * deg;
        for (double l : {-4 * deg, -6 * deg})
            if (std::fabs(now - l) < std::fabs(now - line)) line = l;
        return exact(body::sun, t, 0, o).horizon.altitude() - line;
    }
    }
    // Reached for a kind without a case; NaN makes the sign comparison false, so the test fails.
    return NAN;
}

// Each kind over 2025 at Vienna, for all nine bodies, each at its exact crossing.
TEST(Phenomena, EachAtTheCrossingOfItsQuantity)
{
    const observer o = vienna();
    phenomenon_options options;
    options.altitudes = {10 * deg};
    const std::vector<phenomenon> found =
        find_phenomena(every_kind(), nine, utc_instant_jd(jd_2025), utc_instant_jd(jd_2025 + 365), o, options);
    std::set<phenomenon_kind> seen;
    for (const phenomenon& p : found) {
        seen.insert(p.kind);
        const std::string name = std::string(phenomenon_key(p.kind)) + " " + phenomenon_body_key(p) +
                                 (p.other ? std::string(" ") + body_key(*p.other) : "") + " at " +
                                 std::to_string(p.jd_utc);
        // The product is negative only if the signs differ strictly, which places the crossing
        // within 0.1 s of the reported instant.
        const double before = quantity(p, -0.1 * second, o), after = quantity(p, 0.1 * second, o);
        EXPECT_LT(before * after, 0) << name << ": " << before << " " << after;
        // The window includes its start and excludes its end.
        EXPECT_TRUE(p.jd_utc >= jd_2025 && p.jd_utc < jd_2025 + 365) << name;
    }
    // Every kind happens in 2025 at Vienna (both greatest brilliancies of Venus among them).
    for (phenomenon_kind k : every_kind()) EXPECT_TRUE(seen.count(k)) << phenomenon_key(k);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                               [](const phenomenon& a, const phenomenon& b) { return a.jd_utc < b.jd_utc; }));
}

// What the records carry, kind by kind, with values known from almanacs of 2024.
TEST(Phenomena, RecordsOf2024)
{
    // NaN in distance or elongation means that the value is not checked for that case.
    struct Case {
        const char* name;
        phenomenon_kind kind;
        body which;
        double jd_utc;   // about when
        double window;   // [d] searched about it
        double distance; // [AU] expected where not NaN
        double elongation; // [deg] expected where not NaN
    };
    // Julian days begin at noon, so a date at 0h ends in .5, and 17:50 on April 7 is 2460407.5 +
    // 0.743 = 2460408.243. The perigee's window is only 0.3 d either way, and its distance is
    // converted from km to AU.
    const Case cases[] = {
        // Jupiter at opposition 2024-12-07, Saturn at 2024-09-08.
        {"Jupiter opposition", phenomenon_kind::opposition, body::jupiter, 2460651.5, 2, NAN, NAN},
        {"Saturn opposition", phenomenon_kind::opposition, body::saturn, 2460561.5, 2, NAN, NAN},
        // Venus superior conjunction 2024-06-04.
        {"Venus superior conjunction", phenomenon_kind::superior_conjunction, body::venus, 2460465.5, 2, NAN, NAN},
        // Mercury greatest elongation east 2024-03-24, 18.7 degrees.
        {"Mercury elongation", phenomenon_kind::greatest_elongation_east, body::mercury, 2460393.5, 2, NAN, 18.7},
        // Moon perigee 2024-04-07 17:50 UTC at 358850 km.
        {"Moon perigee", phenomenon_kind::perigee, body::moon, 2460408.24, 0.3, 358850 / 149597870.7, NAN},
    };
    const observer o = vienna();
    for (const Case& c : cases) {
        const std::vector<phenomenon> found = find_phenomena({c.kind}, {c.which}, utc_instant_jd(c.jd_utc - c.window),
                                                             utc_instant_jd(c.jd_utc + c.window), o);
        // One event and no more: the windows are short enough to hold a single event of the kind,
        // and found[0] is read next.
        ASSERT_EQ(found.size(), 1u) << c.name;
        const phenomenon& p = found[0];
        EXPECT_EQ(p.which, c.which) << c.name;
        EXPECT_TRUE(std::isfinite(p.azimuth) && std::isfinite(p.altitude)) << c.name;
        if (!std::isnan(c.distance)) {
            // The tolerance is 50 km, expressed in AU.
            EXPECT_NEAR(p.distance, c.distance, 50 / 149597870.7) << c.name;
        }
        if (!std::isnan(c.elongation)) {
            // The almanac value is rounded to 0.1 degree, hence half of that as tolerance.
            EXPECT_NEAR(p.elongation / deg, c.elongation, 0.05) << c.name;
        }
    }
}

// A window cut in two finds what the whole does, nothing twice; and a close approach
// keeps to its limit.
TEST(Phenomena, WindowsJoin)
{
    const observer o = vienna();
    phenomenon_options options;
    options.altitudes = {-2 * deg};
    struct Case {
        const char* name;
        double from, cut, to; // [d] UTC
    };
    // The cuts fall at odd fractions of a day, so that they do not coincide with a round date.
    const Case cases[] = {
        {"within a piece", jd_2024 + 30, jd_2024 + 33.37, jd_2024 + 36},
        {"across pieces", jd_2024 + 100, jd_2024 + 120.01, jd_2024 + 140},
    };
    for (const Case& c : cases) {
        const auto find = [&](double a, double b) {
            return find_phenomena(every_kind(), nine, utc_instant_jd(a), utc_instant_jd(b), o, options);
        };
        const std::vector<phenomenon> whole = find(c.from, c.to);
        // The cut is the end of one window and the start of the next. As the start is included and
        // the end is not, an event exactly there belongs to the second part alone.
        std::vector<phenomenon> parts = find(c.from, c.cut);
        const std::vector<phenomenon> second_part = find(c.cut, c.to);
        parts.insert(parts.end(), second_part.begin(), second_part.end());
        // Must stop on a mismatch, since parts is indexed by the size of whole. Appending the
        // later window keeps parts in time order, so equal indices mean the same event.
        ASSERT_EQ(whole.size(), parts.size()) << c.name;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(whole[i].kind, parts[i].kind) << c.name << " " << i;
            // Cutting the window may shift a computed instant slightly, so the times need only
            // agree to 0.02 s.
            EXPECT_NEAR(whole[i].jd_utc, parts[i].jd_utc, 0.02 * second) << c.name << " " << i;
        }
    }
    phenomenon_options narrow;
    // In radians, like the separation it limits.
    narrow.close_approach_limit = 1 * deg;
    for (const phenomenon& p : find_phenomena({phenomenon_kind::close_approach}, nine, utc_instant_jd(jd_2024),
                                              utc_instant_jd(jd_2024 + 366), o, narrow))
        EXPECT_LT(p.separation, 1 * deg) << body_key(*p.which) << " " << body_key(*p.other) << " " << p.jd_utc;
}

// Impossible input finds nothing, or only what needs no observer.
TEST(Phenomena, ImpossibleInput)
{
    observer nowhere = vienna();
    nowhere.latitude = NAN;
    const instant a = utc_instant_jd(jd_2024), b = utc_instant_jd(jd_2024 + 40);
    EXPECT_TRUE(find_phenomena(every_kind(), nine, b, a, vienna()).empty()) << "reversed window";
    EXPECT_TRUE(find_phenomena(every_kind(), nine, a, a, vienna()).empty()) << "empty window";
    EXPECT_TRUE(find_phenomena(every_kind(), nine, a, utc_instant_jd(INFINITY), vienna()).empty()) << "infinite end";
    EXPECT_TRUE(find_phenomena({}, nine, a, b, vienna()).empty()) << "no kinds";
    // Forty days hold at least two passages of the Moon through its nodes, which do not depend on
    // the observer, so the result cannot be empty even with a NaN latitude.
    const std::vector<phenomenon> geocentric = find_phenomena(every_kind(), nine, a, b, nowhere);
    EXPECT_FALSE(geocentric.empty());
    for (const phenomenon& p : geocentric) {
        EXPECT_TRUE(p.kind != phenomenon_kind::occultation_start && p.kind != phenomenon_kind::golden_hour_start)
            << phenomenon_key(p.kind);
        // Events that survive without a valid observer still carry the altitude field, but as NaN,
        // so callers must check it before use.
        EXPECT_TRUE(std::isnan(p.altitude)) << phenomenon_key(p.kind);
    }
}

// Every kind must come back from its own key. The comparison with an optional also fails when no
// kind is found. Lookup is case-sensitive: the capitalised name is refused.
TEST(Phenomena, KeysRoundTrip)
{
    for (phenomenon_kind k : every_kind()) EXPECT_EQ(phenomenon_from_key(phenomenon_key(k)), k) << phenomenon_key(k);
    EXPECT_FALSE(phenomenon_from_key("Opposition"));
    EXPECT_FALSE(phenomenon_from_key(""));
}

} // namespace
