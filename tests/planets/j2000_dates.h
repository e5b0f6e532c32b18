// Dates for the planetary tests, given as days from J2000.0.
#pragma once

#include <astro/time.h>

// The date days after J2000.0, set on the day count so that J2000() is exactly days.
inline Astro::Date j2000_plus(double days)
{
    Astro::Date d(2000, Astro::Jan, 1.5);
    d.mjd = 36525 + days;
    return d;
}
