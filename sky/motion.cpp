#include <sky/motion.h>

#include <algorithm>
#include <cmath>

#include <erfa.h>
#include <erfam.h>

namespace Astro {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double day_seconds = 86400;                 // [s]
constexpr double light_speed = day_seconds / ERFA_AULT; // [AU/d]
constexpr double earth_rotation = 1.00273781191135448 * 2 * pi; // [rad/d] with respect to the stars (IERS 2003)
constexpr int frame_series = 3;                       // UT1 - TT, GAST - ERA, obliquity

// Nodes per series: enough for the Moon to stay within a metre over the span [d].
int nodes_for(double span) { return std::clamp(8 + static_cast<int>(std::ceil(span / 2)), 8, 16); }

} // namespace

instant tt_instant(double tt, const time_overrides& given)
{
    // TT - UTC is 32.184 s plus TAI - UTC from 1960 on; before, UTC is read as UT1 and TT -
    // UTC is ΔT. That guess is exact but within a second of a leap, where the corrections
    // that follow (each by the error of the last) settle it.
    const double tai_utc = tai_minus_utc(tt - 69.184 / day_seconds);
    const double offset = std::isnan(tai_utc) ? (std::isnan(given.delta_t) ? delta_t_jd(tt) : given.delta_t)
                                              : 32.184 + tai_utc;
    instant i = utc_instant_jd(tt - offset / day_seconds, given);
    // Settled within 2e-9 d (0.2 ms), a few times the resolution of a Julian date.
    for (int round = 0; round < 4 && std::fabs(i.tt - tt) > 2e-9 && std::isfinite(i.tt); ++round)
        i = utc_instant_jd(i.utc + (tt - i.tt), given);
    return i;
}

site make_site(const observer& o)
{
    site s;
    double xyz[3];
    eraGd2gc(ERFA_WGS84, o.longitude, o.latitude, o.height, xyz);
    for (int k = 0; k < 3; ++k) s.r[k] = xyz[k] / ERFA_DAU;
    s.latitude = o.latitude;
    s.longitude = o.longitude;
    return s;
}

motion::motion(const std::vector<body>& bodies, double tt0, double tt1, const time_overrides& times,
               nutation_series nutation)
    : which(bodies), a(tt0), b(tt1), n(nodes_for(tt1 - tt0))
{
    const std::size_t count = frame_series + 3 * which.size();
    std::vector<double> values(count * static_cast<std::size_t>(n));
    // An impossible observer: body_place then skips the topocentric work, which is done
    // here on the interpolated places.
    observer nowhere;
    nowhere.latitude = NAN;
    for (int k = 0; k < n; ++k) {
        const double x = std::cos(pi * (k + 0.5) / n);
        const epoch e = make_epoch(tt_instant(0.5 * (a + b) + 0.5 * (b - a) * x, times), nutation);
        double* v = &values[static_cast<std::size_t>(k) * count];
        v[0] = e.ut1 - e.tt;
        v[1] = eraAnpm(e.gast - eraEra00(e.ut1, 0));
        v[2] = e.obliquity;
        for (std::size_t i = 0; i < which.size(); ++i) {
            const place p = body_place(which[i], e, nowhere);
            double u[3];
            eraS2c(p.apparent.ra(), p.apparent.dec(), u);
            for (int c = 0; c < 3; ++c) v[frame_series + 3 * i + c] = p.distance * u[c];
        }
    }
    // Chebyshev coefficients of each series from its values at the nodes.
    coefficients.assign(count * static_cast<std::size_t>(n), 0);
    for (std::size_t s = 0; s < count; ++s)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k) sum += values[static_cast<std::size_t>(k) * count + s] * std::cos(pi * j * (k + 0.5) / n);
            coefficients[s * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] = (j ? 2.0 : 1.0) * sum / n;
        }
}

double motion::series(std::size_t s, double tt) const
{
    // Clenshaw's recurrence.
    const double x = (2 * tt - a - b) / (b - a);
    const double* c = &coefficients[s * static_cast<std::size_t>(n)];
    double b1 = 0, b2 = 0;
    for (int j = n - 1; j >= 1; --j) {
        const double t = 2 * x * b1 - b2 + c[j];
        b2 = b1;
        b1 = t;
    }
    return x * b1 - b2 + c[0];
}

double motion::ut1(double tt) const { return tt + series(0, tt); }

double motion::gast(double tt) const { return eraAnp(eraEra00(ut1(tt), 0) + series(1, tt)); }

double motion::obliquity(double tt) const { return series(2, tt); }

void motion::apparent(std::size_t i, double tt, double out[3]) const
{
    for (int c = 0; c < 3; ++c) out[c] = series(frame_series + 3 * i + static_cast<std::size_t>(c), tt);
}

double motion::ecliptic_longitude(std::size_t i, double tt) const
{
    double g[3];
    apparent(i, tt, g);
    const double e = obliquity(tt);
    return eraAnp(std::atan2(std::cos(e) * g[1] + std::sin(e) * g[2], g[0]));
}

sight motion::seen_from(std::size_t i, double tt, const site& s) const
{
    double g[3];
    apparent(i, tt, g);
    const double theta = gast(tt);
    const double ct = std::cos(theta), st = std::sin(theta);
    // The site of date, and its velocity over c as the Earth turns.
    const double r[3] = {ct * s.r[0] - st * s.r[1], st * s.r[0] + ct * s.r[1], s.r[2]};
    const double v[3] = {-earth_rotation * r[1] / light_speed, earth_rotation * r[0] / light_speed, 0};
    double t[3];
    for (int c = 0; c < 3; ++c) t[c] = g[c] - r[c];
    const double d = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    double u[3];
    for (int c = 0; c < 3; ++c) u[c] = t[c] / d;
    const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    for (int c = 0; c < 3; ++c) u[c] += v[c] - uv * u[c];
    const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // To the terrestrial frame, then the horizon of the site.
    const double p[3] = {(ct * u[0] + st * u[1]) / un, (-st * u[0] + ct * u[1]) / un, u[2] / un};
    const double sl = std::sin(s.longitude), cl = std::cos(s.longitude);
    const double sp = std::sin(s.latitude), cp = std::cos(s.latitude);
    const double east = -sl * p[0] + cl * p[1];
    const double north = -sp * (cl * p[0] + sl * p[1]) + cp * p[2];
    const double up = cp * (cl * p[0] + sl * p[1]) + sp * p[2];
    sight out;
    out.altitude = std::asin(std::clamp(up, -1.0, 1.0));
    out.azimuth = eraAnp(std::atan2(east, north));
    out.hour_angle = eraAnpm(s.longitude - std::atan2(p[1], p[0]));
    out.semidiameter = std::asin(body_radius_km(which[i]) / au_km / d);
    return out;
}

} // namespace Astro
