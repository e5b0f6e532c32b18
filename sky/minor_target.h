// Comets and asteroids as targets of sky/place.h, one at a time or many at one instant.
// The model and its accuracy are those of sky/minor_body.h.
#pragma once

#include <nuk/export.h>
#include <sky/minor_body.h>
#include <sky/target.h>

#include <cstddef>

namespace Astro {

struct epoch;
struct observer;
struct geocentric_place;
struct place;

// The body as a target: kind asteroid or comet, key minor_body_key, name the readable
// designation, a point, deflected by the Sun. Its model gives the heliocentric state at
// the epoch's TDB.
ASTRO_API target minor_body_target(const minor_body& b);

// The apparent magnitude (minor_body_magnitude) of b at its place p at epoch e, in the
// geometry of sky/magnitude.h: r where the light left, delta and the phase angle from the
// geocentre, or for a place with an observer from the observer.
ASTRO_API double minor_body_magnitude(const minor_body& b, const geocentric_place& p, const epoch& e);
ASTRO_API double minor_body_magnitude(const minor_body& b, const place& p, const epoch& e);

// Topocentric places of many bodies at one epoch, for one observer: the same stages as
// target_place, with the epoch's and the observer's work done once. For body i, ra[i],
// dec[i] [rad] topocentric apparent, of date; azimuth[i], altitude[i] [rad] airless;
// distance[i] [AU] topocentric. Split over threads (0: the hardware's count).
ASTRO_API void minor_body_places(const conic* bodies, std::size_t count, const epoch& e, const observer& o,
                                 double* ra, double* dec, double* azimuth, double* altitude, double* distance,
                                 unsigned threads = 0);

} // namespace Astro
