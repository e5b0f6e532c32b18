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

std::vector<path> make_paths()
{
    const star_list stars = star_catalogue();
    std::vector<path> out(stars.size());
    const double mas = ERFA_DAS2R / 1000; // [rad]
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const star& s = stars[i];
        const double ra = s.ra * ERFA_DD2R, dec = s.dec * ERFA_DD2R;
        const double pmr = s.pm_ra * mas / std::cos(dec), pmd = s.pm_dec * mas;
        // eraPmsafe's parallax [arcsec]: at least what keeps the space motion below c/100
        // (326 converts proper motion [rad/yr] to it), and at least 5e-7".
        const double pm = eraSeps(ra, dec, ra + pmr, dec + pmd);
        const double px = std::max({s.parallax / 1000, 326 * pm, 5e-7});
        double pv[2][3];
        eraStarpv(ra, dec, pmr, pmd, px, 0, pv);
        path& q = out[i];
        for (int k = 0; k < 3; ++k) {
            q.p[k] = pv[0][k];
            q.v[k] = pv[1][k];
        }
        q.light_time = eraPm(pv[0]) / light_speed;
        q.far = !(s.parallax > 0);
    }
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

} // namespace

std::vector<star_sky> star_sky_places(const epoch& e, const observer& o)
{
    static const std::vector<path> paths = make_paths();
    std::vector<star_sky> out(paths.size());
    if (observer_error(o)) {
        std::fill(out.begin(), out.end(), star_sky{NAN, NAN, NAN, NAN});
        return out;
    }
    // The observer about the Sun (h) and the barycentre (b) [AU], and its velocity [AU/d],
    // as observer_stage has them.
    double pv[2][3], site[3], site_velocity[3], h[3], b[3], w[3];
    eraPvtob(o.longitude, o.latitude, o.height, 0, 0, 0, e.gast, pv);
    mul_transposed(e.npb, pv[0], site);
    mul_transposed(e.npb, pv[1], site_velocity);
    for (int i = 0; i < 3; ++i) {
        h[i] = e.earth[i] + site[i] / ERFA_DAU;
        b[i] = h[i] + e.sun[i];
        w[i] = (e.earth_velocity[i] + site_velocity[i] * 86400 / ERFA_DAU) / light_speed;
    }
    double eh[3], em;
    eraPn(h, &em, eh);
    const double dlim = 1e-6 / std::max(em * em, 1.0);
    const double bm1 = std::sqrt(1 - eraPdp(w, w));
    // True equator of date -> (north, east, up) on the horizon: the local sidereal time,
    // then the latitude.
    const double last = e.gast + o.longitude;
    const double cl = std::cos(last), sl = std::sin(last);
    const double cp = std::cos(o.latitude), sp = std::sin(o.latitude);
    const double horizon[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0}, {cp * cl, cp * sl, sp}};
    double to_horizon[3][3];
    eraRxr(const_cast<double(*)[3]>(horizon), const_cast<double(*)[3]>(e.npb), to_horizon);

    const double dt = e.tdb - hipparcos_epoch; // [d]
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const path& s = paths[i];
        // eraStarpm: along the path to the light that arrives now.
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = s.p[k] + s.v[k] * (dt + s.light_time);
        const double r2 = dot(p, p), rdv = dot(p, s.v), v2 = dot(s.v, s.v);
        const double c2mv2 = light_speed * light_speed - v2;
        const double light_time = (-rdv + std::sqrt(rdv * rdv + c2mv2 * r2)) / c2mv2;
        for (int k = 0; k < 3; ++k) p[k] = s.p[k] + s.v[k] * (dt + s.light_time - light_time);
        if (s.far) {
            const double r = eraPm(p);
            for (double& x : p) x *= star_far_away / r;
        }
        double g[3], q[3];
        for (int k = 0; k < 3; ++k) {
            g[k] = p[k] - b[k];
            q[k] = p[k] - e.sun[k];
        }
        double u[3], qn[3], d[3], a[3], r;
        eraPn(g, &r, u);
        eraPn(q, &r, qn);
        eraLd(1.0, u, qn, eh, em, dlim, d);
        eraAb(d, w, em, bm1, a);
        double eq[3], hz[3];
        mul(e.npb, a, eq);
        mul(to_horizon, a, hz);
        star_sky& out_i = out[i];
        out_i.ra = eraAnp(std::atan2(eq[1], eq[0]));
        out_i.dec = std::atan2(eq[2], std::hypot(eq[0], eq[1]));
        out_i.azimuth = eraAnp(std::atan2(hz[1], hz[0]));
        out_i.altitude = std::atan2(hz[2], std::hypot(hz[0], hz[1]));
    }
    return out;
}

} // namespace Astro
