#include <sky/eclipse.h>
#include <sky/eclipse_detail.h>

#include <nuk/math.h>

#include <sky/place.h>
#include <sky/search.h>
#include <sky/target.h>
#include <sky/timescale.h>

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <optional>

namespace Astro {

const char* eclipse_kind_key(eclipse_kind k)
{
    switch (k) {
    case eclipse_kind::lunar_penumbral: return "lunar-penumbral";
    case eclipse_kind::lunar_partial: return "lunar-partial";
    case eclipse_kind::lunar_total: return "lunar-total";
    case eclipse_kind::solar_partial: return "solar-partial";
    case eclipse_kind::solar_annular: return "solar-annular";
    case eclipse_kind::solar_total: return "solar-total";
    case eclipse_kind::solar_hybrid: return "solar-hybrid";
    case eclipse_kind::transit_mercury: return "transit-mercury";
    case eclipse_kind::transit_venus: return "transit-venus";
    case eclipse_kind::none: break;
    }
    return "none";
}

namespace {

using nuk::pi;
constexpr double earth_radius_km = 6378.137;                       // WGS84 equatorial radius
constexpr double earth_flattening = 1 / 298.257223563;             // WGS84
using nuk::arcsec;
constexpr double sun_radius = 959.63 * arcsec * iau_au_km / earth_radius_km; // [Earth radii]
constexpr double k_penumbra = 0.2724880; // [Earth radii] the Moon for penumbral contacts
constexpr double k_umbra = 0.2722810;    // [Earth radii] its mean minimum radius, for umbral ones
constexpr double danjon = 1.01;          // the Earth's radius plus 1/85, times its mean flattening
constexpr double chauvenet = 1.02;       // the whole shadow plus 2%
constexpr double mean_flattening = 0.998340; // the Earth's radius at latitude 45 degrees
constexpr double path_turn = 15.0 / 3600 * pi / 180; // [rad/s] 15 degrees per hour of Delta T
constexpr double sidereal_rate = 2 * pi * 1.00273781191135448; // [rad/d] of UT1

constexpr int nodes = 4;               // Chebyshev nodes per fit: degree 3
constexpr double syzygy_half = 0.3;    // [d] half the fitted span around a syzygy
constexpr double transit_half = 0.45;  // [d] the same around an inferior conjunction
constexpr double search_step = 0.02;   // [d] sampling of the fitted functions (29 min)
constexpr double tolerance = 1e-7;     // [d] of every instant (9 ms)
constexpr double central_span = 0.02;  // [d] either side of greatest eclipse, for its central duration

using vec = std::array<double, 3>;

double dot(const vec& a, const vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const vec& a) { return std::sqrt(dot(a, a)); }
vec minus(const vec& a, const vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
vec scaled(const vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double angle_between(const vec& a, const vec& b)
{
    const vec c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(norm(c), dot(a, b));
}

// A degree-3 Chebyshev series on [mid - half, mid + half].
struct chebyshev {
    double c[nodes];
    double value(double u) const
    {
        double b1 = 0, b2 = 0;
        for (int k = nodes - 1; k >= 1; --k) {
            const double b = 2 * u * b1 - b2 + c[k];
            b2 = b1;
            b1 = b;
        }
        return u * b1 - b2 + 0.5 * c[0];
    }
};

chebyshev chebyshev_of(const double values[nodes])
{
    chebyshev s{};
    for (int k = 0; k < nodes; ++k) {
        double sum = 0;
        for (int j = 0; j < nodes; ++j) sum += values[j] * std::cos(pi * k * (j + 0.5) / nodes);
        s.c[k] = 2 * sum / nodes;
    }
    return s;
}

// The geocentric apparent vectors (true equator and equinox of date) [Earth radii] of a body
// and of the Sun, and the Greenwich apparent sidereal time, fitted over a span of TT.
struct pair_fit {
    double mid, half;
    chebyshev body[3], sun[3], gast;

    struct sample {
        vec body, sun;
        double gast;
    };
    sample at(double tt) const
    {
        const double u = (tt - mid) / half;
        sample s;
        for (int i = 0; i < 3; ++i) {
            s.body[i] = body[i].value(u);
            s.sun[i] = sun[i].value(u);
        }
        s.gast = gast.value(u);
        return s;
    }
    double from() const { return mid - half; }
    double to() const { return mid + half; }
};

vec apparent_vector(const geocentric_place& g)
{
    const double r = g.distance_km() / earth_radius_km;
    const double cd = std::cos(g.apparent.dec());
    return {r * cd * std::cos(g.apparent.ra()), r * cd * std::sin(g.apparent.ra()), r * std::sin(g.apparent.dec())};
}

// The epoch of a TT Julian date, with the short nutation (1 mas, ample for the Earth's turn here).
epoch epoch_of(double tt)
{
    const instant i = tt_instant(tt);
    return make_epoch(i.tt, i.tdb, i.ut1, nutation_series::iau2000b);
}

const target& sun_target()
{
    static const target t = body_target(body::sun);
    return t;
}

pair_fit fit_pair(const target& b, double mid, double half)
{
    pair_fit f{mid, half, {}, {}, {}};
    double bv[3][nodes], sv[3][nodes], g[nodes];
    for (int j = 0; j < nodes; ++j) {
        const double tt = mid + half * std::cos(pi * (j + 0.5) / nodes);
        const epoch e = epoch_of(tt);
        const vec pb = apparent_vector(geocentric_stage(b, e));
        const vec ps = apparent_vector(geocentric_stage(sun_target(), e));
        for (int i = 0; i < 3; ++i) {
            bv[i][j] = pb[i];
            sv[i][j] = ps[i];
        }
        // Unwrapped along the mean rate, so that the fit sees a smooth angle.
        const double tt0 = mid + half * std::cos(pi * 0.5 / nodes);
        const double expected = (j == 0 ? e.gast : g[0] + sidereal_rate * (tt - tt0));
        g[j] = expected + std::remainder(e.gast - expected, 2 * pi);
    }
    for (int i = 0; i < 3; ++i) {
        f.body[i] = chebyshev_of(bv[i]);
        f.sun[i] = chebyshev_of(sv[i]);
    }
    f.gast = chebyshev_of(g);
    return f;
}

const target& moon_target()
{
    static const target t = body_target(body::moon);
    return t;
}

eclipse_instant instant_of(double tt) { return {tt, utc_of_tt(tt)}; }
eclipse_instant instant_if(const std::optional<double>& tt) { return tt ? instant_of(*tt) : eclipse_instant{}; }

// [d] central difference step for the fitted functions' rates.
constexpr double rate_step = 1e-4;

// The least of f over the fitted span (its rate crossing zero upwards), if it is inside.
std::optional<double> least(const std::function<double(double)>& f, double from, double to,
                            double step = search_step)
{
    const auto rate = [&](double t) { return f(t + rate_step) - f(t - rate_step); };
    std::optional<double> best;
    for (const crossing& c : find_crossings(rate, from, to, step, tolerance))
        if (c.rising && (!best || f(c.t) < f(*best))) best = c.t;
    return best;
}

// The first falling and the last rising crossing of f: where something begins and ends.
struct span {
    std::optional<double> begin, end;
};
span contacts_of(const std::function<double(double)>& f, double from, double to, double around,
                 double step = search_step)
{
    span s;
    for (const crossing& c : find_crossings(f, from, to, step, tolerance)) {
        if (!c.rising && c.t <= around) s.begin = c.t;
        if (c.rising && c.t >= around && !s.end) s.end = c.t;
    }
    return s;
}

// ---- Lunations ----

// Lunation k (integer: new Moon, +0.5: full Moon) from mean elements, to choose the
// syzygies worth computing (Meeus, Astronomical Algorithms, chapters 49 and 54): its TT
// Julian date [d] with the two largest periodic terms (within about 0.05 d), whether the
// Moon's mean argument of latitude is within the eclipse limits, and the rough gamma and
// u of the shadow (within about 0.01) to pass over the lunations that surely miss.
struct lunation {
    double tt;
    bool near_node;
    double gamma, u;
};
lunation lunation_of(double k)
{
    const double T = k / 1236.85;
    const double deg = pi / 180;
    const double mean = 2451550.09766 + 29.530588861 * k + 0.00015437 * T * T;
    const double E = 1 - 0.002516 * T - 0.0000074 * T * T;
    const double m = (2.5534 + 29.10535670 * k) * deg;      // the Sun's mean anomaly
    const double mm = (201.5643 + 385.81693528 * k) * deg;  // the Moon's
    const double f = (160.7108 + 390.67050284 * k - 0.0016118 * T * T) * deg;
    const double node = (124.7746 - 1.56375588 * k) * deg;
    const double f1 = f - 0.02665 * deg * std::sin(node);
    const double p = 0.2070 * E * std::sin(m) + 0.0024 * E * std::sin(2 * m) - 0.0392 * std::sin(mm) +
                     0.0116 * std::sin(2 * mm) - 0.0073 * E * std::sin(mm + m) + 0.0067 * E * std::sin(mm - m) +
                     0.0118 * std::sin(2 * f1);
    const double q = 5.2207 - 0.0048 * E * std::cos(m) + 0.0020 * E * std::cos(2 * m) - 0.3299 * std::cos(mm) -
                     0.0060 * E * std::cos(mm + m) + 0.0041 * E * std::cos(mm - m);
    const double gamma = (p * std::cos(f1) + q * std::sin(f1)) * (1 - 0.0048 * std::fabs(std::cos(f1)));
    const double u = 0.0059 + 0.0046 * E * std::cos(m) - 0.0182 * std::cos(mm) + 0.0004 * std::cos(2 * mm) -
                     0.0005 * std::cos(m + mm);
    return {mean - 0.4070 * std::sin(mm) + 0.1724 * std::sin(m), std::fabs(std::sin(f)) <= 0.36, gamma, u};
}
constexpr double gamma_margin = 0.03; // beyond the rough gamma's error
double lunation_number(double tt) { return (tt - 2451550.09766) / 29.530588861; }

// Whether lunation k (a half-integer: a full Moon) may hold an eclipse: within the limits
// beyond which the penumbra misses the Earth, or the Moon the penumbra.
bool near_node(double k)
{
    const lunation l = lunation_of(k);
    const bool full = k != std::floor(k);
    const double limit = full ? 1.5573 + l.u : 1.5433 + l.u;
    return l.near_node && std::fabs(l.gamma) <= limit + gamma_margin;
}

// The lunation of the new or full Moon nearest tt: the mean lunation is within 0.7 d of
// the true syzygy, half a month less.
double new_moon_of(double tt) { return std::round(lunation_number(tt)); }
double full_moon_of(double tt) { return std::round(lunation_number(tt) - 0.5) + 0.5; }

// The lunations of [from, to) near enough a node for an eclipse: half-integers (full
// Moons) when full, integers (new Moons) otherwise.
template <class Visit>
void near_node_syzygies(double from, double to, bool full, Visit visit)
{
    if (!(from < to) || !std::isfinite(from) || !std::isfinite(to)) return;
    const double offset = full ? 0.5 : 0;
    for (double k = std::floor(lunation_number(from)) - 1 + offset; k <= lunation_number(to) + 1; ++k)
        if (near_node(k)) visit(k);
}

// The fit of the Moon and the Sun around lunation k, as the search makes it.
pair_fit fresh_fit(double k) { return fit_pair(moon_target(), lunation_of(k).tt, syzygy_half); }

pair_fit from_stored(const eclipse_detail::syzygy_fit& s)
{
    pair_fit f{lunation_of(s.lunation).tt, syzygy_half, {}, {}, {}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < nodes; ++j) {
            f.body[i].c[j] = s.moon[i][j];
            f.sun[i].c[j] = s.sun[i][j];
        }
    for (int j = 0; j < nodes; ++j) f.gast.c[j] = s.gast[j];
    return f;
}

// The fit around lunation k: the stored one where the table holds it, else fitted and kept
// among the last few on this thread, so that the local circumstances of the eclipses just
// found do not fit them again.
pair_fit fit_of_lunation(double k)
{
    using eclipse_detail::stored_fits;
    const eclipse_detail::syzygy_fit* end = stored_fits + eclipse_detail::stored_fit_count;
    const eclipse_detail::syzygy_fit* at = std::lower_bound(
        stored_fits, end, k, [](const eclipse_detail::syzygy_fit& f, double v) { return f.lunation < v; });
    if (at != end && at->lunation == k) return from_stored(*at);
    struct kept {
        double k = NAN;
        pair_fit fit;
    };
    thread_local std::array<kept, 8> recent{};
    thread_local std::size_t next = 0;
    for (const kept& r : recent)
        if (r.k == k) return r.fit;
    const pair_fit f = fresh_fit(k);
    recent[next] = {k, f};
    next = (next + 1) % recent.size();
    return f;
}

// ---- Lunar eclipses ----

struct shadow {
    double distance;      // [rad] of the Moon's centre from the shadow's axis
    double penumbra, umbra; // [rad] radii, Danjon's rule
    double moon;          // [rad] the Moon's semidiameter
};
shadow shadow_at(const pair_fit& fit, double tt, shadow_rule rule)
{
    const pair_fit::sample s = fit.at(tt);
    const double rm = norm(s.body), rs = norm(s.sun);
    const double pm = std::asin(1 / rm), ps = std::asin(1 / rs), ss = std::asin(sun_radius / rs);
    const double d = angle_between(s.body, scaled(s.sun, -1)), moon = std::asin(k_penumbra / rm);
    if (rule == shadow_rule::chauvenet)
        return {d, chauvenet * (mean_flattening * pm + ss + ps), chauvenet * (mean_flattening * pm - ss + ps), moon};
    return {d, danjon * pm + ss + ps, danjon * pm - ss + ps, moon};
}

std::optional<lunar_eclipse> lunar_eclipse_near(double k, double from, double to, shadow_rule rule)
{
    const pair_fit fit = fit_of_lunation(k);
    const auto distance = [&](double t) { return shadow_at(fit, t, rule).distance; };
    const std::optional<double> g = least(distance, fit.from() + search_step, fit.to() - search_step);
    if (!g || !(*g >= from && *g < to)) return std::nullopt;
    const shadow at = shadow_at(fit, *g, rule);
    lunar_eclipse e{};
    e.penumbral_magnitude = (at.penumbra + at.moon - at.distance) / (2 * at.moon);
    if (!(e.penumbral_magnitude > 0)) return std::nullopt;
    e.umbral_magnitude = (at.umbra + at.moon - at.distance) / (2 * at.moon);
    e.kind = e.umbral_magnitude >= 1  ? eclipse_kind::lunar_total
             : e.umbral_magnitude > 0 ? eclipse_kind::lunar_partial
                                      : eclipse_kind::lunar_penumbral;
    e.greatest = instant_of(*g);

    const pair_fit::sample s = fit.at(*g);
    const vec axis = scaled(s.sun, -1 / norm(s.sun));
    const vec off = minus(scaled(s.body, 1 / norm(s.body)), axis);
    const vec north{-axis[2] * axis[0], -axis[2] * axis[1], 1 - axis[2] * axis[2]};
    e.gamma = std::copysign(norm(s.body) * std::sin(at.distance), dot(off, north));
    const vec m = scaled(s.body, 1 / norm(s.body));
    e.latitude = std::asin(m[2]);
    e.longitude = std::remainder(std::atan2(m[1], m[0]) - s.gast, 2 * pi);

    const auto phase = [&](double offset_sign, bool umbral) {
        return [&fit, offset_sign, umbral, rule](double t) {
            const shadow h = shadow_at(fit, t, rule);
            return h.distance - ((umbral ? h.umbra : h.penumbra) + offset_sign * h.moon);
        };
    };
    const span p = contacts_of(phase(1, false), fit.from(), fit.to(), *g);
    const span u = contacts_of(phase(1, true), fit.from(), fit.to(), *g);
    const span t = contacts_of(phase(-1, true), fit.from(), fit.to(), *g);
    e.p1 = instant_if(p.begin);
    e.p4 = instant_if(p.end);
    if (e.umbral_magnitude > 0) {
        e.u1 = instant_if(u.begin);
        e.u4 = instant_if(u.end);
    }
    if (e.kind == eclipse_kind::lunar_total) {
        e.u2 = instant_if(t.begin);
        e.u3 = instant_if(t.end);
    }
    e.delta_t_uncertainty = delta_t_uncertainty_jd(*g);
    return e;
}

// ---- Solar eclipses: Besselian elements ----

struct besselian {
    double x, y, z;          // [Earth radii] the Moon on the fundamental plane, z along the axis
    double d;                // [rad] declination of the axis (towards the Sun)
    double tan_f1, tan_f2;   // the half-angles of the penumbral and umbral cones
    double l1, l2;           // [Earth radii] their radii on the fundamental plane (l2 < 0: total)
    vec xh, yh, g;           // the plane's axes (east, north) and the shadow's axis, of date
    double gast;             // [rad]
};

besselian elements(const pair_fit::sample& s)
{
    besselian b;
    const vec axis = minus(s.sun, s.body);
    const double r = norm(axis);
    b.g = scaled(axis, 1 / r);
    const double a = std::atan2(b.g[1], b.g[0]);
    b.d = std::asin(b.g[2]);
    b.xh = {-std::sin(a), std::cos(a), 0};
    b.yh = {-std::sin(b.d) * std::cos(a), -std::sin(b.d) * std::sin(a), std::cos(b.d)};
    b.x = dot(s.body, b.xh);
    b.y = dot(s.body, b.yh);
    b.z = dot(s.body, b.g);
    const double s1 = (sun_radius + k_penumbra) / r, s2 = (sun_radius - k_umbra) / r;
    const double c1 = std::sqrt(1 - s1 * s1), c2 = std::sqrt(1 - s2 * s2);
    b.tan_f1 = s1 / c1;
    b.tan_f2 = s2 / c2;
    b.l1 = b.z * b.tan_f1 + k_penumbra / c1;
    b.l2 = b.z * b.tan_f2 - k_umbra / c2;
    b.gast = s.gast;
    return b;
}

// The point x xh + y yh + zeta g of date on the ellipsoid on the Sun's side; with tangent,
// the point where the line touches the ellipsoid's outline. Empty where the line misses.
std::optional<vec> on_ellipsoid(const besselian& b, double x, double y, bool tangent)
{
    const double q2 = 1 / ((1 - earth_flattening) * (1 - earth_flattening));
    const vec p0{x * b.xh[0] + y * b.yh[0], x * b.xh[1] + y * b.yh[1], x * b.xh[2] + y * b.yh[2]};
    const double A = b.g[0] * b.g[0] + b.g[1] * b.g[1] + q2 * b.g[2] * b.g[2];
    const double B = 2 * (p0[0] * b.g[0] + p0[1] * b.g[1] + q2 * p0[2] * b.g[2]);
    const double C = p0[0] * p0[0] + p0[1] * p0[1] + q2 * p0[2] * p0[2] - 1;
    const double disc = B * B - 4 * A * C;
    if (!tangent && disc < 0) return std::nullopt;
    const double zeta = tangent ? -B / (2 * A) : (-B + std::sqrt(disc)) / (2 * A);
    return vec{p0[0] + zeta * b.g[0], p0[1] + zeta * b.g[1], p0[2] + zeta * b.g[2]};
}

// The semi-axis along y of the Earth's outline on the fundamental plane (1 along x).
double outline_minor(double d)
{
    const double e2 = earth_flattening * (2 - earth_flattening);
    return std::sqrt(1 - e2 * std::cos(d) * std::cos(d));
}

// The point of the Earth's outline nearest to (x, y) on the fundamental plane, and the
// distance to it, negative inside.
struct outline_point {
    double x, y, distance;
};
outline_point nearest_outline(double x, double y, double d)
{
    const double bm = outline_minor(d);
    const double m = std::hypot(x, y / bm);
    double th = std::atan2(y / bm, x);
    for (int i = 0; i < 6; ++i) {
        const double s = std::sin(th), c = std::cos(th);
        const double f = x * s - bm * y * c + (bm * bm - 1) * s * c;
        const double df = x * c + bm * y * s + (bm * bm - 1) * (c * c - s * s);
        th -= f / df;
    }
    const double ox = std::cos(th), oy = bm * std::sin(th);
    const double dist = std::hypot(x - ox, y - oy);
    return {ox, oy, m < 1 ? -dist : dist};
}

// A vector of date on the Earth's axes (polar motion neglected).
vec earth_fixed(const vec& p, double gast)
{
    const double c = std::cos(gast), s = std::sin(gast);
    return {p[0] * c + p[1] * s, -p[0] * s + p[1] * c, p[2]};
}

// Geodetic latitude and longitude [rad] of a point of date [Earth radii].
struct geodetic {
    double latitude, longitude;
};
geodetic geodetic_of(const vec& p, double gast)
{
    const vec f = scaled(earth_fixed(p, gast), 1e3 * earth_radius_km);
    double xyz[3] = {f[0], f[1], f[2]};
    double lon, lat, h;
    eraGc2gd(ERFA_WGS84, xyz, &lon, &lat, &h);
    return {lat, lon};
}

// An observer's place on the Earth [Earth radii], Earth-fixed.
vec site_of(const observer& o)
{
    double xyz[3];
    eraGd2gc(ERFA_WGS84, o.longitude, o.latitude, o.height, xyz);
    return scaled({xyz[0], xyz[1], xyz[2]}, 1 / (1e3 * earth_radius_km));
}

// The site at the fundamental plane's axes: (xi, eta, zeta).
vec on_plane(const besselian& b, const vec& site)
{
    const double c = std::cos(b.gast), s = std::sin(b.gast);
    const vec p{site[0] * c - site[1] * s, site[0] * s + site[1] * c, site[2]};
    return {dot(p, b.xh), dot(p, b.yh), dot(p, b.g)};
}

// What a site sees at one instant: its distance from the axis and the shadows' radii there.
struct local_shadow {
    double distance, penumbra, umbra; // [Earth radii]; umbra < 0: total
};
local_shadow local_at(const pair_fit& fit, const vec& site, double tt)
{
    const besselian b = elements(fit.at(tt));
    const vec p = on_plane(b, site);
    return {std::hypot(b.x - p[0], b.y - p[1]), b.l1 - p[2] * b.tan_f1, b.l2 - p[2] * b.tan_f2};
}

// The fraction of the Sun's diameter covered; inside the central path, where the discs
// nest, the ratio of the Moon's diameter to the Sun's, as the catalogues give it.
double magnitude_of(const local_shadow& s)
{
    if (s.distance < std::fabs(s.umbra)) return (s.penumbra - s.umbra) / (s.penumbra + s.umbra);
    return (s.penumbra - s.distance) / (s.penumbra + s.umbra);
}

// The covered fraction of the Sun's disc: two discs of radii (L1 + L2)/2 (the Sun) and
// (L1 - L2)/2 (the Moon) at the distance apart.
double obscuration_of(const local_shadow& s)
{
    const double rs = (s.penumbra + s.umbra) / 2, rm = (s.penumbra - s.umbra) / 2, d = s.distance;
    if (d >= rs + rm) return 0;
    if (d <= std::fabs(rs - rm)) return std::min(1.0, rm * rm / (rs * rs));
    const double a = rs * rs * std::acos((d * d + rs * rs - rm * rm) / (2 * d * rs)) +
                     rm * rm * std::acos((d * d + rm * rm - rs * rs) / (2 * d * rm)) -
                     0.5 * std::sqrt((-d + rs + rm) * (d + rs - rm) * (d - rs + rm) * (d + rs + rm));
    return a / (pi * rs * rs);
}

// The geometry of a solar eclipse at one site: contacts and greatest [TT JD].
struct local_geometry {
    eclipse_kind kind = eclipse_kind::none;
    std::optional<double> c1, c2, greatest, c3, c4;
    local_shadow at{};
};
// Greatest eclipse alone, searched over [from, to) sampled at step [d], inside the fit,
// and the kind it makes.
local_geometry local_greatest_of(const pair_fit& fit, const vec& site, double from, double to, double step)
{
    local_geometry l;
    const auto distance = [&](double t) { return local_at(fit, site, t).distance; };
    l.greatest = least(distance, from + step, to - step, step);
    if (!l.greatest) return l;
    l.at = local_at(fit, site, *l.greatest);
    if (!(l.at.distance < l.at.penumbra)) return l;
    l.kind = !(l.at.distance < std::fabs(l.at.umbra)) ? eclipse_kind::solar_partial
             : l.at.umbra < 0                          ? eclipse_kind::solar_total
                                                       : eclipse_kind::solar_annular;
    return l;
}

// With the contacts too.
local_geometry local_geometry_of(const pair_fit& fit, const vec& site, double from, double to, double step)
{
    local_geometry l = local_greatest_of(fit, site, from, to, step);
    if (l.kind == eclipse_kind::none) return l;
    const span outer = contacts_of([&](double t) { const local_shadow s = local_at(fit, site, t); return s.distance - s.penumbra; },
                                   from, to, *l.greatest, step);
    l.c1 = outer.begin;
    l.c4 = outer.end;
    if (l.kind != eclipse_kind::solar_partial) {
        const span inner = contacts_of([&](double t) { const local_shadow s = local_at(fit, site, t); return s.distance - std::fabs(s.umbra); },
                                       from, to, *l.greatest, step);
        l.c2 = inner.begin;
        l.c3 = inner.end;
    }
    return l;
}

observer at_place(double latitude, double longitude)
{
    observer o;
    o.latitude = latitude;
    o.longitude = longitude;
    o.height = 0;
    return o;
}

std::optional<solar_eclipse> solar_eclipse_near(double k, double from, double to)
{
    const pair_fit fit = fit_of_lunation(k);
    const auto r2 = [&](double t) {
        const besselian b = elements(fit.at(t));
        return b.x * b.x + b.y * b.y;
    };
    const std::optional<double> g = least(r2, fit.from() + search_step, fit.to() - search_step);
    if (!g || !(*g >= from && *g < to)) return std::nullopt;
    const besselian b = elements(fit.at(*g));
    const outline_point limb = nearest_outline(b.x, b.y, b.d);
    if (!(limb.distance < b.l1)) return std::nullopt;

    solar_eclipse e{};
    e.greatest = instant_of(*g);
    e.gamma = std::copysign(std::hypot(b.x, b.y), b.y);
    e.delta_t_uncertainty = delta_t_uncertainty_jd(*g);
    e.path_width_km = e.central_duration = e.longitude_uncertainty = NAN;

    const bool central = limb.distance < 0;
    const std::optional<vec> point = central ? on_ellipsoid(b, b.x, b.y, false) : on_ellipsoid(b, limb.x, limb.y, true);
    const geodetic where = geodetic_of(*point, b.gast);
    e.latitude = where.latitude;
    e.longitude = where.longitude;
    const observer there = at_place(where.latitude, where.longitude);
    const vec site = site_of(there);
    const vec p = on_plane(b, site);
    const local_shadow s{std::hypot(b.x - p[0], b.y - p[1]), b.l1 - p[2] * b.tan_f1, b.l2 - p[2] * b.tan_f2};
    // On the axis the ratio of the diameters; off it the covered part of the diameter.
    e.magnitude = central ? magnitude_of(s) : (s.penumbra - s.distance) / (s.penumbra + s.umbra);
    const bool umbra_touches = central || limb.distance < std::fabs(b.l2);
    {
        const double c = std::cos(b.gast + where.longitude), sn = std::sin(b.gast + where.longitude);
        const vec up{std::cos(where.latitude) * c, std::cos(where.latitude) * sn, std::sin(where.latitude)};
        e.sun_altitude = std::asin(std::clamp(dot(up, b.g), -1.0, 1.0));
    }

    // Kind: the umbra's radius where the axis meets the Earth; at the ends of the central
    // path the axis grazes the limb (zeta = 0), where the umbra is widest.
    if (!umbra_touches) {
        e.kind = eclipse_kind::solar_partial;
    } else if (s.umbra > 0) {
        e.kind = eclipse_kind::solar_annular;
    } else {
        e.kind = eclipse_kind::solar_total;
    }
    if (central) {
        const span path = contacts_of([&](double t) {
            const besselian a = elements(fit.at(t));
            return nearest_outline(a.x, a.y, a.d).distance;
        }, fit.from(), fit.to(), *g);
        e.central_begin = instant_if(path.begin);
        e.central_end = instant_if(path.end);
        if (e.kind == eclipse_kind::solar_total)
            for (const std::optional<double>& end : {path.begin, path.end})
                if (end && elements(fit.at(*end)).l2 > 0) e.kind = eclipse_kind::solar_hybrid;
    }

    const span outer = contacts_of([&](double t) {
        const besselian a = elements(fit.at(t));
        return nearest_outline(a.x, a.y, a.d).distance - a.l1;
    }, fit.from(), fit.to(), *g);
    e.p1 = instant_if(outer.begin);
    e.p4 = instant_if(outer.end);

    if (central) {
        e.longitude_uncertainty = e.delta_t_uncertainty * path_turn;
        // Totality or annularity on the axis lasts 13 minutes at most.
        const local_geometry l = local_geometry_of(fit, site, *g - central_span, *g + central_span, central_span / 8);
        if (l.c2 && l.c3) e.central_duration = (*l.c3 - *l.c2) * 86400;
        // Path width: the edges lie |L2| either side of the axis, across the shadow's motion
        // over the ground (the relative velocity on the fundamental plane).
        const besselian b1 = elements(fit.at(*g + rate_step));
        const vec p1 = on_plane(b1, site);
        const double vx = (b1.x - p1[0]) - (b.x - p[0]), vy = (b1.y - p1[1]) - (b.y - p[1]);
        const double v = std::hypot(vx, vy);
        const double nx = -vy / v, ny = vx / v;
        // Each edge where the umbra's radius at the edge itself (its own height towards the
        // Sun) reaches it.
        const auto edge = [&](double side) {
            std::optional<vec> q;
            double w = std::fabs(s.umbra);
            for (int round = 0; round < 4; ++round) {
                q = on_ellipsoid(b, b.x + side * w * nx, b.y + side * w * ny, false);
                if (!q) break;
                w = std::fabs(b.l2 - dot(*q, b.g) * b.tan_f2);
            }
            return q;
        };
        // On the ground the edges' chord is measured across the track of the central point.
        const std::optional<vec> north = edge(1), south = edge(-1);
        const std::optional<vec> ahead = on_ellipsoid(b1, b1.x, b1.y, false);
        if (north && south && ahead) {
            const vec across = earth_fixed(minus(*north, *south), b.gast);
            const vec track = minus(earth_fixed(*ahead, b1.gast), earth_fixed(*point, b.gast));
            const vec along = scaled(track, 1 / norm(track));
            e.path_width_km = norm(minus(across, scaled(along, dot(across, along)))) * earth_radius_km;
        }
    }
    return e;
}

// ---- Local circumstances ----

// Where the observer sees the fitted body (sun false) or the Sun at tt: the fitted
// geocentric vector less the site turned by the fitted sidereal time, on the local horizon
// of the geodetic latitude; airless, without the diurnal aberration (under 0.4").
contact_sky sky_at(const pair_fit& fit, bool sun, std::optional<double> tt, const observer& o)
{
    contact_sky c;
    if (!tt) return c;
    c.when = instant_of(*tt);
    const pair_fit::sample s = fit.at(*tt);
    const double cg = std::cos(s.gast), sg = std::sin(s.gast);
    const vec f = site_of(o);
    const vec d = minus(sun ? s.sun : s.body, {f[0] * cg - f[1] * sg, f[0] * sg + f[1] * cg, f[2]});
    const double last = s.gast + o.longitude;
    const double cl = std::cos(last), sl = std::sin(last), cp = std::cos(o.latitude), sp = std::sin(o.latitude);
    const double north = dot(d, {-sp * cl, -sp * sl, cp}), east = dot(d, {-sl, cl, 0});
    const double up = dot(d, {cp * cl, cp * sl, sp});
    c.altitude = std::atan2(up, std::hypot(north, east));
    const double azimuth = std::atan2(east, north);
    c.azimuth = azimuth < 0 ? azimuth + 2 * pi : azimuth;
    c.above_horizon = c.altitude > 0;
    return c;
}

// The Sun in the observer's sky at the contacts and greatest of a geometry.
template <class Seen, class Geometry>
void sun_at_contacts(Seen& out, const Geometry& g, const pair_fit& fit, const observer& o)
{
    out.c1 = sky_at(fit, true, g.c1, o);
    out.c2 = sky_at(fit, true, g.c2, o);
    out.greatest = sky_at(fit, true, g.greatest, o);
    out.c3 = sky_at(fit, true, g.c3, o);
    out.c4 = sky_at(fit, true, g.c4, o);
}

// ---- Transits ----

double ecliptic_offset(const geocentric_place& p, const geocentric_place& sun)
{
    return std::sin(p.apparent_ecliptic.Longitude() - sun.apparent_ecliptic.Longitude());
}

struct transit_geometry {
    std::optional<double> c1, c2, greatest, c3, c4;
    double least_separation = NAN;
};

// Contacts of a planet and the Sun as seen from site (Earth-fixed [Earth radii]; zero for the geocentre).
transit_geometry transit_geometry_of(const pair_fit& fit, double planet_radius, const vec& site)
{
    struct discs {
        double separation, sun, planet;
    };
    const auto at = [&](double t) {
        const pair_fit::sample s = fit.at(t);
        const double c = std::cos(s.gast), sn = std::sin(s.gast);
        const vec o{site[0] * c - site[1] * sn, site[0] * sn + site[1] * c, site[2]};
        const vec p = minus(s.body, o), q = minus(s.sun, o);
        return discs{angle_between(p, q), std::asin(sun_radius / norm(q)), std::asin(planet_radius / norm(p))};
    };
    transit_geometry g;
    g.greatest = least([&](double t) { return at(t).separation; }, fit.from() + search_step, fit.to() - search_step);
    if (!g.greatest) return g;
    const discs d = at(*g.greatest);
    g.least_separation = d.separation;
    if (!(d.separation < d.sun + d.planet)) {
        g.greatest.reset();
        return g;
    }
    const span outer = contacts_of([&](double t) { const discs x = at(t); return x.separation - (x.sun + x.planet); },
                                   fit.from(), fit.to(), *g.greatest);
    const span inner = contacts_of([&](double t) { const discs x = at(t); return x.separation - (x.sun - x.planet); },
                                   fit.from(), fit.to(), *g.greatest);
    g.c1 = outer.begin;
    g.c4 = outer.end;
    if (d.separation < d.sun - d.planet) {
        g.c2 = inner.begin;
        g.c3 = inner.end;
    }
    return g;
}

double earth_radii(body b) { return body_radius_km(b) / earth_radius_km; }

} // namespace

std::vector<lunar_eclipse> lunar_eclipses(double from, double to, shadow_rule rule)
{
    std::vector<lunar_eclipse> out;
    near_node_syzygies(from, to, true, [&](double k) {
        if (auto e = lunar_eclipse_near(k, from, to, rule)) out.push_back(*e);
    });
    return out;
}

std::vector<solar_eclipse> solar_eclipses(double from, double to)
{
    std::vector<solar_eclipse> out;
    near_node_syzygies(from, to, false, [&](double k) {
        if (auto e = solar_eclipse_near(k, from, to)) out.push_back(*e);
    });
    return out;
}

std::vector<transit> transits(double from, double to)
{
    std::vector<transit> out;
    if (!(from < to) || !std::isfinite(from) || !std::isfinite(to)) return out;
    for (const body b : {body::mercury, body::venus}) {
        const target planet = body_target(b);
        // Inferior conjunctions in longitude: the planet passes the Sun going west. The step
        // is well under a quarter of the time between greatest elongations.
        const double step = b == body::mercury ? 5 : 10;
        const auto offset = [&](double t) {
            const epoch e = epoch_of(t);
            return ecliptic_offset(geocentric_stage(planet, e), geocentric_stage(sun_target(), e));
        };
        for (const crossing& c : find_crossings(offset, from - 1, to + 1, step, 1e-4)) {
            if (c.rising) continue;
            const epoch e = epoch_of(c.t);
            const geocentric_place p = geocentric_stage(planet, e), sun = geocentric_stage(sun_target(), e);
            if (p.distance > sun.distance) continue;
            // At the conjunction the centres are apart by the latitudes; the least distance
            // is shorter by the slant of the planet's path (a few per cent at most).
            const double limit = 1.05 * (sun.semidiameter + p.semidiameter);
            if (std::fabs(p.apparent_ecliptic.Latitude() - sun.apparent_ecliptic.Latitude()) > limit) continue;
            const pair_fit fit = fit_pair(planet, c.t, transit_half);
            const transit_geometry g = transit_geometry_of(fit, earth_radii(b), {0, 0, 0});
            if (!g.greatest || !(*g.greatest >= from && *g.greatest < to)) continue;
            transit t;
            t.kind = b == body::mercury ? eclipse_kind::transit_mercury : eclipse_kind::transit_venus;
            t.c1 = instant_if(g.c1);
            t.c2 = instant_if(g.c2);
            t.c3 = instant_if(g.c3);
            t.c4 = instant_if(g.c4);
            t.greatest = instant_of(*g.greatest);
            t.least_separation = g.least_separation;
            t.delta_t_uncertainty = delta_t_uncertainty_jd(*g.greatest);
            out.push_back(t);
        }
    }
    std::sort(out.begin(), out.end(), [](const transit& a, const transit& b) { return a.greatest.tt < b.greatest.tt; });
    return out;
}

local_solar_eclipse local_circumstances(const solar_eclipse& e, const observer& o)
{
    local_solar_eclipse out{};
    out.kind = eclipse_kind::none;
    out.magnitude = out.obscuration = NAN;
    if (observer_error(o) || !e.greatest.valid()) return out;
    const pair_fit fit = fit_of_lunation(new_moon_of(e.greatest.tt));
    const local_geometry l = local_geometry_of(fit, site_of(o), fit.from(), fit.to(), search_step);
    if (l.kind == eclipse_kind::none) return out;
    out.kind = l.kind;
    sun_at_contacts(out, l, fit, o);
    out.magnitude = magnitude_of(l.at);
    out.obscuration = obscuration_of(l.at);
    // The Earth turned by Delta T's uncertainty either way carries the site along the path.
    const double turn = e.delta_t_uncertainty * path_turn;
    for (const double sign : {-1.0, 1.0}) {
        observer shifted = o;
        shifted.longitude = std::remainder(o.longitude + sign * turn, 2 * pi);
        if (local_greatest_of(fit, site_of(shifted), fit.from(), fit.to(), search_step).kind != l.kind)
            out.kind_uncertain = true;
    }
    return out;
}

local_lunar_eclipse local_circumstances(const lunar_eclipse& e, const observer& o)
{
    local_lunar_eclipse out;
    if (observer_error(o) || !e.greatest.valid()) return out;
    const pair_fit fit = fit_of_lunation(full_moon_of(e.greatest.tt));
    const auto at = [&](const eclipse_instant& i) {
        return sky_at(fit, false, i.valid() ? std::optional<double>(i.tt) : std::nullopt, o);
    };
    out.p1 = at(e.p1);
    out.u1 = at(e.u1);
    out.u2 = at(e.u2);
    out.greatest = at(e.greatest);
    out.u3 = at(e.u3);
    out.u4 = at(e.u4);
    out.p4 = at(e.p4);
    return out;
}

local_transit local_circumstances(const transit& t, const observer& o)
{
    local_transit out;
    out.least_separation = NAN;
    if (observer_error(o) || !t.greatest.valid()) return out;
    const body b = t.kind == eclipse_kind::transit_mercury ? body::mercury : body::venus;
    const pair_fit fit = fit_pair(body_target(b), t.greatest.tt, transit_half);
    const transit_geometry g = transit_geometry_of(fit, earth_radii(b), site_of(o));
    out.least_separation = g.least_separation;
    sun_at_contacts(out, g, fit, o);
    return out;
}

namespace eclipse_detail {

std::vector<syzygy_fit> fresh_syzygy_fits(double first, double last)
{
    std::vector<syzygy_fit> out;
    for (double k = std::floor(first * 2) / 2; k <= last; k += 0.5) {
        if (!near_node(k)) continue;
        const pair_fit f = fresh_fit(k);
        syzygy_fit s{k, {}, {}, {}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < nodes; ++j) {
                s.moon[i][j] = f.body[i].c[j];
                s.sun[i][j] = f.sun[i].c[j];
            }
        for (int j = 0; j < nodes; ++j) s.gast[j] = f.gast.c[j];
        out.push_back(s);
    }
    return out;
}

} // namespace eclipse_detail

} // namespace Astro
