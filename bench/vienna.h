// The observer of the benchmarks of places: Vienna, 200 m up, the library's standard air.
#pragma once

#include <sky/observer.h>

inline Astro::observer vienna()
{
    Astro::observer o;
    o.latitude = 48.2317 * 0.017453292519943295;
    o.longitude = 16.3383 * 0.017453292519943295;
    o.height = 200;
    return o;
}
