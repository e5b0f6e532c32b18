// Shared by the two parallax overloads (astro/parallaxe.cpp, astro/solar.cpp); not installed.
#pragma once

#include <astro/koord.h>

namespace Astro::detail {

// The observer's place in Earth radii.
struct observer_place {
    double rsp; // rho sin phi': distance from the equator plane [Earth radii]
    double rcp; // rho cos phi': distance from the Earth's axis [Earth radii]
};

// A one-entry cache of observer_place. The key is compared bit for bit, so a hit
// gives exactly what a fresh computation gives (also for -0 and NaN).
class observer_cache {
public:
    // latit: geodetic latitude [rad]; ht: height [m].
    const observer_place& get(double latit, double ht);

private:
    bool filled = false;
    double last_latit = 0; // [rad]
    double last_ht = 0;    // [m]
    observer_place place{0, 0};
};

// Topocentric hour angle and declination of a body at geocentric truepos, rp Earth
// radii from the centre. NaN in both angles unless rp is positive and finite.
hadec topocentric(const hadec& truepos, double rp, const observer_place& observer);

} // namespace Astro::detail
