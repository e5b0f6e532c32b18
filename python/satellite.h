// Earth satellites in the astrosky module: the Satellite class.
#pragma once

#include <pybind11/pybind11.h>

namespace Astro::python {

void add_satellites(pybind11::module_& m);

} // namespace Astro::python
