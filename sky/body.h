// The bodies whose places sky computes: the Sun, the Moon and the seven other planets.
#pragma once

#include <optional>
#include <string_view>
#include <nuk/export.h>
#include <nuk/lang.h>

namespace Astro {

enum class body { sun, moon, mercury, venus, mars, jupiter, saturn, uranus, neptune };

// Every body, in the order of the enumeration.
constexpr body all_bodies[] = {body::sun, body::moon, body::mercury, body::venus, body::mars,
                               body::jupiter, body::saturn, body::uranus, body::neptune};
constexpr int body_count = 9;

// The lower-case English key: "sun", "moon", "mercury", ... "neptune".
ASTRO_API const char* body_key(body b);
// The body of a key as body_key gives it (exact, lower case); none for any other text.
ASTRO_API std::optional<body> body_from_key(std::string_view key);
// The name in English or German, chosen by lang::id when it is read.
ASTRO_API const lang& body_name(body b);
// [km] equatorial radius, for the apparent semidiameter.
ASTRO_API double body_radius_km(body b);

} // namespace Astro
