// Double-double arithmetic: a value as an unevaluated sum hi + lo of two doubles, good to
// about 106 bits. The Moon's evaluator keeps its fundamental arguments in it, and the
// table generator and the accuracy test compute with it. Internal to the planets library.
//
// The products use fused multiply-add through std::fma, which is exact on every
// processor (in hardware or in the library), so the results do not depend on the build.
#pragma once

#include <cmath>

namespace Astro::dd {

struct Real {
    double hi = 0;
    double lo = 0;
};

// a + b exactly, as a sum and its rounding error.
inline Real two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b for |a| >= |b| (or a = 0), exactly.
inline Real fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a b exactly.
inline Real two_prod(double a, double b)
{
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

inline Real operator+(Real a, Real b)
{
    const Real s = two_sum(a.hi, b.hi);
    const Real t = two_sum(a.lo, b.lo);
    Real u = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(u.hi, u.lo + t.lo);
}

inline Real operator-(Real a) { return {-a.hi, -a.lo}; }
inline Real operator-(Real a, Real b) { return a + -b; }

inline Real operator*(Real a, Real b)
{
    const Real p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Real operator*(Real a, double b)
{
    const Real p = two_prod(a.hi, b);
    return fast_two_sum(p.hi, p.lo + a.lo * b);
}

inline Real operator/(Real a, Real b)
{
    const double q1 = a.hi / b.hi;
    const Real r1 = a - b * q1;
    const double q2 = r1.hi / b.hi;
    const Real r2 = r1 - b * q2;
    const double q3 = r2.hi / b.hi;
    return fast_two_sum(q1, q2) + Real{q3, 0};
}

inline Real operator/(Real a, double b)
{
    const double q1 = a.hi / b;
    const Real p = two_prod(q1, b);
    const double q2 = ((a.hi - p.hi) - p.lo + a.lo) / b;
    return fast_two_sum(q1, q2);
}

inline Real real(double x) { return {x, 0}; }

constexpr Real pi = {3.141592653589793116, 1.2246467991473532072e-16};
constexpr Real two_pi = {6.283185307179586232, 2.4492935982947064144e-16};
constexpr Real half_pi = {1.5707963267948965580, 6.1232339957367660359e-17};

// x less the nearest whole number of turns: in [-pi, pi] [rad].
inline Real reduce_turns(Real x)
{
    const double k = std::nearbyint(x.hi / two_pi.hi);
    return x - two_pi * k;
}

// sin and cos of x [rad], good to about 1e-28 for |x| below 1e4 (the error of the
// reduction grows with |x|).
struct Sin_cos {
    Real sin, cos;
};

inline Sin_cos sin_cos(Real x)
{
    const double k = std::nearbyint(x.hi / half_pi.hi);
    const Real r = x - half_pi * k; // |r| <= pi/4
    const Real r2 = r * r;
    // Taylor series, nested from the smallest term: r^25/25! < 2e-28 for |r| <= pi/4.
    // sin r = r (1 - u_3), u_n = r^2 / (n (n - 1)) (1 - u_(n+2)); cos r likewise.
    Real u = real(0), v = real(0);
    for (int n = 25; n >= 3; n -= 2) u = (real(1) - u) * r2 / (double(n) * (n - 1));
    for (int n = 26; n >= 2; n -= 2) v = (real(1) - v) * r2 / (double(n) * (n - 1));
    const Real s = r * (real(1) - u), c = real(1) - v;
    switch (static_cast<long long>(k) & 3) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

} // namespace Astro::dd
