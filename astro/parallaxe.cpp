#include <astro/parallaxe.h>

#include <astro/parallaxe_detail.h>
#include <astro/range.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Astro {

// The date caches below belong to their thread, so conversions running on several
// threads at once neither race nor read another thread's date. NaN as the empty key
// never equals a day count, so the first call always computes.

double Obliquity(const Date& Datum)
{
    thread_local double lastmjd = std::numeric_limits<double>::quiet_NaN();
    thread_local double lasteps = 0.0;
    const double d = Datum.J1900();
    if (d == lastmjd) return lasteps;
    const double t = d / 36525;
    const double arcsec = ((-0.00181 * t + 0.0059) * t + 46.845) * t;
    lasteps = deg_to_rad(23.45229444 - arcsec / 3600);
    lastmjd = d;
    return lasteps;
}

namespace {

// [deg] the fraction of a revolution covered in t centuries at rate [rev/century],
// truncated toward zero (negative before 1900).
double revolutions_deg(double rate, double t)
{
    const double a = rate * t;
    return 360 * (a - std::trunc(a));
}

} // namespace

koord Nutation(const Date& Datum)
{
    thread_local double lastmjd = std::numeric_limits<double>::quiet_NaN();
    thread_local double lastdpsi = 0.0;
    thread_local double lastdeps = 0.0;
    const double d = Datum.J1900();
    if (d == lastmjd) return koord(lastdpsi, lastdeps);
    const double t = d / 36525;
    const double t2 = t * t;

    // Mean elements of Sun and Moon [deg]; the node regresses.
    const double ls = 279.697 + 0.000303 * t2 + revolutions_deg(100.0021358, t);
    const double ld = 270.434 - 0.001133 * t2 + revolutions_deg(1336.855231, t);
    const double ms_deg = 358.476 - 0.00015 * t2 + revolutions_deg(99.99736056000026, t);
    const double md_deg = 296.105 + 0.009192 * t2 + revolutions_deg(1325.552359, t);
    const double nm_deg = 259.183 + 0.002078 * t2 - revolutions_deg(5.372616667, t);

    const double tls = 2 * deg_to_rad(ls);
    const double tld = 2 * deg_to_rad(ld);
    const double ms = deg_to_rad(ms_deg);
    const double md = deg_to_rad(md_deg);
    const double nm = deg_to_rad(nm_deg);
    const double tnm = 2 * nm;

    // [arcsec]
    const double dpsi = (-17.2327 - 0.01737 * t) * std::sin(nm)
                      + (-1.2729 - 0.00013 * t) * std::sin(tls)
                      + 0.2088 * std::sin(tnm)
                      - 0.2037 * std::sin(tld)
                      + (0.1261 - 0.00031 * t) * std::sin(ms)
                      + 0.0675 * std::sin(md)
                      - (0.0497 - 0.00012 * t) * std::sin(tls + ms)
                      - 0.0342 * std::sin(tld - nm)
                      - 0.0261 * std::sin(tld + md)
                      + 0.0214 * std::sin(tls - ms)
                      - 0.0149 * std::sin(tls - tld + md)
                      + 0.0124 * std::sin(tls - nm)
                      + 0.0114 * std::sin(tld - md);
    const double deps = (9.21 + 0.00091 * t) * std::cos(nm)
                      + (0.5522 - 0.00029 * t) * std::cos(tls)
                      - 0.0904 * std::cos(tnm)
                      + 0.0884 * std::cos(tld)
                      + 0.0216 * std::cos(tls + ms)
                      + 0.0183 * std::cos(tld - nm)
                      + 0.0113 * std::cos(tld + md)
                      - 0.0093 * std::cos(tls - ms)
                      - 0.0066 * std::cos(tls - nm);

    lastdpsi = deg_to_rad(dpsi / 3600);
    lastdeps = deg_to_rad(deps / 3600);
    lastmjd = d;
    return koord(lastdpsi, lastdeps);
}

} // namespace Astro

// Parallax, its inverse, refraction and Kepler's equation.

