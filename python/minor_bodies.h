// Comets and asteroids in Python: the MinorBody class, the readers of the MPC's files, the
// targets observe() and ephemeris() take, and the places of many bodies at one instant.
#pragma once

#include <sky/minor_body.h>
#include <sky/minor_target.h>
#include <sky/place.h>
#include <sky/star.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>

namespace Astro::python {

// What observe() and ephemeris() place: one of the nine bodies by its key, a star of the
// catalogue by its name or "hip:N", or a MinorBody.
struct chosen_target {
    target what;
    std::optional<minor_body> minor; // set for a MinorBody
    const star* catalogued = nullptr; // set for a star
    // A star without a positive parallax has a direction and no distance.
    bool no_distance() const { return catalogued && !(catalogued->parallax > 0); }
};
// ValueError for an unknown key (with the closest star names), TypeError for anything but
// text or a MinorBody.
chosen_target target_of(pybind11::handle body);

// The V magnitude of the chosen target at its place p at epoch e (seen from the observer,
// or for a geocentric_place from the geocentre): sky/magnitude.h's for the nine bodies, H
// and the slope for a MinorBody, the catalogue's V for a star; NaN where unknown.
double target_magnitude(const chosen_target& c, const geocentric_place& p, const epoch& e);
double target_magnitude(const chosen_target& c, const place& p, const epoch& e);

// Adds MinorBody, read_minor_bodies() to the module.
void add_minor_bodies(pybind11::module_& m);

// The topocentric places of the bodies of the element arrays (each of one shape, angles
// [deg], q [AU], perihelion_time [d] TDB Julian date) at epoch e for observer o, on
// `threads` threads: a dict of arrays of that shape, topocentric_ra, topocentric_dec,
// azimuth, altitude [deg] and distance_au [AU].
pybind11::dict minor_body_places(pybind11::handle q, pybind11::handle e, pybind11::handle inclination,
                                 pybind11::handle node, pybind11::handle perihelion,
                                 pybind11::handle perihelion_time, const epoch& at, const observer& o,
                                 unsigned threads);

} // namespace Astro::python
