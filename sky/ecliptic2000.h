// The frames of the planetary and lunar theories, the mean ecliptic and dynamical equinox
// of J2000, and their rotations onto the ICRS.
#pragma once

#include <nuk/export.h>

namespace Astro {

// A vector of VSOP87 (ecliptic and equinox J2000 of the theory) rotated onto the ICRS, by
// the rotation its authors publish to the FK5 equator and equinox J2000 (Bretagnon and
// Francou 1988): the obliquity 23 deg 26' 21.4091" and the theory's equinox 0.0990" west of
// the FK5 origin. FK5 J2000 is taken as the ICRS: the two differ by about 0.02", within
// the theory's own error; against DE405 the rotated Sun stands within 0.04" from 1960 to
// 2060. a and b may be the same array.
ASTRO_API void vsop87_to_icrs(const double a[3], double b[3]);
// A vector of ELP/MPP02 (the inertial mean ecliptic and dynamical equinox of J2000) rotated
// onto the ICRS, by the angles fitted to lunar laser ranging (Chapront, Chapront-Touze and
// Francou 2002): the ecliptic's obliquity on the ICRS equator, 23 deg 26' 21.40960", and the
// equinox at ICRS right ascension -0.05188". Against DE405 the rotated Moon stands within
// 0.02" from 1960 to 2060. a and b may be the same array.
ASTRO_API void elpmpp02_to_icrs(const double a[3], double b[3]);
// A vector on the mean ecliptic and equinox of J2000, as orbital elements are published
// (the Minor Planet Center's), rotated onto the ICRS: the IAU 2006 obliquity 84381.406" and
// the frame bias (ERFA's eraEcm06 at J2000). Other ecliptics of J2000 in use differ by
// 0.05" at most. a and b may be the same array.
ASTRO_API void ecliptic2000_to_icrs(const double a[3], double b[3]);

} // namespace Astro
