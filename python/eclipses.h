// The eclipses and transits of sky/eclipse.h as Python dicts, keyed as astro-sky's JSON
// records (docs/astro-sky.md), instants as aware datetimes in UTC.
#pragma once

#include <sky/eclipse.h>

#include <pybind11/pybind11.h>

#include <functional>

namespace Astro::python {

// The eclipses of the kinds with greatest eclipse in [from, to) [TT JD], sorted by it, with
// what the observer sees under "local" (None without an observer, or where nothing of it is
// above the horizon). utc_time makes the datetime of a UTC Julian date.
pybind11::list eclipse_list(double from, double to, const eclipse_kinds& kinds, const observer* seen_from,
                            const std::function<pybind11::object(double)>& utc_time);

} // namespace Astro::python
