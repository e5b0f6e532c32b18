#include <sky/phenomena.h>

#include <nuk/math.h>

#include <sky/magnitude.h>
#include <sky/dense.h>
#include <sky/motion.h>
#include <sky/search.h>

#include <algorithm>
#include <cmath>

#include <erfa.h>

namespace Astro {

namespace {

using nuk::pi;
constexpr double deg = nuk::degree; // [rad]
constexpr double second = 1.0 / 86400;         // [d]
constexpr double tolerance = 0.01 * second;    // [d] of each crossing
constexpr double orbital_step = 0.5;           // [d] samples of longitudes, latitudes and separations
constexpr double diurnal_step = 2.0 / 24;      // [d] samples of altitudes and occultations
constexpr double polish_reach = 600 * second; // [d] the farthest the exact places move a crossing (a planet behind the Sun)
constexpr double near_sun = 5 * deg;           // [rad] where the Sun's deflection is too sharp to interpolate
constexpr double rate_step = 1e-3;             // [d] half the base of the differences that find extrema
// The interpolated places come in pieces of a fixed grid of TT, each reaching beyond its
// ends for the samples outside a window, so that a window finds what a longer one does.
constexpr double piece_days = 8;               // [d]
constexpr double piece_margin = 0.6;           // [d] more than a step and a difference
constexpr double piece_origin = 2451545;       // [d] J2000.0 TT

const char* const kind_keys[phenomenon_kind_count] = {
    "conjunction", "opposition", "inferior-conjunction", "superior-conjunction", "greatest-elongation-east",
    "greatest-elongation-west", "perihelion", "aphelion", "perigee", "apogee", "ascending-node", "descending-node",
    "close-approach", "occultation-start", "occultation-end", "altitude", "golden-hour-start", "golden-hour-end",
    "blue-hour-start", "blue-hour-end", "greatest-brilliancy"};

bool is_planet(body b) { return b != body::sun && b != body::moon; }
bool is_inner(body b) { return b == body::mercury || b == body::venus; }

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void unit(double v[3])
{
    const double r = std::sqrt(dot(v, v));
    for (int k = 0; k < 3; ++k) v[k] /= r;
}

// The square of the chord between two unit vectors: smooth through their meeting, where
// the angle is not.
double chord_squared(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return dot(d, d);
}

// [rad] the angle between two unit vectors, exact near 0 and pi.
double angle_between(const double a[3], const double b[3])
{
    double c[3];
    eraPxp(const_cast<double*>(a), const_cast<double*>(b), c);
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b));
}

// [rad] the position angle of direction b from direction a, north through east.
double position_angle(const double a[3], const double b[3])
{
    double ra1, dec1, ra2, dec2;
    eraC2s(const_cast<double*>(a), &ra1, &dec1);
    eraC2s(const_cast<double*>(b), &ra2, &dec2);
    return eraAnp(eraPas(ra1, dec1, ra2, dec2));
}

// The root of the exact quantity g near t, where the interpolated one crosses: the
// interpolated places stand up to about 1" off the exact ones (the Moon's parallax, the
// Sun's deflection of a planet beside it), a second or less of most crossings, and more
// for a planet behind the Sun's disc. Secant steps from t and t + 0.1 s, until one lands
// within half a second of both its points (the line is then true to far below 0.01 s) or
// moves less than a thousandth of a second.
// t itself where they wander off (a grazing pass that the exact places do not make).
template <class Exact>
double polish(Exact g, double t)
{
    double a = t, fa = g(a), b = t + 0.1 * second, fb = g(b);
    for (int k = 0; k < 8 && fb != fa; ++k) {
        const double c = b - fb * (b - a) / (fb - fa);
        if (!(std::fabs(c - t) < polish_reach)) break;
        if (std::fabs(c - b) < 0.1 * tolerance || (std::fabs(c - a) < 0.5 * second && std::fabs(c - b) < 0.5 * second))
            return c;
        a = b;
        fa = fb;
        b = c;
        fb = g(b);
    }
    return t;
}

// The interpolated searches of one piece of the window: m holds the tracked bodies, the
// Sun first, then the further targets (options.stars) where the Moon is among them.
struct piece_search {
    const motion& m;
    const std::vector<phenomenon_kind>& kinds;
    const phenomenon_options& options;
    const site* where; // null for an impossible observer
    const observer* observer_at;
    double window_start, window_end; // [d] TT: what the exact contacts must fall in
    std::vector<phenomenon>& out;

