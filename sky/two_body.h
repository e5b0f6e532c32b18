// Two-body motion about the Sun: a conic from its osculating elements, moved in time in
// universal variables.
//
// Model: the Sun alone, of mass GM = k^2 (the Gaussian constant); the planets' pull on the
// body is left out, so the conic is only as good as the elements' nearness to the instant
// (see sky/minor_body.h for how fast that error grows). One form serves the ellipse,
// parabola and hyperbola: Kepler's equation in the universal anomaly s with the Stumpff
// functions c0..c3 (Danby, Fundamentals of Celestial Mechanics, 2nd ed., 6.9), counted
// from perihelion, so that nothing divides by 1 - e: e = 0.999999 and e = 1.000001 keep
// full accuracy, and the three kinds of conic join without a step. Against a direct
// solution of Kepler's equation the positions agree to 1e-12 AU over hundreds of orbits.
#pragma once

#include <nuk/export.h>
#include <sky/target.h>

namespace Astro {

constexpr double gm_sun_au = 2.959122082855911e-4; // [AU^3/d^2] k^2, k = 0.01720209895

// Heliocentric osculating elements on the mean ecliptic and equinox of J2000.
struct conic_elements {
    double q;               // [AU] perihelion distance, > 0
    double e;               // eccentricity, >= 0
    double inclination;     // [rad]
    double node;            // [rad] longitude of the ascending node
    double perihelion;      // [rad] argument of perihelion
    double perihelion_time; // [d] TDB Julian date of a perihelion passage
};

// A conic made ready to move: its plane turned onto ICRS axes once.
struct conic {
    double q = 0, e = 0;
    double perihelion_time = 0; // [d] TDB
    double beta = 0;            // [AU^2/d^2] GM (1 - e) / q = GM / a: > 0 ellipse, 0 parabola, < 0 hyperbola
    double period = 0;          // [d] for an ellipse; 0 otherwise
    double speed = 0;           // [AU/d] at perihelion
    double p[3] = {0, 0, 0};    // ICRS unit vector towards perihelion
    double w[3] = {0, 0, 0};    // ICRS unit vector of the motion at perihelion
};

// The conic of the elements; q <= 0, e < 0 or a non-finite element gives a conic whose
// states are NaN.
ASTRO_API conic make_conic(const conic_elements& el);

// The heliocentric state (origin sun, ICRS, [AU], [AU/d]) at TDB Julian date tdb.
ASTRO_API target_state conic_state(const conic& c, double tdb);

// The Stumpff functions c0..c3 of x (c_k(x) = sum (-x)^j / (2j + k)!), for any sign of x.
ASTRO_API void stumpff(double x, double c[4]);

} // namespace Astro
