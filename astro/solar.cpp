#include <astro/solar.h>

#include <astro/parallaxe_detail.h>

#include <cmath>

namespace Astro {

double obliquity(const Date& D)
{
    const double t = D.T2000();
    return eps0 + eps1 * t + eps2 * t * t + eps3 * t * t * t;
}

// The angles are polynomials in the interval alone, so going there and back leaves
// a residual of a few arc seconds per century.
radec precess(const Date& final, const radec& P, const Date& initial)
{
    constexpr double two_pi = 6.283185307179586;
    const double t = final.T2000() - initial.T2000();
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double zeta = zeta1 * t + zeta2 * t2 + zeta3 * t3;
    const double z = z1 * t + z2 * t2 + z3 * t3;
    const double theta = theta1 * t + theta2 * t2 + theta3 * t3;

    const double A = P.ra() + zeta;
    const double cos_d0 = std::cos(P.dec()), sin_d0 = std::sin(P.dec());
    const double cos_A = std::cos(A), sin_A = std::sin(A);
    const double cos_th = std::cos(theta), sin_th = std::sin(theta);
    const double X = cos_d0 * sin_A;
    const double Y = cos_d0 * cos_A * cos_th - sin_d0 * sin_th;
    const double Z = cos_d0 * cos_A * sin_th + sin_d0 * cos_th;
    // atan2 rather than asin keeps the declination accurate near the poles.
    const double dec = std::atan2(Z, std::sqrt(X * X + Y * Y));
    return radec(koord::range(std::atan2(X, Y) + z, two_pi), dec);
}

} // namespace Astro

// Parallax of a position with distance.

namespace Astro {

hadec parallaxe(const spherical<hadec>& truepos, const geocentric& topozentrum, double ht)
{
    thread_local detail::observer_cache observer;
    return detail::topocentric(truepos, truepos.r / Erdradius_km, observer.get(topozentrum.Latitude(), ht));
}

} // namespace Astro
