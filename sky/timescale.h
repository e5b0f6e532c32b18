// The time scales of an instant: UTC as users give it, TAI and TT for the theories,
// UT1 for the turning Earth.
#pragma once

#include <nuk/export.h>

namespace Astro {

// [s] TAI - UTC at the UTC Julian date jd_utc, from ERFA's leap-second table (the drifting
// offsets of 1960-1971, whole seconds since 1972); NaN before 1960 and for NaN or infinite
// input. Past the table's last entry the last count holds.
ASTRO_API double tai_minus_utc(double jd_utc);

} // namespace Astro
