// The tables of the Moon's series and the vector kernels that sum them. Internal to the
// planets library.
//
// Every term is A sin(phi0 + theta) with theta = sum_k i_k arg_k over 13 fundamental
// arguments. theta splits into a Delaunay part (D, F, l, l', zeta) and a planetary part
// (Me ... Ne); the distinct parts are far fewer than the terms, so their sines and
// cosines are computed once a date, joined by the angle-sum formulas into one entry per
// distinct whole combination, and each term costs one multiply-add on four lanes.
#pragma once

#include <nuk/export.h>

// Only declarations: the kernel units, built for other instruction sets, include this.
namespace Astro::moon_detail {

constexpr int series_count = 14;    // main problem V, U, r; perturbations V T^0..3, U T^0..2, r T^0..3
constexpr int argument_count = 13;  // D, F, l, l', Me, Ve, EM, Ma, Ju, Sa, Ur, Ne, zeta
constexpr int delaunay_count = 5;   // the Delaunay part: D, F, l, l', zeta
constexpr int planet_count = 8;     // the planetary part: Me ... Ne
constexpr int polynomial_terms = 5; // the arguments are polynomials of degree 4 in T
constexpr double distance_unit = 384747.961370173; // [km] distance amplitudes are compared in it

// The terms of one series, by decreasing amplitude.
struct Series {
    int n;                       // number of terms
    int coordinate;              // 0 longitude V, 1 latitude U, 2 distance r
    int power;                   // the power of T multiplying the series
    const double (*factors)[2];  // per term: A sin phi0, A cos phi0 [rad or km per century^power]
    const int* combination;      // per term: the index of its whole combination
    const int* needed;           // per term i: 1 + the largest combination index of terms 0 ... i
};

// The constants of one fit of the theory.
struct Fit {
    // [rad per century^k] the coefficients of T^k, as double-double {hi, lo}, of the 13
    // fundamental arguments and, last, of the mean longitude W1.
    const double (*argument)[polynomial_terms][2];
    Series series[series_count];
};

struct Tables {
    int delaunay_parts;               // distinct Delaunay parts, padded to a multiple of 4
    int planet_parts;                 // distinct planetary parts, padded to a multiple of 4
    int combinations;                 // distinct whole combinations
    const double* delaunay_multiplier; // [delaunay_count][delaunay_parts], one row an argument
    const double* planet_multiplier;   // [planet_count][planet_parts]
    const int (*combination)[2];      // per combination: its Delaunay and planetary part
    const int (*parts_needed)[2];     // per combination c: 1 + the largest part indices of 0 ... c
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
    // For the parts 0 ... count - 1 (count a multiple of 4) of a multiplier table with
    // `arguments` rows of length stride: theta = sum_j m[j] arg[j] [rad] and its rate
    // [rad/century]. rows[i] = {cos theta, sin theta, -sin theta, cos theta}.
    void (*parts)(const double* multiplier, int arguments, int stride, int count, const double* arg,
                  const double* arg_rate, double (*rows)[4], double* rate);
    // entries[c] = {cos u, sin u, -u' sin u, u' cos u} of the combinations c < count from
    // the rows of their parts.
    void (*entries)(const int (*combination)[2], int count, const double (*delaunay_rows)[4],
                    const double* delaunay_rate, const double (*planet_rows)[4], const double* planet_rate,
                    double (*entries)[4]);
    // The sums of the n terms.
    Sums (*sum)(const double (*factors)[2], const int* combination, int n, const double (*entries)[4]);
};

extern const Kernels sse2_kernels;   // any x86-64
extern const Kernels avx2_kernels;   // with fused multiply-add; only where AVX2 and FMA are

// The instruction set of the kernels, to be chosen by tests and benchmarks.
enum class Isa { sse2, avx2 };

// moon_elp at T [Julian centuries of TDB from J2000] with fit 0 (DE405/DE406) or 1 (LLR)
// on the given kernels; avx2 falls back to sse2 where the processor lacks AVX2 and FMA.
ASTRO_API void eval(double T, double xyz[6], int fit, double prec, Isa isa);

} // namespace Astro::moon_detail
