// Mean obliquity of date and nutation (1900 epoch), parallax, refraction, Kepler. Each
// declaration names its model, its source and how far it holds.
#pragma once

#include <nuk/export.h>

#include <astro/koord.h>

namespace Astro {

// [rad] mean obliquity of the ecliptic of date. Model: Newcomb's cubic,
// 23d27'08.26" - 46.845" T - 0.0059" T^2 + 0.00181" T^3, T in Julian centuries from J1900
// (Explanatory Supplement 1961). Within 0.11" of the IAU 1980 obliquity over 1800-2200.
ASTRO_API double Obliquity(const Date& Datum);
// Nutation (phi = in longitude, theta = in obliquity) [rad]. Model: the 13 largest terms
// in longitude and 9 in obliquity of Woolard's (1953) series, on the mean elements of
// Sun and Moon of the 1900 epoch. Within 0.16" (longitude) and 0.05" (obliquity) of the
// 106-term IAU 1980 series over 1800-2200; further away the element polynomials drift.
ASTRO_API koord Nutation(const Date& Datum);

// Topocentric hour angle and declination of a body at the geocentric place truepos with
// equatorial horizontal parallax ehp [rad], for an observer at height ht [m]. Model: the
// rigorous vector difference, observer on the ellipsoid of axis ratio 0.996647 and
// equatorial radius Erdradius_km; as exact as ehp and the place.
// The latitude of topozentrum is read as geodetic: it is reduced to the geocentric
// one inside, so pass the observer's geodetic latitude here. Only the latitude is read.
// NaN in both angles unless the distance 1/sin(ehp) is positive and finite.
ASTRO_API hadec parallaxe(const hadec& truepos, const geocentric& topozentrum, double ht, double ehp);
// The geocentric place whose parallaxe equals apparent to 1e-6 rad (hour angles compared
// modulo 2pi), by iteration; its hour angle is not reduced. NaN in both angles for
// non-finite values on the way or where 1000 rounds do not settle.
ASTRO_API hadec unparallaxe(const hadec& apparent, const geocentric& topozentrum, double ht, double ehp);
// [rad] apparent altitude for the true altitude ta [rad] at pressure pr [mbar] and
// temperature tr [deg C]. Model: the refraction R of the Explanatory Supplement (1992,
// 3.283): 16.27" pr/(273 + tr) cot h above 15 deg, a rational fit in h from -5 to 15 deg,
// none below. Its h is the apparent altitude; given the true one here, R comes out too
// large by up to 5.5' at the horizon, 0.25' above 5 deg and 0.02' above 15 deg
// (1010 mbar, 10 deg C), and lifts bodies down to -5 deg (12' at -1 deg).
ASTRO_API double refract(double ta, double pr, double tr);
// Kepler's equation E - s sin E = ma, by Newton's method from E = ma until the residual
// is below 1e-6 rad. For mean anomaly ma [rad] and eccentricity s in [0, 1): true
// anomaly nu in (-pi, pi) and eccentric anomaly ea [rad], of the sign of ma reduced by
// whole turns. NaN in both outside that range, for non-finite ma, and where 100000
// Newton steps do not settle (met at rare ma for s above about 0.9997).
ASTRO_API void anomaly(double ma, double s, double& nu, double& ea);

} // namespace Astro