namespace Astro {

namespace {
constexpr double full_turn = 6.283185307179586;  // [rad] the hour-angle period
constexpr int unparallaxe_rounds = 1000;         // ordinary cases settle within a few rounds
constexpr long kepler_steps = 100000;            // e = 0.999 needs up to about 9,000
constexpr double axis_ratio = 0.996647;          // polar over equatorial radius
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

bool same_bits(double a, double b)
{
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
} // namespace

namespace detail {

const observer_place& observer_cache::get(double latit, double ht)
{
    if (filled && same_bits(latit, last_latit) && same_bits(ht, last_ht)) return place;
    // The latitude is taken as geodetic and reduced to the parametric one.
    const double hr = ht / Erdradius_km / 1000;
    const double u = std::atan(axis_ratio * std::sin(latit) / std::cos(latit));
    place.rsp = axis_ratio * std::sin(u) + hr * std::sin(latit);
    place.rcp = std::cos(u) + hr * std::cos(latit);
    last_latit = latit;
    last_ht = ht;
    filled = true;
    return place;
}

hadec topocentric(const hadec& truepos, double rp, const observer_place& observer)
{
    if (!(rp > 0 && rp < std::numeric_limits<double>::infinity())) return hadec(not_a_number, not_a_number);
    const double ctha = std::cos(truepos.ha()), stha = std::sin(truepos.ha());
    const double stdec = std::sin(truepos.dec()), ctdec = std::cos(truepos.dec());
    // The body seen from the observer, in the geocentric hour-angle axes.
    const double x = rp * ctdec * ctha - observer.rcp;
    const double y = rp * ctdec * stha;
    const double z = rp * stdec - observer.rsp;
    // The same vector turned back by the hour angle; atan2 keeps the quadrant where
    // the observer stands farther from the axis than the body (bodies near the pole).
    const double dtha = std::atan2(stha * observer.rcp, rp * ctdec - observer.rcp * ctha);
    double aha = truepos.ha() + dtha;
    ::range(aha, full_turn);
    // Finite also where the topocentric hour angle is +-6 h and x is 0.
    const double adec = std::atan2(z, std::hypot(x, y));
    return hadec(aha, adec);
}

} // namespace detail

hadec parallaxe(const hadec& truepos, const geocentric& topozentrum, double ht, double ehp)
{
    thread_local detail::observer_cache observer;
    return detail::topocentric(truepos, 1 / std::sin(ehp), observer.get(topozentrum.Latitude(), ht));
}

hadec unparallaxe(const hadec& apparent, const geocentric& topozentrum, double ht, double ehp)
{
    hadec true_pos = apparent;
    for (int round = 0; round < unparallaxe_rounds; ++round) {
        const hadec n = parallaxe(true_pos, topozentrum, ht, ehp);
        // parallaxe reduces its hour angle into [0, 2pi), the input may lie anywhere.
        const double eha = std::remainder(apparent.ha() - n.ha(), full_turn);
        const double edec = apparent.dec() - n.dec();
        if (!std::isfinite(eha) || !std::isfinite(edec)) break;
        if (std::fabs(eha) < 1e-6 && std::fabs(edec) < 1e-6) return true_pos;
        true_pos.ha() += eha;
        true_pos.dec() += edec;
    }
    return hadec(not_a_number, not_a_number);
}

double refract(double ta, double pr, double tr)
{
    double r = 0; // [rad]; none at or below -5 deg, and for NaN
    if (ta >= deg_to_rad(15)) {
        r = 7.888888e-05 * pr / ((273 + tr) * std::tan(ta));
    } else if (ta > deg_to_rad(-5)) {
        const double tadeg = rad_to_deg(ta);
        const double a = ((0.00002 * tadeg + 0.0196) * tadeg + 0.1594) * pr;
        const double b = (273 + tr) * ((0.0845 * tadeg + 0.505) * tadeg + 1);
        r = deg_to_rad(a / b);
    }
    return ta + r;
}

void anomaly(double ma, double s, double& nu, double& ea)
{
    nu = ea = not_a_number;
    if (!std::isfinite(ma) || !(s >= 0 && s < 1)) return;
    const double m = ma - full_turn * std::trunc(ma / full_turn);
    double fea = m;
    // Newton's method from E = M; the residual is tested before each step.
    for (long step = 0;; ++step) {
        const double dla = fea - s * std::sin(fea) - m;
        if (std::fabs(dla) < 1e-6) break;
        if (step == kepler_steps) return;
        fea -= dla / (1 - s * std::cos(fea));
    }
    nu = 2 * std::atan(std::sqrt((1 + s) / (1 - s)) * std::tan(fea / 2));
    ea = fea;
}

} // namespace Astro
