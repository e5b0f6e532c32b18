#include <planets/moon.h>

#include <planets/double_double_detail.h>
#include <planets/moon_detail.h>
#include <planets/vsop87_detail.h>

#include <nuk/math.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Astro {

namespace {

using namespace moon_detail;

constexpr double j2000 = 2451545.0;       // [JD] J2000.0
constexpr double century = 36525.0;       // [d] one Julian century
constexpr double au = 149597870.7;        // [km] the astronomical unit
constexpr double max_prec = 0.01;         // the largest prec taken
constexpr double span_centuries = 200;    // [Julian centuries] the dates evaluated, from J2000
using nuk::two_pi;

bool has_avx512()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return vsop87_detail::has_avx2() && __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

const Kernels& kernels(Isa isa)
{
    static const bool avx2 = vsop87_detail::has_avx2(), avx512 = has_avx512();
    if (isa == Isa::avx512 && avx512) return avx512_kernels;
    return isa != Isa::sse2 && avx2 ? avx2_kernels : sse2_kernels;
}

// Room for the rows of the parts: 240 kB, too much for the stack of every thread, so
// each thread keeps its own, made on its first date (all 0). A row of a Delaunay part is
// one cache line, that of a planetary part half of one.
struct Workspace {
    std::vector<double> space;
    double (*delaunay_rows)[8];
    double (*planet_rows)[4];

    explicit Workspace(const Tables& t) : space(8 * static_cast<std::size_t>(t.delaunay_parts + 1) + 4 * t.planet_parts)
    {
        double* first = space.data();
        while (reinterpret_cast<std::uintptr_t>(first) % 64 != 0) ++first;
        delaunay_rows = reinterpret_cast<double(*)[8]>(first);
        planet_rows = reinterpret_cast<double(*)[4]>(first + 8 * t.delaunay_parts);
    }
};

int coordinate_count(int set) { return (set & 1) + (set >> 1 & 1) + (set >> 2 & 1); }

// [rad] the size of group i: that of its largest term.
double group_amplitude(const Groups& g, int i, int coordinates)
{
    double size = 0;
    const double(*f)[2] = g.factors + i * coordinates;
    for (int c = 0; c < 3; ++c)
        if (g.coordinates & 1 << c) {
            size = std::max(size, amplitude((*f)[0], (*f)[1], c));
            ++f;
        }
    return size;
}

// The sizes of the groups and terms of one fit, list by list, as the cut compares them
// with prec: made on the fit's first cut above 0, 200 kB, so that a search reads one
// double a step.
struct Sizes {
    std::vector<double> groups[group_lists], series[power_series];

    explicit Sizes(const Fit& fit)
    {
        for (int l = 0; l < group_lists; ++l) {
            const Groups& g = fit.groups[l];
            const int coordinates = coordinate_count(g.coordinates);
            for (int i = 0; i < g.n; ++i) groups[l].push_back(group_amplitude(g, i, coordinates));
        }
        for (int s = 0; s < power_series; ++s) {
            const Series& terms = fit.series[s];
            for (int i = 0; i < terms.n; ++i)
                series[s].push_back(amplitude(terms.factors[i][0], terms.factors[i][1], terms.coordinate));
        }
    }
};

const Sizes& sizes_of(int fit_index)
{
    if (fit_index == 0) {
        static const Sizes de405(elpmpp02.fit[0]);
        return de405;
    }
    static const Sizes llr(elpmpp02.fit[1]);
    return llr;
}

// The number of leading entries whose size reaches p > 0: the sizes go down, so by binary
// search, and none where p is at or below the last. The halving steps choose without a
// branch, which the processor could not foretell.
int kept(const std::vector<double>& size, double p)
{
    const int n = static_cast<int>(size.size());
    if (n == 0 || size.back() >= p) return n;
    // The entries before first reach p; the first below p is among the `left` from first
    // on, the last entry being one.
    const double* first = size.data();
    for (int left = n; left > 1;) {
        const int half = left / 2;
        first = first[half - 1] >= p ? first + half : first;
        left -= half;
    }
    return static_cast<int>(first - size.data());
}

int whole_vectors(int n) { return (n + 3) / 4 * 4; }

// The entries kept of each list at one threshold and growth of the powers of T, and the
// parts they need (whole vectors of them).
struct Cut {
    int fit = -1;   // none yet
    double prec = 0, grown = 0;
    int kept[std::max(group_lists, power_series)] = {};
    int delaunay_parts = 0, planet_parts = 0;

