// The geocentric Moon from the lunar theory ELP/MPP02 (Chapront and Francou 2003): 35,901
// periodic and Poisson terms, referred to the mean ecliptic and equinox of J2000.
//
// Time is TDB (TT will do: they differ by under 2 ms); the caller converts from UT. The
// DE405/DE406 fit (the default) holds over the six millennia of DE406, -3000 to +3000,
// and matches DE405 to well under 0.1" within a few centuries of 2000; the LLR fit is for
// dates near the present. Outside that span the series still evaluate, with errors
// growing as the polynomial arguments do, up to 20,000 years from J2000 (the years
// -18000 to +22000, the whole span of the time scales); beyond, where the powers of time
// in the arguments leave nothing of the Moon's motion, every value is NaN.
#pragma once

#include <astro/koord.h>
#include <astro/time.h>
#include <nuk/export.h>

namespace Astro {

// The fitted constants of the theory: to the JPL ephemeris DE405/DE406, or to lunar laser ranging.
enum class elp_fit { de405, llr };

// Geocentric position [km] and velocity [km/day] of the Moon on the mean ecliptic and
// equinox of J2000 at a Julian date in TDB: xyz = {X, Y, Z, dX/dt, dY/dt, dZ/dt}.
// prec = 0 sums every term. prec in (0, 0.01] drops the terms whose size at the date is
// below it: the size of a term A T^n is |A| max(1, |T|)^n, T in Julian centuries from
// J2000, with A in radians for longitude and latitude and, for distance, in units of
// 384747.96 km. The velocity is the derivative of the terms kept. A date more than
// 20,000 years (200 centuries) from J2000, NaN or infinite, or prec outside [0, 0.01]
// (NaN too), gives six NaNs. A thread searches the tables for the terms kept only when
// prec, the fit or (beyond a century of J2000) the date moves on from its last call; a
// search costs at most 2% of the full sum.
ASTRO_API void moon_elp(double jd_tdb, double xyz[6], elp_fit fit = elp_fit::de405, double prec = 0);

// The prec that keeps the position within 0.1 mas in direction and 1e-9 in distance of
// the full series (prec 0), which places use: measured at most 0.035 mas and 2.0e-10 over
// 1900-2100 and -3000..+3000 (100,003 dates each, DE405 fit; tools/moon_precision prints
// the table), the velocity within 3.2e-10. Errors climb steeply above it: 1.5e-11 gives
// 1.25e-9 in distance, 5e-11 0.6 mas. It drops only the smallest 0.3 % of the terms, so
// it saves little time (the series' own terms reach down to about 1e-11).
constexpr double moon_place_prec = 1e-11;

// The same (DE405/DE406 fit) as a geocentric direction on the ecliptic of J2000, longitude
// in [0, 2pi) and latitude [rad], and distance [AU], at a Date read as TDB, like Sun2000.
// Bad input as for moon_elp: NaN distance, longitude and latitude.
ASTRO_API geo_spherical MOON2000(const Date& tdb, double prec);

} // namespace Astro
