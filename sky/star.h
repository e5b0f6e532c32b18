// The bright stars: the Hipparcos catalogue (ESA 1997, ESA SP-1200) for the 9,933 stars
// brighter than about V = 6.6 and a few others, with the proper names of 117 of them.
//
// A star is a target (sky/target.h): its model carries the catalogue place from the
// catalogue epoch J1991.25 with its space motion (ERFA's eraPmsafe, the rigorous
// straight-line motion in space from parallax and proper motion; Hipparcos gives no radial
// velocity, taken as 0), and the pipeline of sky/place.h does the rest. The places are as
// good as the catalogue (about 1 mas and 1 mas/yr at J1991.25 for the bright stars, so
// some 0.2" two centuries away) less what the missing radial velocity costs: the
// perspective acceleration, under 0.01" in 200 years for nearly every star, but 26" for
// Barnard's star (HIP 87937, -110 km/s at 1.8 pc) and 2.5" for alpha Centauri.
#pragma once

#include <nuk/export.h>
#include <sky/target.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Astro {

// The catalogue's Julian date of its positions, J1991.25 [d] (TT).
constexpr double hipparcos_epoch = 2448349.0625;
// [AU] where a star without a positive parallax is put: as far as fixed_target puts a
// direction (the Earth's orbit moves it by 1e-13 rad).
constexpr double star_far_away = 1e13;

// One star as the catalogue gives it, in the catalogue's units.
struct star {
    long hip;          // the Hipparcos number
    double ra, dec;    // [deg] ICRS at J1991.25
    double parallax;   // [mas]; not positive for a few stars too far to measure
    double pm_ra;      // [mas/yr] mu_alpha* = mu_alpha cos(dec)
    double pm_dec;     // [mas/yr]
    double magnitude;  // V (Johnson); NaN where the catalogue gives none
    double colour;     // B-V; NaN where the catalogue gives none
    const char* name;  // the first of its proper names (ASCII), "" where it has none
};

// The stars with astrometry, by increasing HIP number.
struct star_list {
    const star* first;
    std::size_t count;
    const star* begin() const { return first; }
    const star* end() const { return first + count; }
    std::size_t size() const { return count; }
    const star& operator[](std::size_t i) const { return first[i]; }
};
ASTRO_API star_list star_catalogue();

// A star found, or why there is none.
struct star_lookup {
    const star* found = nullptr;
    std::string error; // empty where found
};

// The star of a HIP number; a number without astrometry in the catalogue, or not in this
// bright-star extract, is refused with its reason.
ASTRO_API star_lookup star_by_hip(long hip);
// The star of a proper name, ignoring case ("sirius", "Rigil Kentaurus"); an unknown name
// is answered with the closest names (the message does not repeat the name).
ASTRO_API star_lookup star_by_name(std::string_view name);
// The star of a key: "hip:32349" or a proper name.
ASTRO_API star_lookup star_by_key(std::string_view key);
// Up to count proper names nearest to name (fewest edits, ignoring case), nearest first.
ASTRO_API std::vector<std::string> closest_star_names(std::string_view name, std::size_t count = 3);

// The star as a target: kind star, key its lower-case name or "hip:N", no light-time (the
// catalogue place is where the light left), deflected by the Sun. Its model's state is the
// star about the barycentre at the epoch's TDB [AU], at 1/parallax, or far away (the
// direction alone) where the parallax is not positive.
ASTRO_API target star_target(const star& s);

} // namespace Astro
