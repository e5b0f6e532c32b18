// The principal locations of the time zones for Python: astrosky.place("Sydney") gives a
// Location, an Observer at the city with its name and zone.
#pragma once

#include <pybind11/pybind11.h>

namespace Astro::python {

// Adds Location and place() to the module; Observer must be there already.
void add_places(pybind11::module_& m);

} // namespace Astro::python
