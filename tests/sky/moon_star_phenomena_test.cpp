// The Moon and the bright stars: occultations against PyEphem's
// (tests/data/moon_star_occultations_pyephem.txt, made by tools/moon_star_occultations.py),
// each event at the library's own crossing, and the star named in place of a body.
#include <sky/phenomena.h>
#include <sky/star.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Astro;

namespace {

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double second = 1.0 / 86400;       // [d]

observer at(double latitude, double longitude)
{
    observer o;
    o.latitude = latitude * deg;
    o.longitude = longitude * deg;
    return o;
}

// As in the reference script.
const std::map<std::string, observer> sites = {{"vienna", at(48.2317, 16.3383)},
                                               {"sydney", at(-33.8688, 151.2093)},
                                               {"tokyo", at(35.6762, 139.6503)},
                                               {"capetown", at(-33.9249, 18.4241)}};

target star_named(const std::string& name)
{
    const star_lookup s = star_by_name(name);
    EXPECT_TRUE(s.found) << name << ": " << s.error;
    return star_target(*s.found);
}

double chord2(const radec& a, const radec& b)
{
    double s = 0;
    const double u[3] = {std::cos(a.dec()) * std::cos(a.ra()), std::cos(a.dec()) * std::sin(a.ra()), std::sin(a.dec())};
    const double v[3] = {std::cos(b.dec()) * std::cos(b.ra()), std::cos(b.dec()) * std::sin(b.ra()), std::sin(b.dec())};
    for (int k = 0; k < 3; ++k) s += (u[k] - v[k]) * (u[k] - v[k]);
    return s;
}

// The library's exact quantity of a Moon-star phenomenon at its instant shifted by dt [d]:
// it changes sign between -0.1 s and +0.1 s (close approaches: the rate of the geocentric
// chord over 2 x 86 s; occultations: the Moon's chord of semidiameter less the topocentric one).
double quantity(const phenomenon& p, const target& s, double dt, const observer& o, const time_overrides& times)
{
    const auto places = [&](double shift) {
        const epoch e = make_epoch(utc_instant_jd(p.jd_utc + dt + shift, times));
        return std::make_pair(body_place(body::moon, e, o), target_place(s, e, o));
    };
    if (p.kind == phenomenon_kind::close_approach) {
        const auto later = places(1e-3), earlier = places(-1e-3);
        return chord2(later.first.apparent, later.second.apparent) - chord2(earlier.first.apparent, earlier.second.apparent);
    }
    const auto now = places(0);
    const double half = std::sin(now.first.topocentric_semidiameter / 2);
    return 4 * half * half - chord2(now.first.topocentric, now.second.topocentric);
}

} // namespace

// Each contact PyEphem finds (four sites, four stars, 2024 and 2025), found by the library
// with PyEphem's Delta T, and at the library's own crossing.
TEST(MoonStars, OccultationsAgainstPyEphem)
{
    std::ifstream in(ASTRO_TEST_DATA "/moon_star_occultations_pyephem.txt");
    ASSERT_TRUE(in) << "tests/data/moon_star_occultations_pyephem.txt is missing";
    std::string line;
    int rows = 0;
    std::vector<double> offsets; // [s]
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string site, name, kind;
        double jd, dt;
        ASSERT_TRUE(fields >> site >> name >> kind >> jd >> dt) << line;
        ++rows;
        const observer o = sites.at(site);
        phenomenon_options options;
        options.times.delta_t = dt;
        options.stars = {star_named(name)};
        const double tt = jd + dt * second;
        const auto tt_window = [&](double shift) { return tt_instant(tt + shift, options.times); };
        const std::vector<phenomenon> found =
            find_phenomena({phenomenon_kind::occultation_start, phenomenon_kind::occultation_end}, {body::moon},
                           tt_window(-0.01), tt_window(0.01), o, options);
        // A short chord may hold the other contact too.
        const auto same = std::find_if(found.begin(), found.end(),
                                       [&](const phenomenon& f) { return phenomenon_key(f.kind) == kind; });
        ASSERT_TRUE(same != found.end() && found.size() <= 2) << line;
        const phenomenon& p = *same;
        EXPECT_EQ(p.which, body::moon) << line;
        EXPECT_FALSE(p.other) << line;
        EXPECT_EQ(p.other_key, name) << line;
        const double off = std::fabs(utc_instant_jd(p.jd_utc, options.times).tt - tt) / second;
        offsets.push_back(off);
        // PyEphem's Moon stands a few seconds of arc off, seconds of a contact, more
        // where the Moon's limb meets the star at a slant.
        EXPECT_LT(off, 20) << line;
        const double before = quantity(p, options.stars[0], -0.1 * second, o, options.times);
        const double after = quantity(p, options.stars[0], 0.1 * second, o, options.times);
        EXPECT_LT(before * after, 0) << line;
    }
    EXPECT_GT(rows, 90) << "tests/data/moon_star_occultations_pyephem.txt is incomplete";
    std::sort(offsets.begin(), offsets.end());
    if (!offsets.empty()) {
        EXPECT_LT(offsets[offsets.size() / 2], 5);
    }
}

