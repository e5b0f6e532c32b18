// The observer of the Python module: astrosky.Observer, and the places built on it.
#pragma once

#include <astro/koord.h>
#include <sky/observer.h>

#include <pybind11/pybind11.h>

namespace Astro::python {

// An observer as given in degrees, kept with the library's (radians) and checked by it.
struct observer_degrees {
    double latitude, longitude, height, pressure, temperature;
    observer o;

    observer_degrees(double lat, double lon, double h, double p, double t)
        : latitude(lat), longitude(lon), height(h), pressure(p), temperature(t),
          o{deg_to_rad(lat), deg_to_rad(lon), h, p, t}
    {
        if (const char* error = observer_error(o)) throw pybind11::value_error(error);
    }
};

} // namespace Astro::python
