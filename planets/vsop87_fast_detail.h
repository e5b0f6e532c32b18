// The shared-frequency tables of the eight VSOP87B records and the vector kernels that
// sum them. Internal to the planets library.
//
// cos(B + C T) = cos B cos CT - sin B sin CT: with A cos B and A sin B as static data,
// the sine and cosine are needed once per distinct frequency C instead of once per term.
#pragma once

// Only declarations: the kernel units, built for other instruction sets, include this
// and must not pick up inline code from other headers.
namespace Astro {
struct vsop87;
}

namespace Astro::vsop87_fast {

constexpr int max_blocks = 18;          // blocks of the largest record
constexpr int max_frequencies = 1664;   // distinct frequencies of the largest record, padded
static_assert(max_frequencies <= 65536, "indices of 16 bits");

// The extra tables of one generated record, term for term beside its arrays.
struct Shared_tables {
    const vsop87* record;        // the record they belong to
    int frequencies;             // number of entries of frequency, a multiple of 4
    const double* frequency;     // [rad/millennium] the distinct C, in order of first use, padded with 0
    const double (*terms)[2];    // per term in table order, all blocks in a row: A cos B, A sin B
    const unsigned short* index; // per term: the index of its C in frequency
    const double* running_min;   // per term: min |A| of its block up to it, never increasing
};

extern const Shared_tables MERCURY_SHARED;
extern const Shared_tables VENUS_SHARED;
extern const Shared_tables EARTH_SHARED;
extern const Shared_tables MARS_SHARED;
extern const Shared_tables JUPITER_SHARED;
extern const Shared_tables SATURN_SHARED;
extern const Shared_tables URANUS_SHARED;
extern const Shared_tables NEPTUNE_SHARED;

// The sums of a run of terms: sum(A cos u) and sum(A C sin u), u = B + C T.
struct Sums {
    double cos_sum = 0;
    double sin_sum = 0;
};

// One set of kernels, built for one instruction set.
struct Kernels {
    // table[f] = {cos x, -sin x, C sin x, C cos x} with x = C (T_hi + T_lo), C = frequency[f],
    // f < count.
    void (*frequency_trig)(const double* frequency, int count, double T_hi, double T_lo, double (*table)[4]);
    // The sums of the n terms, with the sines and cosines from frequency_trig.
    Sums (*sum_shared)(const double (*terms)[2], const unsigned short* index, int n, const double (*table)[4]);
    // The same sums, with a sine and cosine of its own for each term.
    Sums (*sum_per_term)(const double (*terms)[2], const unsigned short* index, int n, const double* frequency,
                         double T_hi, double T_lo);
};

extern const Kernels sse2_kernels;   // two lanes, any x86-64
extern const Kernels avx2_kernels;   // four lanes with fused multiply-add; only where AVX2 and FMA are

} // namespace Astro::vsop87_fast