// A year of the Moon with four stars and Jupiter at Vienna: each close approach and
// occultation at the library's own crossing, the star named by its key and the planet as
// a body, a close approach to each star every month, and a window cut in two finding
// what the whole does.
TEST(MoonStars, EachAtItsCrossingAndWindowsJoin)
{
    const observer o = sites.at("vienna");
    phenomenon_options options;
    for (const char* name : {"Regulus", "Spica", "Antares", "Aldebaran"}) options.stars.push_back(star_named(name));
    const std::vector<phenomenon_kind> kinds = {phenomenon_kind::close_approach, phenomenon_kind::occultation_start,
                                                phenomenon_kind::occultation_end};
    const double from = 2460676.5, middle = from + 100.37, to = from + 365; // 2025 (UTC)
    const std::vector<phenomenon> found =
        find_phenomena(kinds, {body::moon, body::jupiter}, utc_instant_jd(from), utc_instant_jd(to), o, options);
    std::map<std::string, int> approaches, occultations;
    for (const phenomenon& p : found) {
        const std::string name = std::string(phenomenon_key(p.kind)) + " " + (p.other ? body_key(*p.other) : p.other_key) +
                                 " at " + std::to_string(p.jd_utc);
        EXPECT_TRUE(p.jd_utc >= from && p.jd_utc < to) << name;
        EXPECT_EQ(p.which, body::moon) << name;
        EXPECT_NE(bool(p.other), !p.other_key.empty()) << name;
        if (p.other) {
            continue; // the planets' own tests cover them
        }
        const auto s = std::find_if(options.stars.begin(), options.stars.end(),
                                    [&](const target& t) { return t.key == p.other_key; });
        ASSERT_TRUE(s != options.stars.end()) << name;
        const double before = quantity(p, *s, -0.1 * second, o, options.times);
        const double after = quantity(p, *s, 0.1 * second, o, options.times);
        EXPECT_LT(before * after, 0) << name << ": " << before << " " << after;
        EXPECT_TRUE(std::isfinite(p.separation) && std::isfinite(p.position_angle)) << name;
        if (p.kind == phenomenon_kind::close_approach) {
            EXPECT_LT(p.separation, options.close_approach_limit) << name;
            ++approaches[p.other_key];
        } else {
            ++occultations[p.other_key];
        }
    }
    // The Moon passes each star 13 or 14 times a year, in 2025 within 5 degrees of all but
    // Aldebaran (5.5 degrees south of the ecliptic); the one occultation at Vienna, as in the reference, is of Regulus on December 10.
    for (const char* key : {"regulus", "spica", "antares"}) {
        EXPECT_GE(approaches[key], 13) << key;
        EXPECT_LE(approaches[key], 14) << key;
    }
    EXPECT_EQ(approaches["aldebaran"], 0);
    EXPECT_EQ(occultations, (std::map<std::string, int>{{"regulus", 2}}));

    std::vector<phenomenon> joined =
        find_phenomena(kinds, {body::moon, body::jupiter}, utc_instant_jd(from), utc_instant_jd(middle), o, options);
    const std::vector<phenomenon> second_part =
        find_phenomena(kinds, {body::moon, body::jupiter}, utc_instant_jd(middle), utc_instant_jd(to), o, options);
    joined.insert(joined.end(), second_part.begin(), second_part.end());
    ASSERT_EQ(joined.size(), found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(joined[k].kind, found[k].kind) << k;
        EXPECT_EQ(joined[k].other_key, found[k].other_key) << k;
        EXPECT_NEAR(joined[k].jd_utc, found[k].jd_utc, 1e-3 * second) << k;
    }
}

// Without the Moon, or with no stars, the stars change nothing.
TEST(MoonStars, OnlyWithTheMoon)
{
    const observer o = sites.at("vienna");
    phenomenon_options options;
    options.stars = {star_named("Spica")};
    const instant from = utc_instant_jd(2460676.5), to = utc_instant_jd(2460676.5 + 60);
    const std::vector<phenomenon_kind> kinds = {phenomenon_kind::close_approach, phenomenon_kind::occultation_start};
    EXPECT_EQ(find_phenomena(kinds, {body::venus, body::jupiter}, from, to, o, options).size(),
              find_phenomena(kinds, {body::venus, body::jupiter}, from, to, o).size());
    for (const phenomenon& p : find_phenomena(kinds, {body::moon, body::jupiter}, from, to, o))
        EXPECT_TRUE(p.other_key.empty());
}
