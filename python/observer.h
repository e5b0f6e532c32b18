// The Observer of the Python module: a place given in degrees, kept with the library's
// observer (radians) and checked by it.
#pragma once

#include <astro/koord.h>
#include <sky/observer.h>

#include <pybind11/pybind11.h>

namespace Astro::python {

struct observer_degrees {
    double latitude, longitude, height, pressure, temperature; // [deg], [deg], [m], [hPa], [deg C]
    observer o;

    observer_degrees(double lat, double lon, double h, double p, double t)
        : latitude(lat), longitude(lon), height(h), pressure(p), temperature(t),
          o{deg_to_rad(lat), deg_to_rad(lon), h, p, t}
    {
        if (const char* error = observer_error(o)) throw pybind11::value_error(error);
    }
};

} // namespace Astro::python
