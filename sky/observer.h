// Where the observer stands: a geodetic place on the WGS84 ellipsoid and the air around it.
#pragma once

#include <astro/koord.h>
#include <nuk/export.h>

namespace Astro {

// Longitudes here are positive towards the east, as the IAU and ERFA count them; the astro
// frames (geoastronomic and the horizon conversions) count them positive towards the west.
// Cross between the two only through from_geoastronomic and to_geoastronomic.
struct observer {
    double latitude = 0;       // [rad] geodetic, north positive, in [-pi/2, pi/2]
    double longitude = 0;      // [rad] east positive
    double height = 0;         // [m] above the WGS84 ellipsoid
    double pressure = 1010;    // [hPa] at the observer, for refraction; 0 for none
    double temperature = 10;   // [deg C] at the observer, for refraction
};

// Why o is not a possible observer, or null when it is: a non-finite field, |latitude|
// above pi/2, a height outside -12 km .. +1000 km, a negative pressure, or a temperature
// at or below absolute zero (-273 deg C, the zero of the refraction's temperature scale).
// Nothing in sky throws: the places of an impossible observer are NaN, and this says why.
ASTRO_API const char* observer_error(const observer& o);

// The observer at an astro place (longitude positive west, the plumb line taken as the
// ellipsoid normal), with height [m] and the air.
ASTRO_API observer from_geoastronomic(const geoastronomic& wo, double height,
                                      double pressure = 1010, double temperature = 10);
// The astro place of the observer: longitude positive west, in (-pi, pi].
ASTRO_API geoastronomic to_geoastronomic(const observer& o);

} // namespace Astro
