// The sine and cosine of the series phases: argument reduction and polynomials, shared
// by the scalar evaluator and the vector kernels so that every path computes the same
// function. Internal to the planets library.
//
// x is brought to r in [-pi/4, pi/4] by n quarter turns, with pi/2 in three parts of which
// n times the first two is exact for |x| < 2^20 pi/2, and r goes into the Taylor series
// up to r^17 and r^18, whose remainders stay below 1e-19. The result is within 2 ulp of
// the true sine and cosine. Larger |x| (only for dates many millennia away) goes to the
// library functions.
//
// Everything here is static: each unit gets its own copy, so a kernel unit built for
// AVX2 never lends its code to a unit built for the baseline instruction set.
#pragma once

namespace Astro::vsop87_trig {

constexpr double limit = 1.0e6;                     // [rad] beyond it: the library functions
constexpr double two_over_pi = 0.6366197723675814;
constexpr double pio2_1 = 0x1.921fb544p+0;          // first 33 bits of pi/2
constexpr double pio2_2 = 0x1.0b4611a6p-34;         // next 33 bits
constexpr double pio2_3 = 0x1.3198a2e037073p-69;    // the rest, rounded
constexpr double round_shift = 0x1.8p52;            // adding it rounds to an integer

// x (2/pi) rounded to an integer n and offset by round_shift: the low bits of the
// mantissa hold n mod 4. V is double or a vector of doubles.
template <class V>
static inline V shifted_quarter_turns(V x)
{
    return x * two_over_pi + round_shift;
}

// [rad] x less n quarter turns.
template <class V>
static inline V reduce(V x, V n)
{
    return ((x - n * pio2_1) - n * pio2_2) - n * pio2_3;
}

// c[0] + c[1] z + ... + c[7] z^7 as two Horner chains in z^2, which run side by side.
template <class V>
static inline V polynomial8(V z, const double (&c)[8])
{
    const V z2 = z * z;
    const V even = c[0] + z2 * (c[2] + z2 * (c[4] + z2 * c[6]));
    const V odd = c[1] + z2 * (c[3] + z2 * (c[5] + z2 * c[7]));
    return even + z * odd;
}

// sin r = r (1 - r^2/3! + r^4/5! - ... + r^16/17!) for |r| <= pi/4, r2 = r^2.
template <class V>
static inline V sin_poly(V r, V r2)
{
    static constexpr double c[8] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800,
                                    1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000};
    return r + r * r2 * polynomial8(r2, c);
}

// cos r = 1 - r^2/2! + r^4/4! - ... + r^18/18! for |r| <= pi/4, r2 = r^2.
template <class V>
static inline V cos_poly(V r2)
{
    static constexpr double c[8] = {1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600,
                                    -1.0 / 87178291200, 1.0 / 20922789888000, -1.0 / 6402373705728000};
    return 1.0 - r2 * 0.5 + r2 * r2 * polynomial8(r2, c);
}

// sin x and cos x lane by lane for vectors V of doubles (I: the same lanes of 64-bit
// integers), |x| < limit: the quarter turns n in the low bits of the shifted value choose
// sin r or cos r and the signs.
template <class V, class I>
static inline void sin_cos(V x, V& sin_x, V& cos_x)
{
    const V shifted = shifted_quarter_turns(x);
    const V r = reduce(x, shifted - round_shift);
    const V r2 = r * r;
    const V s = sin_poly(r, r2), c = cos_poly(r2);
    const I n = (I)shifted;
    const I odd = (n & 1) != 0;
    sin_x = (V)((I)(odd ? c : s) ^ ((n & 2) << 62));
    cos_x = (V)((I)(odd ? s : c) ^ (((n + 1) & 2) << 62));
}

} // namespace Astro::vsop87_trig
