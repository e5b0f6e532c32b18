// Speed of the Moon's evaluator against a plain loop over the same terms.
//
// Times moon_elp (position and velocity) at prec 0 and at coarser thresholds, the kernels
// of each instruction set, and the yardstick: a loop in this file that builds each term's
// phase from its 13 multipliers and sums A sin(phase) with one sin of the system library
// (position only). At the end it prints the ratios to the yardstick.
#include <planets/moon.h>
#include <planets/moon_detail.h>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace detail = Astro::moon_detail;

const double precisions[] = {0, 1e-13, 1e-12, 5e-12, Astro::moon_place_prec, 2e-11, 1e-10, 1e-8, 1e-6};
constexpr int precision_count = sizeof precisions / sizeof precisions[0];
const double bench_jd = 2460310.5; // 2024 January 1, TDB: far enough from J2000 that every power of T counts

std::string prec_label(double prec)
{
    char label[32];
    std::snprintf(label, sizeof label, "prec %g%s", prec, prec == Astro::moon_place_prec ? " (places)" : "");
    return label;
}

// One term as a plain evaluator keeps it.
struct Plain_term {
    double A, phi0;          // amplitude, phase [rad]
    double m[13];            // multipliers of D, F, l, l', Me, Ve, EM, Ma, Ju, Sa, Ur, Ne, zeta
    int coordinate, power;
};

// The DE405 terms, taken apart from the evaluator's tables once.
const std::vector<Plain_term>& plain_terms()
{
    static const std::vector<Plain_term> terms = [] {
        const detail::Tables& t = detail::elpmpp02;
        std::vector<Plain_term> all;
        auto add = [&](const double* f, const unsigned short* parts, int coordinate, int power) {
            Plain_term term;
            term.A = std::hypot(f[0], f[1]);
            term.phi0 = std::atan2(f[0], f[1]);
            const int d = parts[0], p = parts[1];
            const int delaunay_slot[5] = {0, 1, 2, 3, 12};
            for (int j = 0; j < 5; ++j) term.m[delaunay_slot[j]] = t.delaunay_multiplier[j * t.delaunay_parts + d];
            for (int j = 0; j < 8; ++j) term.m[4 + j] = t.planet_multiplier[j * t.planet_parts + p];
            term.coordinate = coordinate;
            term.power = power;
            all.push_back(term);
        };
        const detail::Fit& fit = t.fit[0];
        for (const detail::Groups& g : fit.groups) {
            int coordinates[3], k = 0;
            for (int c = 0; c < 3; ++c)
                if (g.coordinates & 1 << c) coordinates[k++] = c;
            for (int i = 0; i < g.n; ++i)
                for (int j = 0; j < k; ++j) add(g.factors[i * k + j], g.parts[i], coordinates[j], 0);
        }
        for (const detail::Series& s : fit.series)
            for (int i = 0; i < s.n; ++i) add(s.factors[i], s.parts[i], s.coordinate, s.power);
        return all;
    }();
    return terms;
}

void moon_elp(benchmark::State& state)
{
    const double prec = precisions[state.range(0)];
    double xyz[6];
    for (auto _ : state) {
        Astro::moon_elp(bench_jd, xyz, Astro::elp_fit::de405, prec);
        benchmark::DoNotOptimize(xyz);
        benchmark::ClobberMemory();
    }
    state.SetLabel(prec_label(prec));
}

// The kernels of one instruction set: kernels/0 SSE2, kernels/1 AVX2, kernels/2 AVX-512.
void kernels(benchmark::State& state)
{
    const detail::Isa isas[] = {detail::Isa::sse2, detail::Isa::avx2, detail::Isa::avx512};
    const char* const names[] = {"SSE2", "AVX2", "AVX-512"};
    const detail::Isa isa = isas[state.range(0)];
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if ((isa != detail::Isa::sse2 && !avx2) || (isa == detail::Isa::avx512 && !__builtin_cpu_supports("avx512f"))) {
        state.SkipWithError("the processor lacks the instruction set");
        return;
    }
    const double T = (bench_jd - 2451545.0) / 36525;
    double xyz[6];
    for (auto _ : state) {
        detail::eval(T, xyz, 0, 0, isa);
        benchmark::DoNotOptimize(xyz);
        benchmark::ClobberMemory();
    }
    state.SetLabel(names[state.range(0)]);
}

