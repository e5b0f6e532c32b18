// Mean obliquity of date and nutation (1900 epoch), parallax, refraction, Kepler.
#pragma once

#include <nuk/export.h>

#include <astro/koord.h>

namespace Astro {

// [rad] mean obliquity of the ecliptic of date, a cubic in centuries from J1900.
ASTRO_API double Obliquity(const Date& Datum);
// Nutation (phi = in longitude, theta = in obliquity) [rad], from a short series in
// the mean elements of Sun and Moon (about 0.1" accurate).
ASTRO_API koord Nutation(const Date& Datum);

// Topocentric hour angle and declination of a body at the geocentric place truepos with
// equatorial horizontal parallax ehp [rad], for an observer at height ht [m].
// The latitude of topozentrum is read as geodetic: it is reduced to the geocentric
// one inside, so pass the observer's geodetic latitude here. Only the latitude is read.
// NaN in both angles unless the distance 1/sin(ehp) is positive and finite.
ASTRO_API hadec parallaxe(const hadec& truepos, const geocentric& topozentrum, double ht, double ehp);
// The geocentric place whose parallaxe equals apparent to 1e-6 rad (hour angles compared
// modulo 2pi), by iteration; its hour angle is not reduced. NaN in both angles for
// non-finite values on the way or where 1000 rounds do not settle.
ASTRO_API hadec unparallaxe(const hadec& apparent, const geocentric& topozentrum, double ht, double ehp);
// [rad] apparent altitude for the true altitude ta [rad] at pressure pr [mbar] and
// temperature tr [deg C].
ASTRO_API double refract(double ta, double pr, double tr);
// Kepler's equation for mean anomaly ma [rad] and eccentricity s in [0, 1): true
// anomaly nu in (-pi, pi) and eccentric anomaly ea [rad], of the sign of ma reduced by
// whole turns. NaN in both outside that range, for non-finite ma, and where 100000
// Newton steps do not settle (met at rare ma for s above about 0.9997).
ASTRO_API void anomaly(double ma, double s, double& nu, double& ea);

} // namespace Astro
