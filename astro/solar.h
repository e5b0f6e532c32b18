// Precession, the J2000 mean obliquity, parallax of a position with distance.
#pragma once

#include <nuk/export.h>

#include <astro/koord.h>

namespace Astro {

// IAU 1976 mean obliquity coefficients [rad]: eps0 + eps1 t + eps2 t^2 + eps3 t^3,
// t in Julian centuries from J2000.
constexpr double eps0 = deg_to_rad(23.43929111);
constexpr double eps1 = deg_to_rad(-0.013004166);
constexpr double eps2 = deg_to_rad(-1.638e-7);
constexpr double eps3 = deg_to_rad(5.04e-7);

// IAU 1976 precession angles from J2000 [rad], coefficients of t, t^2, t^3.
constexpr double zeta1 = deg_to_rad(0.6406161);
constexpr double zeta2 = deg_to_rad(0.0000839);
constexpr double zeta3 = deg_to_rad(0.000005);
constexpr double z1 = deg_to_rad(0.6406161);
constexpr double z2 = deg_to_rad(0.0003041);
constexpr double z3 = deg_to_rad(0.0000051);
constexpr double theta1 = deg_to_rad(0.556753);
constexpr double theta2 = deg_to_rad(-0.0001185);
constexpr double theta3 = deg_to_rad(-0.0000116);

// The plain rotation between the ecliptic and equinox of J2000 (the frame of the planetary
// theory) and the mean equator and equinox of J2000, by the mean obliquity of J2000, eps0
// (no nutation). radec(pos, Date) instead turns by the true obliquity of the Date, nutation
// included, which at J2000 puts a place of the theory a few arc seconds off the mean equator.
ASTRO_API radec mean_equator2000(const geo_ecliptic& ecliptic2000);
ASTRO_API geo_ecliptic mean_ecliptic2000(const radec& equator2000);

// [rad] mean obliquity of the ecliptic. Model: IAU 1976 (Lieske et al. 1977),
// 23d26'21.448" - 46.8150" t - 0.00059" t^2 + 0.001813" t^3, t from J2000. Within 0.09"
// of the IAU 2006 obliquity over 1800-2200.
ASTRO_API double obliquity(const Date& D);
// P, given for the mean equinox of initial, referred to that of final. Model: the
// IAU 1976 angles zeta, z, theta (Lieske et al. 1977) as polynomials in the interval
// final - initial with the coefficients of a J2000 start. From J2000 within 0.002" of
// the rigorous IAU 1976 precession over 1800-2200; from another epoch their dependence
// on it is left out, which costs up to 3" per century of interval for a start a
// century from J2000.
ASTRO_API radec precess(const Date& final, const radec& P, const Date& initial);
// Topocentric place of a body at distance truepos.r [km]; as the parallax overload of
// astro/parallaxe.h, the latitude of topozentrum is read as geodetic. NaN in both angles
// unless truepos.r is positive and finite.
ASTRO_API hadec parallaxe(const spherical<hadec>& truepos, const geocentric& topozentrum, double ht);

} // namespace Astro