    // The exact places at t: the epoch, and the i-th body for the observer.
    epoch exact_epoch(double t) const { return make_epoch(tt_instant(t, options.times), options.series); }
    place exact(std::size_t i, const epoch& e) const
    {
        const target& t = m.targets()[i];
        return t.which ? body_place(*t.which, e, *observer_at) : target_place(t, e, *observer_at);
    }
    double exact_elongation(std::size_t i, double t) const { return exact(i, exact_epoch(t)).elongation; }
    double exact_chord(std::size_t i, std::size_t j, double t) const
    {
        const epoch e = exact_epoch(t);
        double a[3], b[3];
        const place p = exact(i, e), q = exact(j, e);
        eraS2c(p.apparent.ra(), p.apparent.dec(), a);
        eraS2c(q.apparent.ra(), q.apparent.dec(), b);
        return chord_squared(a, b);
    }
    bool in_window(double t) const { return t >= window_start && t < window_end; }

    bool wants(phenomenon_kind k) const { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); }
    body which(std::size_t i) const { return *m.targets()[i].which; } // the nine bodies only
    bool is_body(std::size_t i) const { return i < wanted_body.size(); }

    // The second of a close approach or an occultation: a body, or a further target's key.
    void name_other(phenomenon& p, std::size_t j) const
    {
        if (is_body(j)) p.other = which(j);
        else p.other_key = m.targets()[j].key;
    }

    void direction(std::size_t i, double t, double u[3]) const
    {
        m.apparent(i, t, u);
        unit(u);
    }

    // The record at t, with the place of the i-th body for the observer.
    phenomenon at(phenomenon_kind k, std::size_t i, double t) const
    {
        phenomenon p{k, which(i), std::nullopt, utc_of_tt(t, options.times)};
        if (where) {
            const sight s = m.seen_from(i, t, *where);
            p.azimuth = s.azimuth;
            p.altitude = s.altitude;
        }
        return p;
    }

    double elongation(std::size_t i, double t) const
    {
        double u[3], s[3];
        direction(i, t, u);
        direction(0, t, s);
        return angle_between(u, s);
    }

    void conjunctions(std::size_t i, double c0, double c1)
    {
        const bool inner = is_inner(which(i));
        const bool any = inner ? wants(phenomenon_kind::inferior_conjunction) || wants(phenomenon_kind::superior_conjunction)
                               : wants(phenomenon_kind::conjunction) || wants(phenomenon_kind::opposition);
        if (!any) return;
        const auto difference = [&](double t) { return m.ecliptic_longitude(i, t) - m.ecliptic_longitude(0, t); };
        for (const crossing& c : find_crossings([&](double t) { return std::sin(difference(t)); }, c0, c1, orbital_step,
                                                tolerance)) {
            const bool together = std::cos(difference(c.t)) > 0;
            double u[3], s[3];
            m.apparent(i, c.t, u);
            m.apparent(0, c.t, s);
            const phenomenon_kind k = !together ? phenomenon_kind::opposition
                                      : !inner  ? phenomenon_kind::conjunction
                                      : dot(u, u) < dot(s, s) ? phenomenon_kind::inferior_conjunction
                                                              : phenomenon_kind::superior_conjunction;
            if (!wants(k)) continue;
            const double when = polish(
                [&](double t) {
                    const epoch e = exact_epoch(t);
                    return std::sin(exact(i, e).apparent_ecliptic.Longitude() - exact(0, e).apparent_ecliptic.Longitude());
                },
                c.t);
            if (!in_window(when)) continue;
            phenomenon p = at(k, i, when);
            p.other = body::sun;
            p.elongation = elongation(i, when);
            out.push_back(p);
        }
    }

    void elongations(std::size_t i, double c0, double c1)
    {
        if (!is_inner(which(i)) ||
            !(wants(phenomenon_kind::greatest_elongation_east) || wants(phenomenon_kind::greatest_elongation_west)))
            return;
        const auto rate = [&](double t) { return elongation(i, t + rate_step) - elongation(i, t - rate_step); };
        for (const crossing& c : find_crossings(rate, c0, c1, orbital_step, tolerance)) {
            if (c.rising) continue; // a least elongation, near a conjunction
            const bool east = std::sin(m.ecliptic_longitude(i, c.t) - m.ecliptic_longitude(0, c.t)) > 0;
            const phenomenon_kind k =
                east ? phenomenon_kind::greatest_elongation_east : phenomenon_kind::greatest_elongation_west;
            if (!wants(k)) continue;
            const double when = polish(
                [&](double t) { return exact_elongation(i, t + rate_step) - exact_elongation(i, t - rate_step); }, c.t);
            if (!in_window(when)) continue;
            phenomenon p = at(k, i, when);
            p.elongation = elongation(i, when);
            out.push_back(p);
        }
    }

    void nodes(std::size_t i, double c0, double c1)
    {
        if (which(i) != body::moon ||
            !(wants(phenomenon_kind::ascending_node) || wants(phenomenon_kind::descending_node)))
            return;
        // The component of the direction off the true ecliptic of date has the sign of the latitude.
        const auto latitude = [&](double t) {
            double u[3];
            direction(i, t, u);
            const double e = m.obliquity(t);
            return std::asin(std::clamp(-std::sin(e) * u[1] + std::cos(e) * u[2], -1.0, 1.0));
        };
        for (const crossing& c : find_crossings(latitude, c0, c1, orbital_step, tolerance)) {
            const phenomenon_kind k = c.rising ? phenomenon_kind::ascending_node : phenomenon_kind::descending_node;
            if (!wants(k)) continue;
            const double when =
                polish([&](double t) { return exact(i, exact_epoch(t)).apparent_ecliptic.Latitude(); }, c.t);
            if (in_window(when)) out.push_back(at(k, i, when));
        }
    }

    void close_approaches(std::size_t i, std::size_t j, double c0, double c1)
    {
        if (!wants(phenomenon_kind::close_approach)) return;
        // The square of the chord between the directions is smooth through a passage of the
        // centres, where the angle is not; its rate rises through 0 at each least separation.
        const auto chord = [&](double t) {
            double a[3], b[3];
            direction(i, t, a);
            direction(j, t, b);
            return chord_squared(a, b);
        };
        const auto rate = [&](double t) { return chord(t + rate_step) - chord(t - rate_step); };
        for (const crossing& c : find_crossings(rate, c0, c1, orbital_step, tolerance)) {
            if (!c.rising) continue;
            double a[3], b[3];
            direction(i, c.t, a);
            direction(j, c.t, b);
            if (!(angle_between(a, b) < options.close_approach_limit)) continue;
            const double when = polish(
                [&](double t) { return exact_chord(i, j, t + rate_step) - exact_chord(i, j, t - rate_step); }, c.t);
            if (!in_window(when)) continue;
            direction(i, when, a);
            direction(j, when, b);
            const double separation = angle_between(a, b);
            phenomenon p = at(phenomenon_kind::close_approach, i, when);
            name_other(p, j);
            p.separation = separation;
            p.position_angle = position_angle(a, b);
            out.push_back(p);
        }
    }

    // The planet or star j behind the Moon i for the observer.
    void occultations(std::size_t i, std::size_t j, double c0, double c1)
    {
        if (!where || !(wants(phenomenon_kind::occultation_start) || wants(phenomenon_kind::occultation_end))) return;
        const double radius = body_radius_km(body::moon) / iau_au_km; // [AU]
        // The square of the chord of the semidiameter less that between the centres:
        // positive while the planet is behind, and smooth through a central passage.
        const auto inside = [&](double t) {
            double a[3], b[3], da, db;
            m.local_direction(i, t, *where, a, da);
            m.local_direction(j, t, *where, b, db);
            const double half = std::sin(0.5 * std::asin(radius / da));
            return 4 * half * half - chord_squared(a, b);
        };
        for (const crossing& c : find_crossings(inside, c0, c1, diurnal_step, tolerance)) {
            const phenomenon_kind k = c.rising ? phenomenon_kind::occultation_start : phenomenon_kind::occultation_end;
            if (!wants(k)) continue;
            const double when = polish([&](double t) { return exact_occultation(i, j, t).inside; }, c.t);
            if (!in_window(when)) continue;
            const contact x = exact_occultation(i, j, when);
            phenomenon p{k, body::moon, std::nullopt, utc_of_tt(when, options.times)};
            name_other(p, j);
            p.azimuth = x.moon.horizon.azimuth();
            p.altitude = x.moon.horizon.altitude();
            p.visible = x.moon.horizon.altitude() > 0 && x.planet.horizon.altitude() > 0;
            if (options.visible_only && !p.visible) continue;
            double a[3], b[3];
            eraS2c(x.moon.topocentric.ra(), x.moon.topocentric.dec(), a);
            eraS2c(x.planet.topocentric.ra(), x.planet.topocentric.dec(), b);
            p.separation = angle_between(a, b);
            p.position_angle = position_angle(a, b);
            out.push_back(p);
        }
    }

    // The Moon i and a planet or star j on exact places for the observer, and how far j is
    // inside the Moon's disc (as inside in occultations).
    struct contact {
        place moon, planet;
        double inside;
    };
    contact exact_occultation(std::size_t i, std::size_t j, double t) const
    {
        const epoch e = exact_epoch(t);
        contact c{exact(i, e), exact(j, e), 0};
        double a[3], b[3];
        eraS2c(c.moon.topocentric.ra(), c.moon.topocentric.dec(), a);
        eraS2c(c.planet.topocentric.ra(), c.planet.topocentric.dec(), b);
        const double half = std::sin(0.5 * c.moon.topocentric_semidiameter);
        c.inside = 4 * half * half - chord_squared(a, b);
        return c;
    }

    // Crossings of the altitude h by the i-th body: calls found(rising, t) for each.
    template <class Found>
    void altitude_crossings(std::size_t i, double h, double c0, double c1, Found found)
    {
        const auto height = [&](double t) {
            double enu[3], d;
            m.local_direction(i, t, *where, enu, d);
            return std::asin(std::clamp(enu[2], -1.0, 1.0)) - h;
        };
        const auto exact_height = [&](double t) { return exact(i, exact_epoch(t)).horizon.altitude() - h; };
        for (const crossing& c : find_crossings(height, c0, c1, diurnal_step, tolerance)) {
            // The interpolated Sun, and planets away from it, are as good as the exact ones.
            const bool off = which(i) == body::moon || (is_planet(which(i)) && elongation(i, c.t) < near_sun);
            const double when = off ? polish(exact_height, c.t) : c.t;
            if (in_window(when)) found(c.rising, when);
        }
    }

    void altitudes(std::size_t i, double c0, double c1)
    {
        if (!where) return;
        if (wants(phenomenon_kind::altitude))
            for (double h : options.altitudes)
                altitude_crossings(i, h, c0, c1, [&](bool rising, double t) {
                    phenomenon p = at(phenomenon_kind::altitude, i, t);
                    p.rising = rising;
                    out.push_back(p);
                });
        if (which(i) != body::sun) return;
        // Golden hour between +6 and -4 degrees, blue hour between -4 and -6, in the evening
        // going down and in the morning going up.
        struct line {
            double h;
            phenomenon_kind up, down;
        };
        const line golden[] = {{6 * deg, phenomenon_kind::golden_hour_end, phenomenon_kind::golden_hour_start},
                               {-4 * deg, phenomenon_kind::golden_hour_start, phenomenon_kind::golden_hour_end}};
        const line blue[] = {{-4 * deg, phenomenon_kind::blue_hour_end, phenomenon_kind::blue_hour_start},
                             {-6 * deg, phenomenon_kind::blue_hour_start, phenomenon_kind::blue_hour_end}};
        for (const auto* set : {golden, blue})
            for (int k = 0; k < 2; ++k) {
                const line& l = set[k];
                if (!wants(l.up) && !wants(l.down)) continue;
                altitude_crossings(i, l.h, c0, c1, [&](bool rising, double t) {
                    const phenomenon_kind kind = rising ? l.up : l.down;
                    if (!wants(kind)) return;
                    phenomenon p = at(kind, i, t);
                    p.rising = rising;
                    out.push_back(p);
                });
            }
    }

    void run(double c0, double c1)
    {
        const std::size_t n = wanted_body.size();
        for (std::size_t i = 1; i < n; ++i) {
            if (is_planet(which(i))) {
                conjunctions(i, c0, c1);
                elongations(i, c0, c1);
            }
            nodes(i, c0, c1);
            for (std::size_t j = i + 1; j < n; ++j)
                if (is_planet(which(j))) {
                    close_approaches(i, j, c0, c1);
                    if (which(i) == body::moon) occultations(i, j, c0, c1);
                }
            if (which(i) == body::moon)
                for (std::size_t j = n; j < m.targets().size(); ++j) {
                    close_approaches(i, j, c0, c1);
                    occultations(i, j, c0, c1);
                }
        }
        for (std::size_t i = 0; i < n; ++i)
            if (wanted_body[i]) altitudes(i, c0, c1);
    }

    std::vector<bool> wanted_body; // the bodies asked for (the Sun is tracked in any case), one per body tracked
};

