// The places of every catalogue star at once, for one epoch and one observer: what a sky
// chart or a list of the stars now above the horizon needs.
//
// The same model and stages as star_target through target_place (straight-line space
// motion from J1991.25 with the light-time of the star's own distance, as eraStarpm has it;
// deflection by the Sun, aberration with the observer's velocity, precession-nutation, the
// horizon), with the frame, the Earth and the observer's site made once and each star then
// a few vector sums: within 0.01 mas of target_place, some 0.17 us a star (1.7 ms for
// the catalogue on one core).
#pragma once

#include <nuk/export.h>
#include <sky/observer.h>
#include <sky/place.h>

#include <vector>

namespace Astro {

// One star seen from the observer.
struct star_sky {
    double ra, dec;   // [rad] topocentric apparent, true equator and equinox of date; ra in [0, 2pi)
    double azimuth;   // [rad] from north through east, in [0, 2pi)
    double altitude;  // [rad] airless
};

// The places of star_catalogue()'s stars, in its order, at epoch e for observer o; NaN
// throughout for an impossible observer (observer_error is not null).
ASTRO_API std::vector<star_sky> star_sky_places(const epoch& e, const observer& o);
// The same for the stars down to V = faintest alone: the others (and those without a
// magnitude) are NaN and cost nothing, their paths not made, so that a chart of the stars
// to V = 4.5 (some 900 of them) costs a tenth of the catalogue in a process that draws it once.
ASTRO_API std::vector<star_sky> star_sky_places(const epoch& e, const observer& o, double faintest);

} // namespace Astro
