#include <planets/vsop87.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

constexpr double a1000 = 365250.0;            // [d] one Julian millennium
constexpr double two_pi = 6.283185307179586;

// [AU] mean distances: Mercury (1) to Neptune (8) between two outside entries.
const double a0[10] = {0.01, 0.3871, 0.7233, 1.0, 1.5237, 5.2026, 9.5547, 19.2181, 30.1096, 1.0};

// [AU] the mean distance of a record's body: a0[planet + 1]; unknown numbers take 1 AU.
double mean_distance(int planet)
{
    return planet >= -1 && planet <= 8 ? a0[planet + 1] : 1.0;
}

// The output slot whose blocks are in AU rather than radians, so that their threshold
// is scaled by the mean distance: the semi-major axis of the elliptic elements (version
// 0) and the radius vector of the spherical versions (2 and 4). In the rectangular
// versions every slot is a distance. -1 stands for every slot.
int distance_slot(int version)
{
    if (version == 0) return 0;
    if (version == 2 || version == 4) return 2;
    return -1;
}

// The output slot that holds an angle to bring into [0, 2pi), or -1 for none.
int angle_slot(int version)
{
    if (version == 0) return 1;
    if (version == 2 || version == 4) return 0;
    return -1;
}

// sin u and cos u of one term, within an ulp or two of the library functions but without
// a call: u is brought to r in [-pi/4, pi/4] by n quarter turns, with pi/2 in three parts
// of which n times the first two is exact for |u| < 2^20 pi/2, and r goes into the Taylor
// series up to r^17 and r^18, whose remainders stay below 1e-19. Larger |u| (only for
// dates many millennia away) goes to the library.
struct Sin_cos {
    double sin;
    double cos;
};

Sin_cos sin_cos(double u)
{
    constexpr double limit = 1.0e6;
    if (!(std::fabs(u) < limit)) return {std::sin(u), std::cos(u)};

    constexpr double two_over_pi = 0.6366197723675814;
    constexpr double pio2_1 = 0x1.921fb544p+0;          // first 33 bits of pi/2
    constexpr double pio2_2 = 0x1.0b4611a6p-34;         // next 33 bits
    constexpr double pio2_3 = 0x1.3198a2e037073p-69;    // the rest, rounded
    constexpr double round_shift = 0x1.8p52;            // adding it rounds to an integer
    const double n = (u * two_over_pi + round_shift) - round_shift;
    const double r = ((u - n * pio2_1) - n * pio2_2) - n * pio2_3;

    const double r2 = r * r;
    // sin r = r (1 - r^2/3! + r^4/5! - ...), cos r = 1 - r^2/2! + r^4/4! - ...
    const double s = r + r * r2 *
        (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800
        + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000 + r2 * (1.0 / 355687428096000
        + r2 * (-1.0 / 121645100408832000)))))))));
    const double c = 1.0 - r2 * 0.5 + r2 * r2 *
        (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600
        + r2 * (-1.0 / 87178291200 + r2 * (1.0 / 20922789888000 + r2 * (-1.0 / 6402373705728000
        + r2 * (1.0 / 2432902008176640000)))))))));

    switch (static_cast<long long>(n) & 3) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

// The sums of a run of terms: the series sum(A cos u) and, when rates are asked for,
// sum(A C sin u), with u = B + C T.
struct Block_sums {
    double cos_sum = 0;
    double sin_sum = 0;
};

// Adds the terms [term, end) to s up to the first one below the threshold p; false if
// it stopped there. rates is a template argument so that each loop holds only the calls
// it needs. This is the plain path; a vectorised one can stand beside it with the same
// contract.
template <bool rates>
bool add_terms(const double (*term)[3], const double (*const end)[3], double T, double p, Block_sums& s)
{
    for (; term != end; ++term) {
        const double A = (*term)[0], B = (*term)[1], C = (*term)[2];
        if (std::fabs(A) < p) return false; // later terms are not looked at, even larger ones
        const Sin_cos sc = sin_cos(B + C * T);
        s.cos_sum += A * sc.cos;
        if (rates) s.sin_sum += A * C * sc.sin;
    }
    return true;
}

// The sums of one block, kept apart from the running coordinate, which already holds
// the other blocks. The first term of a long block is mostly its constant or secular
// term, far above the rest, so the rest are summed apart from it too: added one by one
// to it they would lose their last digits (1e-10 rad for Mercury at |T| = 4).
template <bool rates>
Block_sums sum_block(const vsop87::Terms& Td, double T, double p)
{
    Block_sums head, rest;
    if (Td.n > 0 && add_terms<rates>(Td.data, Td.data + 1, T, p, head))
        add_terms<rates>(Td.data + 1, Td.data + Td.n, T, p, rest);
    return {head.cos_sum + rest.cos_sum, head.sin_sum + rest.sin_sum};
}

// [rad] x brought into [0, 2pi).
double reduce_angle(double x)
{
    x = std::fmod(x, two_pi);
    if (x < 0) {
        x += two_pi;
        if (x >= two_pi) x = 0; // a tiny negative remainder rounds up to 2pi
    }
    return x;
}

} // namespace

void vsop87::eval(const Date& D, double* r, double prec) const
{
    double ct[8];
    double* t = ct + 1; // t[-1] = 0 makes the rate of the power-0 blocks come out right
    t[-1] = 0;
    t[0] = 1;
    t[1] = D.J2000() / a1000;
    for (int i = 2; i <= 6; ++i) t[i] = t[1] * t[i - 1];

    std::fill(r, r + 6, 0.0);
    if (!(prec >= 0 && prec <= 0.01)) return; // also refuses NaN
    const double q = std::max(3.0, -std::log10(prec + 1e-50));

    const bool rates = version != 0;
    const int k = angle_slot(version);
    const int scaled = distance_slot(version);
    const double distance = mean_distance(planet);

    for (int j = 0; j < n; ++j) {
        const Terms& Td = *T[j];
        const int it = Td.Tpow;
        const int ic = Td.variable;
        double p = prec / 10 / (q - 2) / (std::fabs(t[it]) + it * std::fabs(t[it - 1]) * 1e-4 + 1e-50);
        if (scaled < 0 || scaled == ic) p *= distance;

        const Block_sums s = rates ? sum_block<true>(Td, t[1], p) : sum_block<false>(Td, t[1], p);
        r[ic] += s.cos_sum * t[it];
        if (rates) r[ic + 3] += it * t[it - 1] * s.cos_sum - t[it] * s.sin_sum;
    }

    if (rates)
        for (int i = 3; i < 6; ++i) r[i] /= a1000;
    if (k >= 0) r[k] = reduce_angle(r[k]);
}

} // namespace Astro