// The crossings of f in [t0, t1) from samples on a grid of the step fixed in TT, so that a
// window finds just what a longer one does, to the last bit.
template <class F>
std::vector<crossing> crossings_on_grid(F f, double t0, double t1, double step)
{
    const double a = piece_origin + std::floor((t0 - piece_origin) / step) * step;
    const double b = piece_origin + std::ceil((t1 - piece_origin) / step) * step;
    // A hair over the step, so that rounding cannot make one more sample than the grid has.
    std::vector<crossing> found = find_crossings(f, a, std::max(b, a + step), step * (1 + 1e-9), tolerance);
    found.erase(std::remove_if(found.begin(), found.end(), [&](const crossing& c) { return c.t < t0 || !(c.t < t1); }),
                found.end());
    return found;
}

// [d] a step shorter than half the time between the extrema of the radial velocity: a
// quarter of the period, and for the Earth a quarter of the month by which it circles
// the Earth-Moon barycentre.
double apsis_step(std::optional<body> b)
{
    if (!b) return 4;
    switch (*b) {
    case body::moon: return 1;
    case body::mercury: return 8;
    case body::venus: return 20;
    default: return 30;
    }
}

// The geometric distance [AU] and its rate [AU/d] that the apsides are extrema of: the
// Earth's or a planet's about the Sun, the Moon's about the Earth.
struct radial {
    double distance, rate;
};
radial radial_of(std::optional<body> b, const epoch& e)
{
    double r[3], v[3];
    if (!b) {
        for (int k = 0; k < 3; ++k) {
            r[k] = e.earth[k];
            v[k] = e.earth_velocity[k] - e.sun_velocity[k];
        }
    } else {
        const geocentric_place g = geocentric_stage(body_target(*b), e);
        for (int k = 0; k < 3; ++k) {
            r[k] = g.heliocentric.position[k];
            v[k] = g.heliocentric.velocity[k];
            if (*b == body::moon) {
                r[k] -= e.earth[k];
                v[k] -= e.earth_velocity[k] - e.sun_velocity[k];
            }
        }
    }
    const double d = std::sqrt(dot(r, r));
    return {d, dot(r, v) / d};
}

