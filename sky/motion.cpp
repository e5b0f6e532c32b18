#include <sky/motion.h>

#include <nuk/math.h>
#include <sky/timescale_detail.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <erfa.h>
#include <erfam.h>

namespace Astro {

namespace {

using nuk::pi;
constexpr double day_seconds = 86400;                 // [s]
constexpr double light_speed = day_seconds / ERFA_AULT; // [AU/d]
constexpr double earth_rotation = 1.00273781191135448 * 2 * pi; // [rad/d] with respect to the stars (IERS 2003)
constexpr int frame_series = 6; // UT1 - TT, GAST - ERA, obliquity, the Earth's barycentric velocity over c of date

// Nodes per series: enough for the Moon to stay within 10 m over the span [d] (the error of
// a Chebyshev series of n terms for a sine of frequency w [rad/d] over it is about
// 2 (w span / 4)^n / n!, w = 0.23 for the month and 0.43 for the variation).
int nodes_for(double span)
{
    return std::clamp(5 + static_cast<int>(std::ceil(0.75 * std::max(span - 1.5, 0.0))), 5, motion::most_nodes);
}

} // namespace

site make_site(const observer& o)
{
    site s;
    double xyz[3];
    eraGd2gc(ERFA_WGS84, o.longitude, o.latitude, o.height, xyz);
    for (int k = 0; k < 3; ++k) s.r[k] = xyz[k] / ERFA_DAU;
    s.latitude = o.latitude;
    s.longitude = o.longitude;
    const double sl = std::sin(o.longitude), cl = std::cos(o.longitude);
    const double sp = std::sin(o.latitude), cp = std::cos(o.latitude);
    const double east[3] = {-sl, cl, 0}, north[3] = {-sp * cl, -sp * sl, cp}, up[3] = {cp * cl, cp * sl, sp};
    for (int k = 0; k < 3; ++k) {
        s.east[k] = east[k];
        s.north[k] = north[k];
        s.up[k] = up[k];
    }
    return s;
}

motion::motion(const std::vector<body>& bodies, double tt0, double tt1, const time_overrides& times,
               nutation_series nutation)
    : motion(body_targets(bodies), tt0, tt1, times, nutation)
{
}

motion::motion(std::vector<target> targets, double tt0, double tt1, const time_overrides& times,
               nutation_series nutation)
    : which(std::move(targets)), a(tt0), b(tt1), n(nodes_for(tt1 - tt0))
{
    const std::size_t count = frame_series + 3 * which.size();
    std::vector<double> values(count * static_cast<std::size_t>(n));
    // TDB - TT (1.7 ms yearly, microseconds monthly) is taken at the ends and the middle of
    // the span and read off the parabola through them in between: within a few us over
    // 16 days, over which the places at the nodes move by millimetres.
    const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
    double tdb_tt[3];
    for (int k = 0; k < 3; ++k) {
        const instant t = tt_instant(mid + half * (k - 1), times);
        tdb_tt[k] = t.tdb - t.tt;
    }
    // Only the geocentric stage: the observer's is done on the interpolated places.
    for (int k = 0; k < n; ++k) {
        const double x = std::cos(pi * (k + 0.5) / n);
        const instant t = timescale_detail::tt_instant_without_tdb(mid + half * x, times);
        const double tdb = t.tt + tdb_tt[1] + 0.5 * x * (tdb_tt[2] - tdb_tt[0]) +
                           0.5 * x * x * (tdb_tt[2] - 2 * tdb_tt[1] + tdb_tt[0]);
        const epoch e = make_epoch(t.tt, tdb, t.ut1, nutation);
        double* v = &values[static_cast<std::size_t>(k) * count];
        v[0] = e.ut1 - e.tt;
        v[1] = eraAnpm(e.gast - eraEra00(e.ut1, 0));
        v[2] = e.obliquity;
        double velocity[3];
        for (int c = 0; c < 3; ++c) velocity[c] = e.earth_velocity[c] / light_speed;
        for (int c = 0; c < 3; ++c)
            v[3 + c] = e.npb[c][0] * velocity[0] + e.npb[c][1] * velocity[1] + e.npb[c][2] * velocity[2];
        for (std::size_t i = 0; i < which.size(); ++i) {
            const geocentric_place p = geocentric_stage(which[i], e);
            double u[3];
            eraS2c(p.apparent.ra(), p.apparent.dec(), u);
            for (int c = 0; c < 3; ++c) v[frame_series + 3 * i + c] = p.distance * u[c];
        }
    }
    // Chebyshev coefficients of each series from its values at the nodes.
    std::vector<double> cosines(static_cast<std::size_t>(n * n));
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) cosines[static_cast<std::size_t>(j * n + k)] = std::cos(pi * j * (k + 0.5) / n);
    coefficients.assign(count * static_cast<std::size_t>(n), 0);
    for (std::size_t s = 0; s < count; ++s)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += values[static_cast<std::size_t>(k) * count + s] * cosines[static_cast<std::size_t>(j * n + k)];
            coefficients[s * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] = (j ? 2.0 : 1.0) * sum / n;
        }
    // The Earth rotation angle is linear in UT1: taken once at the middle, it is read
    // elsewhere from the UT1 elapsed since, as eraEra00 would give it.
    double t[most_nodes];
    basis(mid, t);
    ut1_mid = mid + series(0, t);
    era_mid = eraEra00(ut1_mid, 0);
}

