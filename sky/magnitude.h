// How bright a body looks: the visual (V) magnitude of the Sun, the Moon and the planets
// from the geometry of a place.
//
// Planets: Mallama and Hilton, "Computing apparent planetary magnitudes for The
// Astronomical Almanac", Astronomy and Computing 25, 10 (2018), equations 2 to 17, which
// reproduce the observed magnitudes to a few hundredths and the paper's own program to
// 0.001 mag; Mars to about 0.1, as its corrections for the rotation and the orbital
// longitude (each within some 0.06 mag) are left out. Where the paper's own
// program still applies an equation beyond the phase angles it was fitted to (Mercury
// outside 2-170 deg, Venus beyond 179, and the far sides of the others), so does this; it
// gives no magnitude (NaN) only where the paper gives none:
// - Saturn with its rings beyond a phase angle of 6.5 deg, or beyond a ring opening
//   (the mean latitude beta below) of 27 deg;
// - Neptune before the year 2000 at phase angles over 1.9 deg.
// The Moon: V = -12.73 + 0.026 |a| + 4e-9 a^4 at its mean distance 384,400 km (Allen's
// Astrophysical Quantities, as used by Krisciunas and Schaefer 1991, PASP 103, 1033),
// good to about 0.1 mag before a phase angle of 150 deg. The Sun: V = -26.74 at 1 AU.
//
// Saturn's globe-and-ring magnitude and Uranus' take the latitudes of the Sun and the
// observer over the planet's equator, from the north poles of the IAU Working Group on
// Cartographic Coordinates and Rotational Elements (Archinal et al. 2018, Celest. Mech.
// Dyn. Astr. 130, 22: the 2015 report).
#pragma once

#include <nuk/export.h>
#include <sky/body.h>
#include <sky/place.h>

namespace Astro {

// Which formula a magnitude is computed with: the bodies, the Earth as seen from
// elsewhere, and Saturn's globe without its rings.
enum class magnitude_model { sun, moon, mercury, venus, earth, mars, jupiter, saturn, saturn_globe, uranus, neptune };

// The model of one of the nine bodies (Saturn with its rings).
ASTRO_API magnitude_model body_magnitude_model(body b);

// What a magnitude is computed from.
struct magnitude_geometry {
    double r = 0;                  // [AU] from the Sun to the body (unused for the Sun)
    double delta = 0;              // [AU] from the observer to the body
    double phase_angle = 0;        // [rad] Sun - body - observer, in [0, pi]
    // [rad] planetographic latitudes of the Sun and the observer over the body's equator,
    // as an almanac or JPL Horizons gives them (Saturn and Uranus only).
    double sun_latitude = 0;
    double observer_latitude = 0;
    double year = 2000;            // decimal year (Neptune's brightening)
};

// The V magnitude of a body of model m in the geometry g; NaN outside the model (see
// above) or for a geometry that is no geometry (distances not positive, not finite).
ASTRO_API double apparent_magnitude(magnitude_model m, const magnitude_geometry& g);

// [rad] the planetocentric latitudes of the Sun and the observer over a body's equator.
struct planet_latitudes {
    double sun;
    double observer;
};

// The latitudes over the equator of Saturn or Uranus for the place p at epoch e (the
// Sun seen from the body when the light left it, the geocentre along the light); NaN for
// any other target. For Saturn the observer's latitude is the ring opening B.
ASTRO_API planet_latitudes planet_latitudes_of(const geocentric_place& p, const epoch& e);
// [rad] Saturn's ring opening B, the saturnicentric latitude of the Earth, positive when
// the north face of the rings is seen; NaN for any place but Saturn's.
ASTRO_API double saturn_ring_opening(const geocentric_place& p, const epoch& e);

// The geometry of the place p at epoch e: r from the body's heliocentric state when the
// light left it, delta the geocentric distance, or for a place with an observer the
// topocentric one.
ASTRO_API magnitude_geometry magnitude_geometry_of(const geocentric_place& p, const epoch& e);
ASTRO_API magnitude_geometry magnitude_geometry_of(const place& p, const epoch& e);

// The V magnitude of the place p at epoch e: of the Sun, the Moon or a planet; NaN for
// other targets (stars and minor bodies bring their own magnitudes) and outside the models.
ASTRO_API double magnitude(const geocentric_place& p, const epoch& e);
ASTRO_API double magnitude(const place& p, const epoch& e);

} // namespace Astro