void apsides(std::optional<body> b, const std::vector<phenomenon_kind>& kinds, double t0, double t1,
             const observer& o, const phenomenon_options& options, std::vector<phenomenon>& out)
{
    const bool moon = b == body::moon;
    const phenomenon_kind near = moon ? phenomenon_kind::perigee : phenomenon_kind::perihelion;
    const phenomenon_kind far = moon ? phenomenon_kind::apogee : phenomenon_kind::aphelion;
    const auto wants = [&](phenomenon_kind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
    if (!wants(near) && !wants(far)) return;
    const auto epoch_at = [&](double t) { return make_epoch(tt_instant(t, options.times), options.series); };
    const auto rate = [&](double t) { return radial_of(b, epoch_at(t)).rate; };
    for (const crossing& c : crossings_on_grid(rate, t0, t1, apsis_step(b))) {
        const phenomenon_kind k = c.rising ? near : far;
        if (!wants(k)) continue;
        const epoch e = epoch_at(c.t);
        phenomenon p{k, b, std::nullopt, utc_of_tt(c.t, options.times)};
        p.distance = radial_of(b, e).distance;
        if (b && !observer_error(o)) {
            const place where = body_place(*b, e, o);
            p.azimuth = where.horizon.azimuth();
            p.altitude = where.horizon.altitude();
        }
        out.push_back(p);
    }
}

// [d] samples of Venus's magnitude: its extrema lie weeks apart, but for the few days
// about an inferior conjunction, where the light scattered forward brightens it again.
constexpr double brilliancy_step = 2;
constexpr double brilliancy_elongation = 20 * deg; // [rad] greatest brilliancy lies beyond this from the Sun

// Venus at its brightest, on exact places: a least geocentric V magnitude away from the
// Sun (the formula's lesser peaks about the conjunctions are left out).
void brilliancies(const std::vector<phenomenon_kind>& kinds, double t0, double t1, const observer& o,
                  const phenomenon_options& options, std::vector<phenomenon>& out)
{
    if (std::find(kinds.begin(), kinds.end(), phenomenon_kind::greatest_brilliancy) == kinds.end()) return;
    const target venus = body_target(body::venus);
    const auto epoch_at = [&](double t) { return make_epoch(tt_instant(t, options.times), options.series); };
    const auto magnitude_at = [&](double t) {
        const epoch e = epoch_at(t);
        return magnitude(geocentric_stage(venus, e), e);
    };
    const auto rate = [&](double t) { return magnitude_at(t + rate_step) - magnitude_at(t - rate_step); };
    for (const crossing& c : crossings_on_grid(rate, t0, t1, brilliancy_step)) {
        if (!c.rising) continue; // the faintest
        const epoch e = epoch_at(c.t);
        const place where = body_place(body::venus, e, o);
        if (!(where.elongation > brilliancy_elongation)) continue;
        phenomenon p{phenomenon_kind::greatest_brilliancy, body::venus, std::nullopt, utc_of_tt(c.t, options.times)};
        p.magnitude = magnitude(static_cast<const geocentric_place&>(where), e);
        p.elongation = where.elongation;
        p.azimuth = where.horizon.azimuth();
        p.altitude = where.horizon.altitude();
        out.push_back(p);
    }
}

} // namespace

