// The nutation of the IAU 2006/2000A model: the IAU 2000A series (MHB2000, 678 luni-solar
// and 687 planetary terms of the IERS Conventions) with the IAU 2006 corrections to the
// J2 rate and the obliquity, the model of ERFA's eraNut06a, summed by vector kernels.
//
// Accuracy: the model's own, some 0.1 mas against observation near 2000; against
// eraNut06a within 1 micro-arcsecond over 1900-2100 and 10 over -4000..+8000 (rounding
// only). Beyond some 1e4 years the polynomial arguments lose their meaning.
#pragma once

#include <nuk/export.h>

namespace Astro {

// The nutation in longitude and obliquity [rad].
struct nutation_angles {
    double longitude; // delta psi
    double obliquity; // delta epsilon
};

// The IAU 2006/2000A nutation at the TT Julian date tt1 + tt2 [d] (either part may carry
// the date). NaN in, NaN out.
ASTRO_API nutation_angles nutation_2006a(double tt1, double tt2 = 0);

} // namespace Astro
