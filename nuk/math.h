// Small numeric helpers shared by every unit.
#pragma once

#include <cmath>

// sincos: glibc (and every libc that follows its GNU extensions) already declares
// ::sincos(double, double*, double*) with this meaning; a second definition would
// clash with it or replace it in every program that loads us. Define our own only
// where the platform has none.
#if !defined(__USE_GNU)
inline void sincos(double phi, double* sinphi, double* cosphi)
{
    *sinphi = std::sin(phi);
    *cosphi = std::cos(phi);
}
#endif

namespace nuk {

// The circle's constants, the one place every unit takes them from.
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double degree = pi / 180;         // [rad]
constexpr double arcsec = degree / 3600;    // [rad]

// Absolute value that keeps -0.0 and passes NaN through.
inline double norm(double x) { return x < 0 ? -x : x; }

} // namespace nuk
