#include <sky/body.h>

#include <planets/planets.h>

namespace Astro {

namespace {

const char* const keys[body_count] = {"sun", "moon", "mercury", "venus", "mars",
                                      "jupiter", "saturn", "uranus", "neptune"};
const lang sun_name("Sun", "Sonne", nullptr);
const lang moon_name("Moon", "Mond", nullptr);

// [km] IAU working group 2015: nominal solar radius and equatorial radii; for the Moon the
// mean radius.
const double radii[body_count] = {695700, 1737.4, 2440.53, 6051.8, 3396.19,
                                  71492, 60268, 25559, 24764};

// The planets' number in the planets library (Mercury 0, Earth 2, Neptune 7).
int planet_number(body b)
{
    const int n = static_cast<int>(b) - static_cast<int>(body::mercury);
    return n < 2 ? n : n + 1;
}

} // namespace

const char* body_key(body b) { return keys[static_cast<int>(b)]; }

std::optional<body> body_from_key(std::string_view key)
{
    for (body b : all_bodies)
        if (key == body_key(b)) return b;
    return std::nullopt;
}

const lang& body_name(body b)
{
    if (b == body::sun) return sun_name;
    if (b == body::moon) return moon_name;
    return Planet_names[planet_number(b)];
}

double body_radius_km(body b) { return radii[static_cast<int>(b)]; }

} // namespace Astro