// The yardstick: every term, its phase from its multipliers and one sin, summed into the
// longitude, latitude and distance of date and turned into a rectangular position.
void plain_loop(benchmark::State& state)
{
    const std::vector<Plain_term>& terms = plain_terms();
    const double(*argument)[detail::polynomial_terms][2] = detail::elpmpp02.fit[0].argument;
    const double T = (bench_jd - 2451545.0) / 36525;
    for (auto _ : state) {
        double arg[14];
        for (int j = 0; j < 14; ++j) {
            arg[j] = 0;
            for (int k = detail::polynomial_terms - 1; k >= 0; --k) arg[j] = arg[j] * T + argument[j][k][0];
        }
        const double powers[4] = {1, T, T * T, T * T * T};
        double sum[3] = {0, 0, 0};
        for (const Plain_term& term : terms) {
            double phase = term.phi0;
            for (int j = 0; j < 13; ++j) phase += term.m[j] * arg[j];
            sum[term.coordinate] += term.A * std::sin(phase) * powers[term.power];
        }
        const double V = arg[13] + sum[0], U = sum[1], r = sum[2];
        double xyz[3] = {r * std::cos(V) * std::cos(U), r * std::sin(V) * std::cos(U), r * std::sin(U)};
        benchmark::DoNotOptimize(xyz);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(terms.size()) + " terms");
}

// [us] the shortest time of moon_elp at each prec, the precisions taken in turn over many
// rounds so that all see the same load of the machine. Run once, each call follows one at
// another prec, so the cut searches its tables every time: the worst case. Run twice, the
// second call is timed and reuses the thread's cut, as a run of dates at one prec does.
std::vector<double> paired_precision_times(double jd, int rounds, bool twice)
{
    using clock = std::chrono::steady_clock;
    double xyz[6];
    std::vector<double> best(precision_count, 1e300);
    for (int i = 0; i < rounds; ++i)
        for (int p = 0; p < precision_count; ++p) {
            if (twice) Astro::moon_elp(jd, xyz, Astro::elp_fit::de405, precisions[p]);
            const auto a = clock::now();
            Astro::moon_elp(jd, xyz, Astro::elp_fit::de405, precisions[p]);
            benchmark::DoNotOptimize(xyz);
            const auto b = clock::now();
            best[p] = std::min(best[p], std::chrono::duration<double, std::micro>(b - a).count());
        }
    return best;
}

// [us] the shortest time of the full sum on the kernels of each instruction set (SSE2,
// AVX2, AVX-512), taken in turn over many rounds as above.
std::vector<double> paired_kernel_times(int rounds)
{
    using clock = std::chrono::steady_clock;
    const detail::Isa isas[] = {detail::Isa::sse2, detail::Isa::avx2, detail::Isa::avx512};
    const double T = (bench_jd - 2451545.0) / 36525;
    double xyz[6];
    std::vector<double> best(3, 1e300);
    for (int i = 0; i < rounds; ++i)
        for (int k = 0; k < 3; ++k) {
            const auto a = clock::now();
            detail::eval(T, xyz, 0, 0, isas[k]);
            benchmark::DoNotOptimize(xyz);
            const auto b = clock::now();
            best[k] = std::min(best[k], std::chrono::duration<double, std::micro>(b - a).count());
        }
    return best;
}

} // namespace

BENCHMARK(moon_elp)->DenseRange(0, precision_count - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(kernels)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(plain_loop)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;

    const double yardstick = reporter.time("plain_loop");
    std::printf("\nThe Moon at one date, shortest of the repetitions, against the plain loop (one sin a term):\n");
    for (int i = 0; i < precision_count; ++i) {
        const std::string what = "moon_elp with velocity, " + prec_label(precisions[i]);
        print_ratio(what.c_str(), reporter.time("moon_elp/" + std::to_string(i)), yardstick);
    }
    print_ratio("SSE2 kernels, prec 0", reporter.time("kernels/0"), yardstick);
    print_ratio("AVX2 kernels, prec 0", reporter.time("kernels/1"), yardstick);
    print_ratio("AVX-512 kernels, prec 0", reporter.time("kernels/2"), yardstick);
    print_ratio("AVX-512 kernels against AVX2", reporter.time("kernels/2"), reporter.time("kernels/1"));

    // Where the processor lacks an instruction set its kernels fall back to the next below.
    const std::vector<double> by_isa = paired_kernel_times(2000);
    std::printf("\nThe kernels at prec 0 in turn over 2000 rounds (shortest of each), against AVX2:\n");
    print_ratio("SSE2", by_isa[0], by_isa[1]);
    print_ratio("AVX2", by_isa[1], by_isa[1]);
    if (__builtin_cpu_supports("avx512f")) print_ratio("AVX-512", by_isa[2], by_isa[1]);

    // Truncation must not cost time: every prec against prec 0.
    const struct {
        const char* name;
        double jd;
    } dates[] = {{"2024", bench_jd}, {"-1000", 1355817.5}};
    for (const auto& date : dates)
        for (const bool twice : {false, true}) {
            const std::vector<double> by_prec = paired_precision_times(date.jd, 2000, twice);
            std::printf("\nmoon_elp in %s at each prec against prec 0, in turn over 2000 rounds (shortest of each), "
                        "%s:\n",
                        date.name, twice ? "the cut reused" : "the cut searched each call");
            for (int i = 0; i < precision_count; ++i)
                print_ratio(prec_label(precisions[i]).c_str(), by_prec[i], by_prec[0]);
        }
    return 0;
}
