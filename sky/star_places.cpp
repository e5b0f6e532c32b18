#include <sky/star_places.h>

#include <sky/star.h>

#include <algorithm>
#include <cmath>

#include <erfa.h>
#include <erfam.h>

namespace Astro {

namespace {

constexpr double light_speed = 86400 / ERFA_AULT; // [AU/d]

// A star's straight path in space as eraStarpm starts it: the place [AU] and velocity [AU/d]
// about the barycentre at J1991.25 and the light-time then [d].
struct path {
    double p[3], v[3];
    double light_time;
    bool far; // no positive parallax: the direction alone
};

path path_of(const star& s)
{
    const double mas = ERFA_DAS2R / 1000; // [rad]
    const double ra = s.ra * ERFA_DD2R, dec = s.dec * ERFA_DD2R;
    const double pmr = s.pm_ra * mas / std::cos(dec), pmd = s.pm_dec * mas;
    // eraPmsafe's parallax [arcsec]: at least what keeps the space motion below c/100
    // (326 converts proper motion [rad/yr] to it), and at least 5e-7".
    const double pm = eraSeps(ra, dec, ra + pmr, dec + pmd);
    const double px = std::max({s.parallax / 1000, 326 * pm, 5e-7});
    double pv[2][3];
    eraStarpv(ra, dec, pmr, pmd, px, 0, pv);
    path q;
    for (int k = 0; k < 3; ++k) {
        q.p[k] = pv[0][k];
        q.v[k] = pv[1][k];
    }
    q.light_time = eraPm(pv[0]) / light_speed;
    q.far = !(s.parallax > 0);
    return q;
}

std::vector<path> make_paths()
{
    const star_list stars = star_catalogue();
    std::vector<path> out;
    out.reserve(stars.size());
    for (const star& s : stars) out.push_back(path_of(s));
    return out;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void mul(const double m[3][3], const double a[3], double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * a[0] + m[i][1] * a[1] + m[i][2] * a[2];
}

void mul_transposed(const double m[3][3], const double a[3], double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = m[0][i] * a[0] + m[1][i] * a[1] + m[2][i] * a[2];
}

// What every star's place needs of the epoch and the observer, made once.
struct view {
    double b[3], sun[3];      // [AU] the observer and the Sun about the barycentre
    double w[3];              // the observer's velocity [c]
    double eh[3], em;         // the direction [AU] and distance of the observer from the Sun
    double dlim, bm1;         // eraLd's deflection limit, eraAb's sqrt(1 - |w|^2)
    double npb[3][3];         // ICRS -> true equator and equinox of date
    double to_horizon[3][3];  // ICRS -> (north, east, up)
    double dt;                // [d] TDB from the catalogue's epoch
};

view view_of(const epoch& e, const observer& o)
{
    view v;
    // The observer about the Sun (h) and the barycentre (b) [AU], and its velocity [AU/d],
    // as observer_stage has them.
    double pv[2][3], site[3], site_velocity[3], h[3];
    eraPvtob(o.longitude, o.latitude, o.height, 0, 0, 0, e.gast, pv);
    mul_transposed(e.npb, pv[0], site);
    mul_transposed(e.npb, pv[1], site_velocity);
    for (int i = 0; i < 3; ++i) {
        h[i] = e.earth[i] + site[i] / ERFA_DAU;
        v.b[i] = h[i] + e.sun[i];
        v.sun[i] = e.sun[i];
        v.w[i] = (e.earth_velocity[i] + site_velocity[i] * 86400 / ERFA_DAU) / light_speed;
    }
    eraPn(h, &v.em, v.eh);
    v.dlim = 1e-6 / std::max(v.em * v.em, 1.0);
    v.bm1 = std::sqrt(1 - eraPdp(v.w, v.w));
    // True equator of date -> (north, east, up) on the horizon: the local sidereal time,
    // then the latitude.
    const double last = e.gast + o.longitude;
    const double cl = std::cos(last), sl = std::sin(last);
    const double cp = std::cos(o.latitude), sp = std::sin(o.latitude);
    const double horizon[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0}, {cp * cl, cp * sl, sp}};
    std::copy(&e.npb[0][0], &e.npb[0][0] + 9, &v.npb[0][0]);
    eraRxr(const_cast<double(*)[3]>(horizon), v.npb, v.to_horizon);
    v.dt = e.tdb - hipparcos_epoch;
    return v;
}

star_sky sky_of(const path& s, const view& v)
{
    // eraStarpm: along the path to the light that arrives now.
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = s.p[k] + s.v[k] * (v.dt + s.light_time);
    const double r2 = dot(p, p), rdv = dot(p, s.v), v2 = dot(s.v, s.v);
    const double c2mv2 = light_speed * light_speed - v2;
    const double light_time = (-rdv + std::sqrt(rdv * rdv + c2mv2 * r2)) / c2mv2;
    for (int k = 0; k < 3; ++k) p[k] = s.p[k] + s.v[k] * (v.dt + s.light_time - light_time);
    if (s.far) {
        const double r = eraPm(p);
        for (double& x : p) x *= star_far_away / r;
    }
    double g[3], q[3];
    for (int k = 0; k < 3; ++k) {
        g[k] = p[k] - v.b[k];
        q[k] = p[k] - v.sun[k];
    }
    double u[3], qn[3], d[3], a[3], r;
    eraPn(g, &r, u);
    eraPn(q, &r, qn);
    double eh[3], w[3];
    std::copy(v.eh, v.eh + 3, eh);
    std::copy(v.w, v.w + 3, w);
    eraLd(1.0, u, qn, eh, v.em, v.dlim, d);
    eraAb(d, w, v.em, v.bm1, a);
    double eq[3], hz[3];
    mul(v.npb, a, eq);
    mul(v.to_horizon, a, hz);
    star_sky out;
    out.ra = eraAnp(std::atan2(eq[1], eq[0]));
    out.dec = std::atan2(eq[2], std::hypot(eq[0], eq[1]));
    out.azimuth = eraAnp(std::atan2(hz[1], hz[0]));
    out.altitude = std::atan2(hz[2], std::hypot(hz[0], hz[1]));
    return out;
}

constexpr star_sky nowhere{NAN, NAN, NAN, NAN};

} // namespace

std::vector<star_sky> star_sky_places(const epoch& e, const observer& o)
{
    static const std::vector<path> paths = make_paths();
    std::vector<star_sky> out(paths.size(), nowhere);
    if (observer_error(o)) return out;
    const view v = view_of(e, o);
    for (std::size_t i = 0; i < paths.size(); ++i) out[i] = sky_of(paths[i], v);
    return out;
}

std::vector<star_sky> star_sky_places(const epoch& e, const observer& o, double faintest)
{
    const star_list stars = star_catalogue();
    std::vector<star_sky> out(stars.size(), nowhere);
    if (observer_error(o)) return out;
    const view v = view_of(e, o);
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i].magnitude <= faintest) out[i] = sky_of(path_of(stars[i]), v);
    return out;
}

} // namespace Astro
