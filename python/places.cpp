/*
 * Gives Python a Location, an observer that also carries a city's name and zone, and the function
 * place() that makes one. place() takes the system's table, stops if it could not be had, looks
 * the name up and builds the Location from the match. Coordinates stay in degrees here; the base
 * class converts them to radians and checks them.
 */
#include <python/places.h>

#include <python/observer.h>

#include <sky/principal_places.h>

#include <pybind11/stl.h>

#include <string>

namespace py = pybind11;

namespace Astro::python {

namespace {

// An observer at a principal location, with its name and zone.
struct location : observer_degrees {
    // Own copies, so a Location held by Python does not depend on the table's entry.
    std::string name, zone;

    // The base is built first, so values that observer_error rejects raise ValueError before the
    // name and zone are set.
    location(const principal_place& p, double height, double pressure, double temperature)
        : observer_degrees(p.latitude, p.longitude, height, pressure, temperature), name(p.name), zone(p.zone)
    {
    }
};

} // namespace

void add_places(py::module_& m)
{
    // Naming observer_degrees as the base lets a Location pass where an Observer is expected;
    // pybind11 needs that base registered first.
    py::class_<location, observer_degrees>(
        m, "Location",
        "An Observer at a principal location of the time zones (a zone's main city, as the system's\n"
        "zone database lists it), with its name and its zone; every function that takes an\n"
        "Observer takes it.")
        .def_readonly("name", &location::name, "the city: 'Sydney', 'New York'")
        .def_readonly("zone", &location::zone, "the IANA zone: 'Australia/Sydney'")
        .def_property_readonly(
            "tzinfo", [](const location& l) { return py::module_::import("zoneinfo").attr("ZoneInfo")(l.zone); },
            "the zone as a zoneinfo.ZoneInfo, for aware datetimes of the local clock")
        .def("__repr__", [](const location& l) {
            // Python's own repr quotes and escapes the strings and writes floats so that they read
            // back to the same value.
            auto r = [](const py::object& x) { return py::repr(x).cast<std::string>(); };
            return "Location(name=" + r(py::str(l.name)) + ", zone=" + r(py::str(l.zone)) +
                   ", latitude=" + r(py::float_(l.latitude)) + ", longitude=" + r(py::float_(l.longitude)) +
                   ", height=" + r(py::float_(l.height)) + ")";
        });

    m.def(
        "place",
        [](const std::string& name, double height, double pressure, double temperature) {
            // The table's error is tested before the lookup, so a missing table is not reported as
            // an unknown city.
            const principal_place_table& table = system_principal_places();
            if (!table.error.empty()) {
                // The Python error is set by hand, then error_already_set carries it through the
                // C++ frames to pybind11.
                PyErr_SetString(PyExc_FileNotFoundError, ("no list of principal locations: " + table.error).c_str());
                throw py::error_already_set();
            }
            const place_lookup found = find_principal_place(name, table.places);
            // The echoed name is cut to 64 bytes to keep the message short.
            if (!found.found) throw py::value_error("'" + name.substr(0, 64) + "': " + found.error);
            return location(*found.found, height, pressure, temperature);
        },
        py::arg("name"), py::kw_only(), py::arg("height") = 0.0, py::arg("pressure") = 1010.0,
        py::arg("temperature") = 10.0,
        "The principal location of a time zone by name, as a Location: the city in any case, with\n"
        "spaces or underscores ('Sydney', 'new york'), or its zone ('America/New_York'), from the\n"
        "zone1970.tab (and zone.tab) of the system's zone database ($TZDIR or /usr/share/zoneinfo).\n"
        "height [m], pressure [hPa] and temperature [deg C] as for Observer. ValueError with the\n"
        "closest names for a name that is none; FileNotFoundError where the system has no table.");
}

} // namespace Astro::python
