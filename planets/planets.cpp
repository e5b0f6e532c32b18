/*
 * Turns the heliocentric Earth into the geocentric Sun and defines two parallel tables, functions
 * and names, where one index must mean the same planet.
 */
#include <planets/planets.h>

namespace Astro {

geo_spherical Sun2000(const Date& D, double prec)
{
    const double pi = 3.141592653589793;
    const double two_pi = 6.283185307179586;
    const spherical<helio_ecliptic> E = EARTH2000(D, prec);
    double phi = E.Longitude() + pi;
    // The Earth's longitude comes reduced to [0, 2pi), so the sum stays below 3pi and one
    // subtraction is enough: 4 rad gives 7.1416, then 0.8584.
    if (phi > two_pi) phi -= two_pi; // strict: exactly 2pi stays
    return geo_spherical(E.r, phi, -E.Latitude());
}

const planet_function PLANETS2000[8] = {
    MERCURY2000, VENUS2000, EARTH2000, MARS2000, JUPITER2000, SATURN2000, URANUS2000, NEPTUN2000,
};

const lang Planet_names[8] = {
    lang("Mercury", "Merkur", nullptr),
    lang("Venus", nullptr, nullptr),
    lang("Earth", "Erde", nullptr),
    lang("Mars", nullptr, nullptr),
    lang("Jupiter", nullptr, nullptr),
    lang("Saturn", nullptr, nullptr),
    lang("Uranus", nullptr, nullptr),
    lang("Neptune", "Neptun", nullptr),
};

} // namespace Astro