void motion::basis(double tt, double t[]) const
{
    // The Chebyshev polynomials at the instant, shared by every series read there.
    const double x = (2 * tt - a - b) / (b - a);
    t[0] = 1;
    t[1] = x;
    for (int j = 2; j < n; ++j) t[j] = 2 * x * t[j - 1] - t[j - 2];
}

double motion::ut1(double tt) const
{
    double t[most_nodes];
    basis(tt, t);
    return tt + series(0, t);
}

double motion::gast(double tt) const
{
    double t[most_nodes];
    basis(tt, t);
    return gast(tt, t);
}

double motion::gast(double tt, const double t[]) const { return eraAnp(turned(tt, t)); }

double motion::turned(double tt, const double t[]) const
{
    return era_mid + earth_rotation * ((tt - ut1_mid) + series(0, t)) + series(1, t);
}

double motion::obliquity(double tt) const
{
    double t[most_nodes];
    basis(tt, t);
    return series(2, t);
}

void motion::apparent(std::size_t i, double tt, double out[3]) const
{
    double t[most_nodes];
    basis(tt, t);
    for (int c = 0; c < 3; ++c) out[c] = series(frame_series + 3 * i + static_cast<std::size_t>(c), t);
}

double motion::ecliptic_longitude(std::size_t i, double tt) const
{
    double t[most_nodes], g[3];
    basis(tt, t);
    for (int c = 0; c < 3; ++c) g[c] = series(frame_series + 3 * i + static_cast<std::size_t>(c), t);
    const double e = series(2, t);
    return eraAnp(std::atan2(std::cos(e) * g[1] + std::sin(e) * g[2], g[0]));
}

void motion::local_direction(std::size_t i, double tt, const site& s, double enu[3], double& distance) const
{
    double t[most_nodes], g[3], beta[3];
    basis(tt, t);
    for (int c = 0; c < 3; ++c) {
        g[c] = series(frame_series + 3 * i + static_cast<std::size_t>(c), t);
        beta[c] = series(3 + static_cast<std::size_t>(c), t);
    }
    const double theta = turned(tt, t);
    const double ct = std::cos(theta), st = std::sin(theta);
    // The site of date, and its velocity over c as the Earth turns.
    const double r[3] = {ct * s.r[0] - st * s.r[1], st * s.r[0] + ct * s.r[1], s.r[2]};
    const double w[3] = {-earth_rotation * r[1] / light_speed, earth_rotation * r[0] / light_speed, 0};
    // The geocentric direction without the Earth's aberration (to first order in v/c,
    // whose square is 0.002"), at the geocentric distance.
    const double d = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    double u[3];
    for (int c = 0; c < 3; ++c) u[c] = g[c] / d;
    const double ub = u[0] * beta[0] + u[1] * beta[1] + u[2] * beta[2];
    for (int c = 0; c < 3; ++c) u[c] += ub * u[c] - beta[c];
    const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // From the site: the light leaves the body later by the shorter path, the body then
    // moved with about the Earth's velocity (a few km/s more leave 0.01").
    double p[3];
    for (int c = 0; c < 3; ++c) p[c] = d * u[c] / un - r[c];
    const double dt = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - d; // [AU] of light path
    for (int c = 0; c < 3; ++c) p[c] -= beta[c] * dt;
    distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (double& c : p) c /= distance;
    // The aberration of the site's whole velocity, as the exact pipeline takes it.
    double v[3];
    for (int c = 0; c < 3; ++c) v[c] = beta[c] + w[c];
    double q[3];
    eraAb(p, v, 1.0, std::sqrt(1 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2])), q);
    const double pn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    // To the terrestrial frame, then the horizon of the site.
    const double e[3] = {(ct * q[0] + st * q[1]) / pn, (-st * q[0] + ct * q[1]) / pn, q[2] / pn};
    const double* axes[3] = {s.east, s.north, s.up};
    for (int k = 0; k < 3; ++k) enu[k] = axes[k][0] * e[0] + axes[k][1] * e[1] + axes[k][2] * e[2];
}

sight motion::seen_from(std::size_t i, double tt, const site& s) const
{
    double enu[3], d;
    local_direction(i, tt, s, enu, d);
    sight out;
    out.altitude = std::asin(std::clamp(enu[2], -1.0, 1.0));
    out.azimuth = eraAnp(std::atan2(enu[0], enu[1]));
    // The hour angle is the azimuth of the direction's projection on the equator, turned
    // to count from the meridian westwards.
    const double sp = std::sin(s.latitude), cp = std::cos(s.latitude);
    out.hour_angle = eraAnpm(std::atan2(-enu[0], cp * enu[2] - sp * enu[1]));
    out.semidiameter = std::asin(std::min(1.0, which[i].radius_km / iau_au_km / d));
    return out;
}

} // namespace Astro
