// Heliocentric positions of the eight planets and the geocentric Sun. Model: VSOP87
// version B (Bretagnon and Francou 1988), all terms: heliocentric ecliptic L, B, R on the
// ecliptic and equinox J2000, geometric, with the Date read as the series' time (TDB).
// The authors give 1" for Mercury to Mars over J2000 +- 2000 years, for Jupiter and
// Saturn over +- 1000 years and for Uranus and Neptune over +- 3000 years; a prec above 0
// drops terms and costs accuracy.
#pragma once

#include <nuk/export.h>

#include <astro/koord.h>
#include <planets/vsop87.h>

namespace Astro {

// Distance R [AU], longitude L and latitude B [rad] of one record at D.
inline spherical<helio_ecliptic> position2000(const vsop87& record, const Date& D, double prec)
{
    double r[6];
    record.eval(D, r, prec);
    return spherical<helio_ecliptic>(r[2], r[0], r[1]);
}

// Exported although inline, so that their addresses are the same in every library and
// program (PLANETS2000[3] == MARS2000).
ASTRO_API inline spherical<helio_ecliptic> MERCURY2000(const Date& D, double prec) { return position2000(MERCURY_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> VENUS2000(const Date& D, double prec) { return position2000(VENUS_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> EARTH2000(const Date& D, double prec) { return position2000(EARTH_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> MARS2000(const Date& D, double prec) { return position2000(MARS_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> JUPITER2000(const Date& D, double prec) { return position2000(JUPITER_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> SATURN2000(const Date& D, double prec) { return position2000(SATURN_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> URANUS2000(const Date& D, double prec) { return position2000(URANUS_DATA_2, D, prec); }
ASTRO_API inline spherical<helio_ecliptic> NEPTUN2000(const Date& D, double prec) { return position2000(NEPTUNE_DATA_2, D, prec); }

// The geometric geocentric Sun: opposite the heliocentric Earth, same distance [AU].
ASTRO_API geo_spherical Sun2000(const Date& D, double prec);

using planet_function = spherical<helio_ecliptic> (*)(const Date&, double);

// The planet functions by planet number, Mercury 0 to Neptune 7, and their names.
extern ASTRO_API const planet_function PLANETS2000[8];
extern ASTRO_API const lang Planet_names[8];

} // namespace Astro
