#include <sky/satellite.h>

#include <nuk/math.h>

#include <sky/place.h>

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Astro {

namespace {

using nuk::pi;
constexpr double deg = nuk::degree; // [rad]
constexpr double seconds_per_day = 86400.0;
// [rad/s] the Earth's rotation relative to the mean equinox (the rate of GMST 1982).
constexpr double earth_rotation = 7.292115146706979e-5;
constexpr double earth_radius = 6378.137; // [km] the shadow's sphere
constexpr double sun_radius = 696000.0;   // [km]
constexpr double twilight = -6 * deg;

// The decimal digits of n (std::to_string would export libstdc++'s template helpers).
std::string decimal_text(long n)
{
    char b[24];
    std::snprintf(b, sizeof b, "%ld", n);
    return b;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double a[3]) { return std::sqrt(dot(a, a)); }

// [d] UT1 - UTC at a UTC Julian date, from the built-in leap seconds and ΔT.
double ut1_minus_utc(double jd_utc)
{
    double tt_minus_utc = tai_minus_utc(jd_utc) + 32.184;
    return (tt_minus_utc - delta_t_jd(jd_utc)) / seconds_per_day;
}

// [km] the geocentric Sun on the true equator and equinox of date at the TT Julian date:
// the Astronomical Almanac's low-precision formulas (0.01 deg over 1950-2050).
void sun_of_date(double jd_tt, double out[3])
{
    double n = jd_tt - 2451545.0;
    double l = (280.460 + 0.9856474 * n) * deg;
    double g = (357.528 + 0.9856003 * n) * deg;
    double lambda = l + (1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * deg;
    double eps = (23.439 - 0.0000004 * n) * deg;
    double r = (1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g)) * iau_au_km;
    out[0] = r * std::cos(lambda);
    out[1] = r * std::cos(eps) * std::sin(lambda);
    out[2] = r * std::sin(eps) * std::sin(lambda);
}

void rotate_z(double angle, const double in[3], double out[3])
{
    double c = std::cos(angle), s = std::sin(angle);
    double x = c * in[0] + s * in[1];
    double y = -s * in[0] + c * in[1];
    out[0] = x;
    out[1] = y;
    out[2] = in[2];
}

// TEME -> Earth-fixed by the sidereal angle theta [rad].
earth_fixed_state earth_fixed(const sgp4_state& teme, double theta)
{
    earth_fixed_state out;
    rotate_z(theta, teme.position, out.position);
    double v[3];
    rotate_z(theta, teme.velocity, v);
    // Less the motion of the turning frame: v - omega x r.
    out.velocity[0] = v[0] + earth_rotation * out.position[1];
    out.velocity[1] = v[1] - earth_rotation * out.position[0];
    out.velocity[2] = v[2];
    return out;
}

// The observer fixed on the turning Earth: position [km] and the local vertical and
// horizon axes; and the clocks over a search: UT1 - UTC interpolated linearly between its
// ends (ΔT changes by about a millisecond a month) unless a leap second falls between
// them, TT - UTC [d] taken as at its start (for the Sun).
struct station {
    double position[3];
    double up[3], north[3], east[3];
    double from, ut1_at_from, ut1_rate;
    bool steady;
    double tt_minus_utc;

    double ut1(double jd_utc) const
    {
        return jd_utc + (steady ? ut1_at_from + ut1_rate * (jd_utc - from) : ut1_minus_utc(jd_utc));
    }
};

station make_station(const observer& o, double from, double to)
{
    station s;
    s.from = from;
    s.ut1_at_from = ut1_minus_utc(from);
    double at_to = ut1_minus_utc(to);
    s.steady = tai_minus_utc(from) == tai_minus_utc(to) && to > from;
    s.ut1_rate = s.steady ? (at_to - s.ut1_at_from) / (to - from) : 0;
    s.tt_minus_utc = (tai_minus_utc(from) + 32.184) / seconds_per_day;
    double xyz[3];
    eraGd2gc(ERFA_WGS84, o.longitude, o.latitude, o.height, xyz);
    for (int i = 0; i < 3; ++i) s.position[i] = xyz[i] / 1000.0;
    double cl = std::cos(o.latitude), sl = std::sin(o.latitude);
    double co = std::cos(o.longitude), so = std::sin(o.longitude);
    double up[3] = {cl * co, cl * so, sl}, north[3] = {-sl * co, -sl * so, cl}, east[3] = {-so, co, 0};
    for (int i = 0; i < 3; ++i) {
        s.up[i] = up[i];
        s.north[i] = north[i];
        s.east[i] = east[i];
    }
    if (observer_error(o))
        for (double& x : s.position) x = NAN;
    return s;
}

// The satellite seen from a station at one instant: what the pass search needs.
struct look {
    bool ok = false;
    sgp4_error error = sgp4_error::none;
    double jd_utc, jd_ut1;
    double gmst;          // [rad]
    earth_fixed_state fixed;
    double rho[3];        // [km] topocentric, Earth-fixed
    double range;         // [km]
    double sin_altitude;
    double rate;          // [1/s] d(sin altitude)/dt
};

look look_at(const satellite& s, const station& st, double jd_utc)
{
    look l;
    l.jd_utc = jd_utc;
    sgp4_state teme = s.teme_at(jd_utc);
    l.error = teme.error;
    if (teme.error != sgp4_error::none) return l;
    l.jd_ut1 = st.ut1(jd_utc);
    l.gmst = eraGmst82(l.jd_ut1, 0.0);
    l.fixed = earth_fixed(teme, l.gmst);
    for (int i = 0; i < 3; ++i) l.rho[i] = l.fixed.position[i] - st.position[i];
    l.range = norm(l.rho);
    l.sin_altitude = dot(st.up, l.rho) / l.range;
    double radial = dot(l.rho, l.fixed.velocity) / l.range;
    l.rate = (dot(st.up, l.fixed.velocity) - l.sin_altitude * radial) / l.range;
    l.ok = std::isfinite(l.sin_altitude);
    return l;
}

double altitude_of(const look& l) { return std::asin(std::clamp(l.sin_altitude, -1.0, 1.0)); }

double azimuth_of(const look& l, const station& st)
{
    double a = std::atan2(dot(st.east, l.rho), dot(st.north, l.rho));
    return a < 0 ? a + 2 * pi : a;
}

// The Sun on the Earth-fixed axes [km] at a look's instant (turned by the mean sidereal
// time: the equation of the equinoxes, 1 s at most, does not matter here).
void sun_fixed(const look& l, const station& st, double out[3])
{
    double tod[3];
    sun_of_date(l.jd_utc + st.tt_minus_utc, tod);
    rotate_z(l.gmst, tod, out);
}

// [rad] the observer's Sun at a UTC Julian date [d].
double observer_sun_altitude(const station& st, double jd_utc)
{
    double tod[3], sun[3], to_sun[3];
    sun_of_date(jd_utc + st.tt_minus_utc, tod);
    rotate_z(eraGmst82(st.ut1(jd_utc), 0.0), tod, sun);
    for (int i = 0; i < 3; ++i) to_sun[i] = sun[i] - st.position[i];
    return std::asin(dot(st.up, to_sun) / norm(to_sun));
}

struct lighting {
    shadow shade;
    double sun_altitude;
    bool visible;
};

lighting light_at(const look& l, const station& st)
{
    double sun[3];
    sun_fixed(l, st, sun);
    lighting out;
    out.shade = shadow_at(l.fixed.position, sun);
    double to_sun[3];
    for (int i = 0; i < 3; ++i) to_sun[i] = sun[i] - st.position[i];
    out.sun_altitude = std::asin(dot(st.up, to_sun) / norm(to_sun));
    out.visible = out.shade != shadow::umbra && out.sun_altitude < twilight && l.sin_altitude >= 0;
    return out;
}

pass_point point_of(const look& l, const station& st) { return {l.jd_utc, azimuth_of(l, st), altitude_of(l)}; }

// Bisection between a and b [d] for the last instant at which pred holds (pred(a) true,
// pred(b) false), to tolerance [d]; the look there.
template <class Pred>
look bisect(const satellite& s, const station& st, look a, look b, double tolerance, Pred pred)
{
    while (std::fabs(b.jd_utc - a.jd_utc) > tolerance) {
        look m = look_at(s, st, 0.5 * (a.jd_utc + b.jd_utc));
        if (m.ok && pred(m)) a = m;
        else b = m;
    }
    return a;
}

// [d] the scan's step at a look: a quarter of the time to move one orbit radius.
double scan_step(const satellite& s, double jd_utc)
{
    sgp4_state t = s.teme_at(jd_utc);
    double step = 0.25 * norm(t.position) / norm(t.velocity);
    return std::clamp(std::isfinite(step) ? step : 20.0, 20.0, 600.0) / seconds_per_day;
}

// The visible part of a pass: sampled at most every 10 s (a pass of hours more coarsely),
// its changes found by bisection.
std::optional<visible_part> visible_part_of(const satellite& s, const station& st, const satellite_pass& p)
{
    constexpr double tenth_second = 0.1 / seconds_per_day;
    double duration = p.set.utc - p.rise.utc;
    // In daylight at the pass's ends and middle with a margin, a pass under an hour has no
    // dark part: over an hour the Sun's altitude departs from its chord by far less.
    if (duration < 1.0 / 24) {
        bool day = true;
        for (double t : {p.rise.utc, p.culmination.utc, p.set.utc}) day = day && observer_sun_altitude(st, t) > twilight + 0.5 * deg;
        if (day) return std::nullopt;
    }
    int n = std::max(2, int(std::ceil(duration * seconds_per_day / 10.0)));
    n = std::min(n, 4000);
    auto visible = [&](const look& l) { return light_at(l, st).visible; };
    std::optional<visible_part> out;
    auto extend = [&](const look& l) {
        double alt = altitude_of(l);
        if (!out) out = visible_part{l.jd_utc, l.jd_utc, alt};
        out->end = l.jd_utc;
        out->max_altitude = std::max(out->max_altitude, alt);
    };
    look prev = look_at(s, st, p.rise.utc);
    bool prev_visible = prev.ok && visible(prev);
    if (prev_visible) extend(prev);
    for (int i = 1; i <= n; ++i) {
        look cur = look_at(s, st, p.rise.utc + duration * i / n);
        if (!cur.ok) break;
        bool cur_visible = visible(cur);
        if (cur_visible != prev_visible) {
            look edge = cur_visible ? bisect(s, st, prev, cur, tenth_second, [&](const look& l) { return !visible(l); })
                                    : bisect(s, st, prev, cur, tenth_second, visible);
            if (cur_visible) edge = look_at(s, st, edge.jd_utc + tenth_second);
            if (edge.ok && visible(edge)) extend(edge);
        }
        if (cur_visible) extend(cur);
        prev = cur;
        prev_visible = cur_visible;
    }
    if (out && p.culmination.utc >= out->start && p.culmination.utc <= out->end) {
        look c = look_at(s, st, p.culmination.utc);
        if (c.ok && visible(c)) out->max_altitude = std::max(out->max_altitude, p.culmination.altitude);
    }
    return out;
}

} // namespace

earth_fixed_state teme_to_earth_fixed(const sgp4_state& teme, double jd_ut1)
{
    return earth_fixed(teme, eraGmst82(jd_ut1, 0.0));
}


const char* shadow_key(shadow s)
{
    static const char* const keys[] = {"sunlit", "penumbra", "umbra"};
    return keys[static_cast<int>(s)];
}

shadow shadow_at(const double sat[3], const double sun[3])
{
    double to_sun[3], to_earth[3];
    for (int i = 0; i < 3; ++i) {
        to_sun[i] = sun[i] - sat[i];
        to_earth[i] = -sat[i];
    }
    double ds = norm(to_sun), de = norm(to_earth);
    if (de <= earth_radius) return shadow::umbra;
    double sun_size = std::asin(std::min(1.0, sun_radius / ds));
    double earth_size = std::asin(earth_radius / de);
    double apart = std::acos(std::clamp(dot(to_sun, to_earth) / (ds * de), -1.0, 1.0));
    if (apart < earth_size - sun_size) return shadow::umbra;
    if (apart < earth_size + sun_size) return shadow::penumbra;
    return shadow::sunlit;
}

satellite_view observe(const satellite& s, const observer& o, double jd_utc)
{
    satellite_view v;
    station st = make_station(o, jd_utc, jd_utc);
    look l = look_at(s, st, jd_utc);
    v.error = l.error;
    if (!l.ok) {
        v.azimuth = v.altitude = v.range = v.range_rate = v.ra = v.dec = v.sun_altitude = NAN;
        return v;
    }
    v.azimuth = azimuth_of(l, st);
    v.altitude = altitude_of(l);
    v.range = l.range;
    v.range_rate = dot(l.rho, l.fixed.velocity) / l.range;
    // Earth-fixed -> true equator and equinox of date.
    double tod[3];
    rotate_z(-eraGst94(l.jd_ut1, 0.0), l.rho, tod);
    v.ra = eraAnp(std::atan2(tod[1], tod[0]));
    v.dec = std::atan2(tod[2], std::hypot(tod[0], tod[1]));
    lighting light = light_at(l, st);
    v.shade = light.shade;
    v.sunlit = light.shade != shadow::umbra;
    v.sun_altitude = light.sun_altitude;
    v.visible = light.visible;
    return v;
}

std::vector<satellite_pass> find_passes(const satellite& s, const observer& o, double from, double to,
                                        double min_altitude)
{
    std::vector<satellite_pass> passes;
    station st = make_station(o, from, to);
    if (!(to > from) || !std::isfinite(st.position[0])) return passes;
    constexpr double hundredth_second = 0.01 / seconds_per_day;
    constexpr double tenth_second = 0.1 / seconds_per_day;
    const double sin_min = std::sin(min_altitude);
    auto above = [&](const look& l) { return l.sin_altitude >= sin_min; };
    auto rising = [](const look& l) { return l.rate > 0; };

    // The nodes between which the altitude is monotonic: the ends and the extrema.
    std::vector<look> nodes;
    look prev = look_at(s, st, from);
    if (!prev.ok) return passes;
    nodes.push_back(prev);
    for (;;) {
        double t = std::min(to, prev.jd_utc + scan_step(s, prev.jd_utc));
        look cur = look_at(s, st, t);
        if (!cur.ok) break; // the elements stop here: end the search at the last good instant
        if (rising(prev) && !rising(cur)) {
            // A culmination: always found exactly, for a grazing pass may peak between samples.
            nodes.push_back(bisect(s, st, prev, cur, tenth_second, rising));
        } else if (!rising(prev) && rising(cur)) {
            // A lowest point: where either side is above the limit it matters exactly.
            if (above(prev) || above(cur)) {
                nodes.push_back(bisect(s, st, prev, cur, tenth_second, [&](const look& l) { return !rising(l); }));
            } else {
                nodes.push_back(prev);
                nodes.push_back(cur);
            }
        }
        prev = cur;
        if (t >= to) break;
    }
    if (nodes.back().jd_utc != prev.jd_utc) nodes.push_back(prev);

    // Crossings of the limit lie between nodes whose sides of it differ.
    std::optional<satellite_pass> open;
    look highest;
    auto close = [&](const look& end, bool sets) {
        open->set = point_of(end, st);
        open->sets = sets;
        open->culmination = point_of(highest, st);
        open->visible = visible_part_of(s, st, *open);
        passes.push_back(*open);
        open.reset();
    };
    auto start = [&](const look& begin, bool rises) {
        open = satellite_pass{};
        open->rise = point_of(begin, st);
        open->rises = rises;
        highest = begin;
    };
    if (above(nodes[0])) start(nodes[0], false);
    for (size_t i = 1; i < nodes.size(); ++i) {
        const look& a = nodes[i - 1];
        const look& b = nodes[i];
        if (!above(a) && above(b)) {
            look r = bisect(s, st, a, b, hundredth_second, [&](const look& l) { return !above(l); });
            start(look_at(s, st, r.jd_utc + hundredth_second), true);
        } else if (above(a) && !above(b) && open) {
            close(bisect(s, st, a, b, hundredth_second, above), true);
            continue;
        }
        if (open && b.sin_altitude > highest.sin_altitude) highest = b;
    }
    // Under way at the end of the search, or where the elements stopped.
    if (open) close(nodes.back(), false);
    return passes;
}

namespace {

// The satellite's state for the place pipeline.
class satellite_model : public target_model {
public:
    explicit satellite_model(const satellite& s) : sat_(s) {}
    target_state state(const epoch& e) const override
    {
        target_state out;
        out.origin = target_origin::geocentre;
        double jd_utc = utc_of_tt(e.tt);
        sgp4_state teme = sat_.teme_at(jd_utc);
        // TEME -> true of date: the pipeline turns by the apparent sidereal time, so this
        // turn makes its Earth-fixed position GMST 1982's.
        double turn = eraGmst82(e.ut1, 0.0) - e.gast;
        double p[3], v[3];
        rotate_z(turn, teme.position, p);
        rotate_z(turn, teme.velocity, v);
        for (int i = 0; i < 3; ++i) {
            // True of date -> ICRS: the transpose of the epoch's matrix.
            double pi_ = e.npb[0][i] * p[0] + e.npb[1][i] * p[1] + e.npb[2][i] * p[2];
            double vi = e.npb[0][i] * v[0] + e.npb[1][i] * v[1] + e.npb[2][i] * v[2];
            out.position[i] = pi_ / iau_au_km;
            out.velocity[i] = vi * seconds_per_day / iau_au_km;
        }
        return out;
    }

private:
    satellite sat_;
};

} // namespace

target satellite_target(const satellite& s)
{
    target t;
    t.kind = target_kind::satellite;
    t.key = decimal_text(s.elements.norad);
    t.name = s.elements.name;
    t.light = light_path::linear;
    t.deflected = false;
    t.model = std::make_shared<satellite_model>(s);
    return t;
}

} // namespace Astro
