// In which constellation a direction lies: the IAU boundaries (Delporte 1930), which run
// along hour circles and parallels of the mean equator and equinox of B1875.0, read by
// the method of Roman, "Identification of a constellation from a position", PASP 99, 695
// (1987): turn the direction to B1875.0, then take the first row of her table (CDS VI/42)
// with lower RA <= ra < upper RA and lower Dec <= dec.
//
// The turn is the long-term precession of Vondrak, Capitaine and Wallace (2011, ERFA's
// eraLtpb, with the frame bias), which keeps to the IAU 2006 precession within a few mas
// over the 125 years to B1875 and holds for 200,000 years. A direction within a few
// arcseconds of a boundary may fall to either side in another program's precession.
// The boundaries are fixed among the stars: an ICRS direction keeps its constellation,
// while a fixed direction of date (the equinox, the pole) wanders through them over the
// millennia.
#pragma once

#include <astro/koord.h>
#include <nuk/export.h>
#include <nuk/lang.h>
#include <sky/place.h>

#include <string_view>

namespace Astro {

struct constellation {
    const char* abbreviation; // the IAU's three letters: "Gem"
    lang name;                // "Gemini", in German "Zwillinge"; ISO 8859-1
};

constexpr int constellation_count = 88;
// The 88 constellations in the order of the IAU list, alphabetical by Latin name (i from 0 to 87).
ASTRO_API const constellation& constellation_at(int i);
// The constellation of an abbreviation, matched exactly ("Gem"); null for any other text.
ASTRO_API const constellation* constellation_from_abbreviation(std::string_view abbreviation);

// The rotation of a frame's axes to the mean equator and equinox of B1875.0. Make it once
// per frame (per instant for a frame of date) and pass it to each direction.
struct constellation_frame {
    double to_b1875[3][3];
};
// From ICRS (J2000 catalogue) axes.
ASTRO_API constellation_frame constellation_frame_icrs();
// From the mean equator and equinox of TT Julian date tt [d].
ASTRO_API constellation_frame constellation_frame_of_date(double tt);

// The constellation of the direction v (any length) on the frame's axes; null for a
// direction that is none (zero, NaN or infinite).
ASTRO_API const constellation* constellation_of(const double v[3], const constellation_frame& f);
// The constellation of an ICRS direction [rad].
ASTRO_API const constellation* constellation_of(const radec& icrs);
// The constellation a place lies in, from its astrometric (ICRS) direction.
ASTRO_API const constellation* constellation_of(const geocentric_place& p);

} // namespace Astro
