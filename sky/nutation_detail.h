// The IAU 2000A series as tables and the vector kernels that sum them. Internal to the
// sky library.
#pragma once

// Only declarations: the kernel units, built for other instruction sets, include this
// and must not pick up inline code from other headers.
namespace Astro {
struct nutation_angles;
}

namespace Astro::nutation_detail {

// One series of terms: the phase of term i is theta = sum_j m[j][i] arg[j] and it adds
// (c[0][i] + c[1][i] t) sin theta + c[2][i] cos theta to the longitude and
// (c[3][i] + c[4][i] t) cos theta + c[5][i] sin theta to the obliquity [0.1 uas].
struct Series {
    int count;                 // terms, padded with zeros to a multiple of 4
    const double* multiplier;  // [arguments][count], one row an argument
    const double* coefficient; // [6][count]
};

extern const Series luni_solar; // 678 terms of l, l', F, D, Omega
extern const Series planetary;  // 687 terms of l, F, D, Omega, the eight planets' longitudes, p_A

// The sums of a series, longitude and obliquity [0.1 uas].
struct Sums {
    double longitude = 0;
    double obliquity = 0;
};

// One set of kernels, built for one instruction set. arg: the series' fundamental
// arguments [rad], t [Julian centuries of TT from J2000].
struct Kernels {
    Sums (*luni_solar)(const Series& s, const double* arg, double t);
    Sums (*planetary)(const Series& s, const double* arg, double t);
};

extern const Kernels sse2_kernels;   // two lanes, any x86-64
extern const Kernels avx2_kernels;   // four lanes with fused multiply-add; only where AVX2 and FMA are

// The instruction set of the kernels, to be chosen by tests and benchmarks.
enum class Isa { sse2, avx2 };

// nutation_2006a on the given kernels; avx2 falls back to sse2 where the processor lacks it.
nutation_angles eval(double tt1, double tt2, Isa isa);

} // namespace Astro::nutation_detail
