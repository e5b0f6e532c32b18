// The phenomena of sky/phenomena.h for Python: the kinds chosen, and their tuples.
#pragma once

#include <sky/phenomena.h>

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace Astro::python {

// The kinds among the keys that are phenomena; a ValueError names a key that is neither an
// event's kind nor a phenomenon's.
std::vector<phenomenon_kind> chosen_phenomena(const std::vector<std::string>& keys);

// The namedtuple Phenomenon(kind, utc, body, other, azimuth, altitude, separation,
// position_angle, elongation, distance_au, distance_km, visible, magnitude): angles [deg],
// None where they do not apply.
pybind11::object make_phenomenon_type();
// One phenomenon as that tuple, with its instant as the aware datetime utc.
pybind11::object phenomenon_tuple(const pybind11::object& type, const phenomenon& p, const pybind11::object& utc);

} // namespace Astro::python