    bool holds(int f, double p, double g) const { return fit == f && prec == p && grown == g; }
    void reset(int f, double p, double g)
    {
        fit = f, prec = p, grown = g;
        delaunay_parts = planet_parts = 0;
    }
    // Takes in the parts needed by the first n entries of a list.
    void need(const unsigned short (*needed)[2], int n)
    {
        if (n == 0) return;
        delaunay_parts = std::max(delaunay_parts, whole_vectors(needed[n - 1][0]));
        planet_parts = std::max(planet_parts, whole_vectors(needed[n - 1][1]));
    }
};

Isa best_isa()
{
    static const Isa best = has_avx512() ? Isa::avx512 : vsop87_detail::has_avx2() ? Isa::avx2 : Isa::sse2;
    return best;
}

} // namespace

void moon_detail::eval(double T, double xyz[6], int fit_index, double prec, Isa isa, double T_lo)
{
    if (!(std::fabs(T + T_lo) <= span_centuries) || !(prec >= 0 && prec <= max_prec) ||
        (fit_index != 0 && fit_index != 1)) {
        std::fill(xyz, xyz + 6, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const Tables& t = elpmpp02;
    const Fit& fit = t.fit[fit_index];
    const Kernels& k = kernels(isa);

    // The fundamental arguments [rad], reduced to [-pi, pi] in double-double, and their
    // rates [rad/century]; the last is the mean longitude W1.
    double arg[argument_count + 1], arg_rate[argument_count + 1], W1_lo = 0;
    const dd::Real time = {T, T_lo};
    for (int j = 0; j <= argument_count; ++j) {
        const double(*c)[2] = fit.argument[j];
        dd::Real a = {c[polynomial_terms - 1][0], c[polynomial_terms - 1][1]};
        double rate = 0;
        for (int i = polynomial_terms - 2; i >= 0; --i) {
            rate = rate * T + (i + 1) * c[i + 1][0];
            a = a * time + dd::Real{c[i][0], c[i][1]};
        }
        a = dd::reduce_turns(a);
        arg[j] = a.hi;
        arg_rate[j] = rate;
        if (j == argument_count) W1_lo = a.lo;
    }
    const double delaunay_arg[delaunay_count] = {arg[0], arg[1], arg[2], arg[3], arg[12]};
    const double delaunay_arg_rate[delaunay_count] = {arg_rate[0], arg_rate[1], arg_rate[2], arg_rate[3],
                                                      arg_rate[12]};

    // The groups and terms kept, and the parts they need. The groups' cut depends on prec
    // alone, that of the series on prec over the date's growth of their powers of T (1 within
    // a century of 2000): each thread keeps its last cut of both, so that a run of dates at
    // one prec searches once.
    thread_local Cut group_cut, series_cut;
    const double grown = std::max(1.0, std::fabs(T));
    if (!group_cut.holds(fit_index, prec, 1)) {
        group_cut.reset(fit_index, prec, 1);
        for (int l = 0; l < group_lists; ++l) {
            group_cut.kept[l] = prec == 0 ? fit.groups[l].n : kept(sizes_of(fit_index).groups[l], prec);
            group_cut.need(fit.groups[l].needed, group_cut.kept[l]);
        }
    }
    if (!series_cut.holds(fit_index, prec, grown)) {
        series_cut.reset(fit_index, prec, grown);
        for (int s = 0; s < power_series; ++s) {
            const Series& series = fit.series[s];
            const double p = grown == 1 ? prec : prec / std::pow(grown, series.power);
            series_cut.kept[s] = prec == 0 ? series.n : kept(sizes_of(fit_index).series[s], p);
            series_cut.need(series.needed, series_cut.kept[s]);
        }
    }
    const int* const kept_groups = group_cut.kept;
    const int* const kept_terms = series_cut.kept;
    const int delaunay_parts = std::max(group_cut.delaunay_parts, series_cut.delaunay_parts);
    const int planet_parts = std::max(group_cut.planet_parts, series_cut.planet_parts);

    thread_local const Workspace w(t);
    k.delaunay_rows(t.delaunay_multiplier, t.delaunay_parts, delaunay_parts, delaunay_arg, delaunay_arg_rate,
                    w.delaunay_rows);
    k.planet_rows(t.planet_multiplier, t.planet_parts, planet_parts, arg + 4, arg_rate + 4, w.planet_rows);

    // The sums of the coordinates and their rates [per century]. The first group of a list
    // is summed apart: in the distance it holds the constant 385000 km, which would take
    // the last digits of the others.
    double sum[3] = {}, rate[3] = {};
    for (int l = 0; l < group_lists; ++l) {
        if (kept_groups[l] == 0) continue;
        const Groups& g = fit.groups[l];
        const int coordinates = coordinate_count(g.coordinates);
        for (const int part : {0, 1}) {
            const int first = part, n = part == 0 ? 1 : kept_groups[l] - 1;
            Sums sums[3];
            k.group_sums[coordinates - 1](g.factors + first * coordinates, g.parts + first, n, w.delaunay_rows,
                                          w.planet_rows, sums);
            for (int c = 0, j = 0; c < 3; ++c)
                if (g.coordinates & 1 << c) {
                    sum[c] += sums[j].sin_sum;
                    rate[c] += sums[j++].rate_sum;
                }
        }
    }
    for (int s = 0; s < power_series; ++s) {
        const Series& series = fit.series[s];
        const Sums sums = k.sum(series.factors, series.parts, kept_terms[s], w.delaunay_rows, w.planet_rows);
        const int n = series.power;
        const double Tn = std::pow(T, n), dTn = n * std::pow(T, n - 1);
        sum[series.coordinate] += Tn * sums.sin_sum;
        rate[series.coordinate] += dTn * sums.sin_sum + Tn * sums.rate_sum;
    }

    // Longitude V, latitude U [rad] and distance r [km] on the ecliptic of date.
    const double V = arg[argument_count] + (W1_lo + sum[0]), dV = arg_rate[argument_count] + rate[0];
    const double U = sum[1], dU = rate[1];
    const double r = t.distance_scale * sum[2], dr = t.distance_scale * rate[2];
    const double cV = std::cos(V), sV = std::sin(V), cU = std::cos(U), sU = std::sin(U);
    const double x[3] = {r * cV * cU, r * sV * cU, r * sU};
    const double dx[3] = {dr * cV * cU - r * sV * cU * dV - r * cV * sU * dU,
                          dr * sV * cU + r * cV * cU * dV - r * sV * sU * dU, dr * sU + r * cU * dU};

    // The rotation to the ecliptic of J2000 and its rate.
    double P = 0, Q = 0, dP = 0, dQ = 0;
    for (int i = 5; i >= 1; --i) {
        P = (P + t.P[i]) * T;
        Q = (Q + t.Q[i]) * T;
        dP = dP * T + i * t.P[i];
        dQ = dQ * T + i * t.Q[i];
    }
    const double s = std::sqrt(1 - P * P - Q * Q), ds = -(P * dP + Q * dQ) / s;
    const double m[3][3] = {{1 - 2 * P * P, 2 * P * Q, 2 * P * s},
                            {2 * P * Q, 1 - 2 * Q * Q, -2 * Q * s},
                            {-2 * P * s, 2 * Q * s, 1 - 2 * P * P - 2 * Q * Q}};
    const double dm[3][3] = {{-4 * P * dP, 2 * (dP * Q + P * dQ), 2 * (dP * s + P * ds)},
                             {2 * (dP * Q + P * dQ), -4 * Q * dQ, -2 * (dQ * s + Q * ds)},
                             {-2 * (dP * s + P * ds), 2 * (dQ * s + Q * ds), -4 * (P * dP + Q * dQ)}};
    for (int i = 0; i < 3; ++i) {
        xyz[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
        xyz[i + 3] = (dm[i][0] * x[0] + dm[i][1] * x[1] + dm[i][2] * x[2] + m[i][0] * dx[0] + m[i][1] * dx[1] +
                      m[i][2] * dx[2]) /
                     century;
    }
}

void moon_elp(double jd_tdb, double xyz[6], elp_fit fit, double prec)
{
    const int index = fit == elp_fit::de405 ? 0 : fit == elp_fit::llr ? 1 : -1;
    moon_detail::eval((jd_tdb - j2000) / century, xyz, index, prec, best_isa());
}

geo_spherical MOON2000(const Date& tdb, double prec)
{
    double xyz[6];
    moon_detail::eval(tdb.J2000() / century, xyz, 0, prec, best_isa());
    double longitude = std::atan2(xyz[1], xyz[0]);
    if (longitude < 0) {
        longitude += two_pi;
        if (longitude >= two_pi) longitude = 0; // a tiny negative angle rounds up to 2pi
    }
    const double latitude = std::atan2(xyz[2], std::hypot(xyz[0], xyz[1]));
    const double distance = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]) / au;
    return geo_spherical(distance, longitude, latitude);
}

} // namespace Astro
