// The tables of the Moon's series and the vector kernels that sum them. Internal to the
// planets library.
//
// Every term is A sin(phi0 + theta) with theta = sum_k i_k arg_k over 13 fundamental
// arguments. theta splits into a Delaunay part (D, F, l, l', zeta) and a planetary part
// (Me ... Ne); the distinct parts are far fewer than the terms, so their sines and
// cosines are computed once a date, and each term joins its two by the angle-sum
// formulas in a few multiply-adds on four lanes.
#pragma once

// Declarations, and one inline function that the kernel units, built for other
// instruction sets, do not call.
namespace Astro::moon_detail {

constexpr int series_count = 14;    // main problem V, U, r; perturbations V T^0..3, U T^0..2, r T^0..3
constexpr int group_lists = 14;     // the terms of T^0 by argument: 7 sets of coordinates, main problem and perturbations
constexpr int power_series = 8;     // the perturbations of T^1 ... T^3
constexpr int argument_count = 13;  // D, F, l, l', Me, Ve, EM, Ma, Ju, Sa, Ur, Ne, zeta
constexpr int delaunay_count = 5;   // the Delaunay part: D, F, l, l', zeta
constexpr int planet_count = 8;     // the planetary part: Me ... Ne
constexpr int polynomial_terms = 5; // the arguments are polynomials of degree 4 in T
constexpr double distance_unit = 384747.961370173; // [km] distance amplitudes are compared in it

// [rad] the size of a term A sin(phi0 + theta) of coordinate c (0 V, 1 U, 2 r) from its
// factors A sin phi0 and A cos phi0: |A|, the distance in units of distance_unit. The
// generator orders the terms by it and the evaluator cuts them by it, so both must
// compute it alike.
inline double amplitude(double fs, double fc, int c)
{
    return __builtin_sqrt(fs * fs + fc * fc) / (c == 2 ? distance_unit : 1.0);
}

// The terms of T^0 with one argument, grouped for the coordinates that have them: each
// group costs one angle sum for up to three terms.
struct Groups {
    int n;                             // number of groups
    int coordinates;                   // bit c set: each group has a term of coordinate c (0 V, 1 U, 2 r)
    const double (*factors)[2];        // per group, per coordinate in the set: A sin phi0, A cos phi0
    const unsigned short (*parts)[2];  // per group: the indices of its Delaunay and planetary part
    const unsigned short (*needed)[2]; // per group i: 1 + the largest part indices of groups 0 ... i
};

// The terms of one series, by decreasing amplitude.
struct Series {
    int n;                       // number of terms
    int coordinate;              // 0 longitude V, 1 latitude U, 2 distance r
    int power;                   // the power of T multiplying the series
    const double (*factors)[2];  // per term: A sin phi0, A cos phi0 [rad or km per century^power]
    const unsigned short (*parts)[2];  // per term: the indices of its Delaunay and planetary part
    const unsigned short (*needed)[2]; // per term i: 1 + the largest part indices of terms 0 ... i
};

// The constants of one fit of the theory.
struct Fit {
    // [rad per century^k] the coefficients of T^k, as double-double {hi, lo}, of the 13
    // fundamental arguments and, last, of the mean longitude W1.
    const double (*argument)[polynomial_terms][2];
    Groups groups[group_lists];    // by decreasing amplitude of their largest term
    Series series[power_series];   // by decreasing amplitude
};

struct Tables {
    int delaunay_parts;               // distinct Delaunay parts, padded to a multiple of 4
    int planet_parts;                 // distinct planetary parts, padded to a multiple of 4
    const double* delaunay_multiplier; // [delaunay_count][delaunay_parts], one row an argument
    const double* planet_multiplier;   // [planet_count][planet_parts]
    double distance_scale;            // ra0: the ratio of the distance scales of the fits
    double P[6], Q[6];                // the ecliptic's rotation to J2000: coefficients of T^0..5
    Fit fit[2];                       // DE405/DE406, LLR
};

extern const Tables elpmpp02;

// The sums of a run of terms: sum A sin u and sum A cos u du/dT.
struct Sums {
    double sin_sum = 0;
    double rate_sum = 0;
};

// One set of kernels, built for one instruction set.
struct Kernels {
    // For the Delaunay parts 0 ... count - 1 (count a multiple of 4), with theta =
    // sum_j m[j] arg[j] [rad] and its rate theta' [rad/century] (m[j] the row j of the
    // multiplier table, of length stride): rows[i] = {cos theta, sin theta, -theta' sin
    // theta, theta' cos theta, 0, 0, -sin theta, cos theta}, entries 4 and 5 left as they
    // are (0).
    void (*delaunay_rows)(const double* multiplier, int stride, int count, const double* arg,
                          const double* arg_rate, double (*rows)[8]);
    // The same for the planetary parts: rows[i] = {cos theta, theta', -sin theta, sin theta}.
    void (*planet_rows)(const double* multiplier, int stride, int count, const double* arg, const double* arg_rate,
                        double (*rows)[4]);
    // The sums of n groups of 1, 2 or 3 coordinates from the rows of their parts, one
    // Sums per coordinate.
    void (*group_sums[3])(const double (*factors)[2], const unsigned short (*parts)[2], int n,
                          const double (*delaunay_rows)[8], const double (*planet_rows)[4], Sums* sums);
    // The sums of the n terms from the rows of their parts.
    Sums (*sum)(const double (*factors)[2], const unsigned short (*parts)[2], int n, const double (*delaunay_rows)[8],
                const double (*planet_rows)[4]);
};

extern const Kernels sse2_kernels;   // any x86-64
extern const Kernels avx2_kernels;   // with fused multiply-add; only where AVX2 and FMA are
extern const Kernels avx512_kernels; // the same with the parts' rows on eight lanes; only where AVX-512F is too

// The instruction set of the kernels, to be chosen by tests and benchmarks.
enum class Isa { sse2, avx2, avx512 };

// moon_elp at T + T_lo [Julian centuries of TDB from J2000] with fit 0 (DE405/DE406) or 1
// (LLR) on the given kernels; avx512 falls back to avx2 where the processor lacks
// AVX-512F, and avx2 to sse2 where it lacks AVX2 and FMA. T_lo carries what T rounded leaves of the time: the mean longitude moves 8400 rad a
// century, so T alone moves the Moon by 1e-12 of its distance a century from 2000.
void eval(double T, double xyz[6], int fit, double prec, Isa isa, double T_lo = 0);

} // namespace Astro::moon_detail