const char* phenomenon_key(phenomenon_kind k) { return kind_keys[static_cast<int>(k)]; }

std::optional<phenomenon_kind> phenomenon_from_key(std::string_view key)
{
    for (int k = 0; k < phenomenon_kind_count; ++k)
        if (key == kind_keys[k]) return static_cast<phenomenon_kind>(k);
    return std::nullopt;
}

const char* phenomenon_body_key(const phenomenon& p) { return p.which ? body_key(*p.which) : "earth"; }

std::vector<phenomenon> find_phenomena(const std::vector<phenomenon_kind>& kinds, const std::vector<body>& bodies,
                                       const instant& from, const instant& to, const observer& o,
                                       const phenomenon_options& options)
{
    std::vector<phenomenon> out;
    if (!(std::isfinite(from.tt) && std::isfinite(to.tt) && to.tt > from.tt) || kinds.empty()) return out;

    // The Sun first, then each body asked for once.
    std::vector<body> tracked{body::sun};
    std::vector<bool> wanted{false};
    for (body b : bodies) {
        if (b == body::sun) wanted[0] = true;
        else if (std::find(tracked.begin(), tracked.end(), b) == tracked.end()) {
            tracked.push_back(b);
            wanted.push_back(true);
        }
    }
    std::vector<target> targets = body_targets(tracked);
    if (std::find(tracked.begin(), tracked.end(), body::moon) != tracked.end())
        targets.insert(targets.end(), options.stars.begin(), options.stars.end());
    const bool impossible = observer_error(o) != nullptr;
    const site where = impossible ? site{} : make_site(o);
    // The apsides and Venus's brilliancy are searched on exact places alone.
    const bool interpolated = std::any_of(kinds.begin(), kinds.end(), [](phenomenon_kind k) {
        return k != phenomenon_kind::perihelion && k != phenomenon_kind::aphelion && k != phenomenon_kind::perigee &&
               k != phenomenon_kind::apogee && k != phenomenon_kind::greatest_brilliancy;
    });
    // The pieces reach one piece and a margin beyond the window; the final refinement
    // takes exact places.
    if (interpolated) fit_slow_planets(targets, from.tt - piece_days - piece_margin, to.tt + piece_days + piece_margin);
    for (double k = std::floor((from.tt - piece_origin) / piece_days); interpolated && piece_origin + k * piece_days < to.tt; ++k) {
        const double a = piece_origin + k * piece_days;
        const double c0 = std::max(from.tt, a), c1 = std::min(to.tt, a + piece_days);
        if (!(c1 > c0)) continue;
        const motion m(targets, a - piece_margin, a + piece_days + piece_margin, options.times, options.series);
        piece_search search{m, kinds, options, impossible ? nullptr : &where, &o, from.tt, to.tt, out, wanted};
        search.run(c0, c1);
    }

    for (std::size_t i = 1; i < tracked.size(); ++i) apsides(tracked[i], kinds, from.tt, to.tt, o, options, out);
    if (options.earth) apsides(std::nullopt, kinds, from.tt, to.tt, o, options, out);
    if (std::find(tracked.begin(), tracked.end(), body::venus) != tracked.end())
        brilliancies(kinds, from.tt, to.tt, o, options, out);

    std::stable_sort(out.begin(), out.end(), [](const phenomenon& a, const phenomenon& b) { return a.jd_utc < b.jd_utc; });
    return out;
}

} // namespace Astro
