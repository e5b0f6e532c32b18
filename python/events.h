// When things happen, for Python: events() over a window of instants and local_day() over
// one calendar day of a time zone, for one body or several, with the Event, Stay and
// LocalDay tuples they give (and Phenomenon, for the phenomena events() adds).
#pragma once

#include <pybind11/pybind11.h>

namespace Astro::python {

// Adds Event, Phenomenon, Stay, LocalDay, events() and local_day() to the module.
void add_events(pybind11::module_& m);

} // namespace Astro::python
