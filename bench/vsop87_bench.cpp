// Speed of the VSOP87B evaluator against a plain loop over the same terms, and of the
// Chebyshev ephemeris against the series.
//
// Reports each planet's eval at prec = 0, the eight planets together at prec = 0, 1e-10,
// 1e-8, 1e-6 and 1e-4, each evaluation path on its own (the plain scalar loop of the library,
// the vector kernels on SSE2 and AVX2 with a sine and cosine per term or per distinct
// frequency), the two kernels of eval alone (the sines of the frequencies, the sums of
// the terms), the yardstick: a loop in this file that sums every term with one cos and
// one sin of the system library, and the ephemeris for 100,000 dates within one year and
// within 200 years, fit included. At the end it prints every figure with its ratio, all
// from this one run.
#include <planets/ephemeris.h>
#include <planets/moon.h>
#include <planets/planets.h>
#include <planets/vsop87_detail.h>
#include <planets/vsop87_fast_detail.h>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Astro::vsop87_detail::Isa;
using Astro::vsop87_detail::Trig;

const Astro::vsop87* const records[8] = {
    &Astro::MERCURY_DATA_2, &Astro::VENUS_DATA_2,  &Astro::EARTH_DATA_2,  &Astro::MARS_DATA_2,
    &Astro::JUPITER_DATA_2, &Astro::SATURN_DATA_2, &Astro::URANUS_DATA_2, &Astro::NEPTUNE_DATA_2,
};

const double precisions[5] = {0, 1e-10, 1e-8, 1e-6, 1e-4};

struct Path {
    const char* name;
    Isa isa;
    Trig trig;
};

const Path paths[5] = {
    {"plain", Isa::plain, Trig::fewer},
    {"SSE2 per term", Isa::sse2, Trig::per_term},
    {"SSE2 shared frequencies", Isa::sse2, Trig::shared},
    {"AVX2 per term", Isa::avx2, Trig::per_term},
    {"AVX2 shared frequencies", Isa::avx2, Trig::shared},
};

// Far enough from J2000.0 that every power of T counts.
Astro::Date bench_date() { return Astro::Date(2024, Astro::Jan, 1.5); }

std::string prec_label(double prec)
{
    char label[32];
    std::snprintf(label, sizeof label, "prec %g", prec);
    return label;
}

void eval_planet(benchmark::State& state)
{
    const Astro::vsop87& record = *records[state.range(0)];
    const Astro::Date D = bench_date();
    double r[6];
    for (auto _ : state) {
        record.eval(D, r, 0);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetLabel(Astro::Planet_names[state.range(0)].en);
}

void eval_eight(benchmark::State& state)
{
    const double prec = precisions[state.range(0)];
    const Astro::Date D = bench_date();
    double r[6];
    for (auto _ : state) {
        for (const Astro::vsop87* record : records) {
            record->eval(D, r, prec);
            benchmark::DoNotOptimize(r);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(prec_label(prec));
}

// The eight planets on one path: path_eight/<path>/<prec>.
void path_eight(benchmark::State& state)
{
    const Path& path = paths[state.range(0)];
    const double prec = precisions[state.range(1)];
    if (path.isa == Isa::avx2 && !Astro::vsop87_detail::has_avx2()) {
        state.SkipWithError("no AVX2 and FMA on this processor");
        return;
    }
    const Astro::Date D = bench_date();
    double r[6];
    for (auto _ : state) {
        for (const Astro::vsop87* record : records) {
            Astro::vsop87_detail::eval(*record, D, r, prec, path.isa, path.trig);
            benchmark::DoNotOptimize(r);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(path.name) + ", " + prec_label(prec));
}

const Astro::vsop87_fast::Shared_tables* const shared[8] = {
    &Astro::vsop87_fast::MERCURY_SHARED, &Astro::vsop87_fast::VENUS_SHARED,  &Astro::vsop87_fast::EARTH_SHARED,
    &Astro::vsop87_fast::MARS_SHARED,    &Astro::vsop87_fast::JUPITER_SHARED, &Astro::vsop87_fast::SATURN_SHARED,
    &Astro::vsop87_fast::URANUS_SHARED,  &Astro::vsop87_fast::NEPTUNE_SHARED,
};

int term_count(const Astro::vsop87& record)
{
    int n = 0;
    for (int j = 0; j < record.n; ++j) n += record.T[j]->n;
    return n;
}

// The kernels of eval on their own, for the eight planets on AVX2 (SSE2 without it):
// kernel_eight/0 the sines and cosines of every distinct frequency, kernel_eight/1 the
// sums of every term from them.
void kernel_eight(benchmark::State& state)
{
    const Astro::vsop87_fast::Kernels& k =
        Astro::vsop87_detail::has_avx2() ? Astro::vsop87_fast::avx2_kernels : Astro::vsop87_fast::sse2_kernels;
    const double T = bench_date().J2000() / 365250;
    static double table[Astro::vsop87_fast::max_frequencies][4];
    for (const auto* t : shared) k.frequency_trig(t->frequency, t->frequencies, T, 0, table);
    for (auto _ : state) {
        for (const auto* t : shared) {
            if (state.range(0) == 0) {
                k.frequency_trig(t->frequency, t->frequencies, T, 0, table);
            } else {
                const Astro::vsop87_fast::Sums s = k.sum_shared(t->terms, t->index, term_count(*t->record), table);
                benchmark::DoNotOptimize(s);
            }
        }
        benchmark::ClobberMemory();
    }
}

// The yardstick: every term of the eight planets, one cos and one sin each, added to
// running sums of the coordinates and their rates.
void plain_sum(double T)
{
    for (const Astro::vsop87* record : records) {
        double r[6] = {0, 0, 0, 0, 0, 0};
        for (int j = 0; j < record->n; ++j) {
            const Astro::vsop87::Terms& block = *record->T[j];
            const double tp = std::pow(T, block.Tpow);
            const double dtp = block.Tpow == 0 ? 0 : block.Tpow * std::pow(T, block.Tpow - 1);
            for (int i = 0; i < block.n; ++i) {
                const double A = block.data[i][0], B = block.data[i][1], C = block.data[i][2];
                const double u = B + C * T;
                r[block.variable] += A * std::cos(u) * tp;
                r[block.variable + 3] += dtp * A * std::cos(u) - tp * A * C * std::sin(u);
            }
        }
        benchmark::DoNotOptimize(r);
    }
}

void plain_loop(benchmark::State& state)
{
    const double T = bench_date().J2000() / 365250;
    for (auto _ : state) {
        plain_sum(T);
        benchmark::ClobberMemory();
    }
}

// [us] the shortest times of eval for the eight planets and of the yardstick, measured
// in turn over many rounds, so that both see the same load of the machine: the ratio of
// separate benchmarks moves with the load between them. eval runs twice a round and the
// second is timed, so that it finds its tables in the caches as in a loop of its own.
struct Paired {
    double eval, yardstick;
};

Paired paired_times(int rounds)
{
    using clock = std::chrono::steady_clock;
    const Astro::Date D = bench_date();
    double r[6];
    auto eval_eight_once = [&] {
        for (const Astro::vsop87* record : records) {
            record->eval(D, r, 0);
            benchmark::DoNotOptimize(r);
        }
    };
    Paired best = {1e300, 1e300};
    for (int i = 0; i < rounds; ++i) {
        eval_eight_once();
        const auto a = clock::now();
        eval_eight_once();
        const auto b = clock::now();
        plain_sum(D.J2000() / 365250);
        const auto c = clock::now();
        best.eval = std::min(best.eval, std::chrono::duration<double, std::micro>(b - a).count());
        best.yardstick = std::min(best.yardstick, std::chrono::duration<double, std::micro>(c - b).count());
    }
    return best;
}

// [us] the shortest times of eval for the eight planets at each prec, measured in turn
// over many rounds as above: prec 0 and the others see the same load.
std::vector<double> paired_precision_times(int rounds)
{
    using clock = std::chrono::steady_clock;
    const Astro::Date D = bench_date();
    double r[6];
    std::vector<double> best(std::size(precisions), 1e300);
    for (int i = 0; i < rounds; ++i)
        for (std::size_t p = 0; p < best.size(); ++p) {
            for (const Astro::vsop87* record : records) record->eval(D, r, precisions[p]);
            const auto a = clock::now();
            for (const Astro::vsop87* record : records) {
                record->eval(D, r, precisions[p]);
                benchmark::DoNotOptimize(r);
            }
            const auto b = clock::now();
            best[p] = std::min(best[p], std::chrono::duration<double, std::micro>(b - a).count());
        }
    return best;
}

constexpr int ephemeris_dates = 100000;

// The eight planets at 100,000 dates spread evenly over a span from 2024 January 1 (the
// first argument, in days), fit included: ephemeris/<days>.
void ephemeris_span(benchmark::State& state)
{
    const Astro::Date from = bench_date();
    const double days = static_cast<double>(state.range(0));
    double xyz[6];
    for (auto _ : state) {
        for (int body = 0; body < 8; ++body) {
            const Astro::ephemeris e(static_cast<Astro::ephemeris::body_id>(body), from, from + days);
            for (int i = 0; i < ephemeris_dates; ++i) {
                e.eval(from + days * i / ephemeris_dates, xyz);
                benchmark::DoNotOptimize(xyz);
            }
        }
        benchmark::ClobberMemory();
    }
}

// The Moon at 100,000 dates within a year, fit included, and its series at one date.
void ephemeris_moon(benchmark::State& state)
{
    const Astro::Date from = bench_date();
    double xyz[6];
    for (auto _ : state) {
        const Astro::ephemeris e(Astro::ephemeris::moon, from, from + 366);
        for (int i = 0; i < ephemeris_dates; ++i) {
            e.eval(from + 366.0 * i / ephemeris_dates, xyz);
            benchmark::DoNotOptimize(xyz);
        }
        benchmark::ClobberMemory();
    }
}

void moon_series(benchmark::State& state)
{
    const double jd = bench_date().mjd + 2415020;
    double xyz[6];
    for (auto _ : state) {
        Astro::moon_elp(jd, xyz);
        benchmark::DoNotOptimize(xyz);
        benchmark::ClobberMemory();
    }
}

// The eight planets at one date from ephemerides fitted beforehand: the cost per date
// without the fit.
void ephemeris_eval(benchmark::State& state)
{
    const Astro::Date from = bench_date();
    std::vector<Astro::ephemeris> fitted;
    for (int body = 0; body < 8; ++body) fitted.emplace_back(static_cast<Astro::ephemeris::body_id>(body), from, from + 366);
    double xyz[6];
    double day = 0;
    for (auto _ : state) {
        for (const Astro::ephemeris& e : fitted) {
            e.eval(from + day, xyz);
            benchmark::DoNotOptimize(xyz);
        }
        day = day < 365 ? day + 0.37 : 0;
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(eval_planet)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(eval_eight)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(path_eight)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(plain_loop)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(kernel_eight)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ephemeris_span)->Arg(366)->Arg(73049)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ephemeris_eval)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ephemeris_moon)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(moon_series)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;

    const Paired paired = paired_times(500);
    std::printf("\nEight planets at prec 0, against the plain loop, in turn over 500 rounds (shortest of each):\n");
    print_ratio("eval", paired.eval, paired.yardstick);

    const double yardstick = reporter.time("plain_loop");
    std::printf("\nEight planets at prec 0, against the plain loop with the library's cos and sin:\n");
    print_ratio("eval", reporter.time("eval_eight/0"), yardstick);
    for (int p = 0; p < 5; ++p) print_ratio(paths[p].name, reporter.time("path_eight/" + std::to_string(p) + "/0"), yardstick);

    int frequencies = 0, terms = 0;
    for (const auto* t : shared) frequencies += t->frequencies, terms += term_count(*t->record);
    std::printf("\nThe kernels of eval alone, eight planets (%d frequencies, %d terms), against eval:\n", frequencies,
                terms);
    print_ratio("sines and cosines of the frequencies", reporter.time("kernel_eight/0"), reporter.time("eval_eight/0"));
    print_ratio("sums of the terms", reporter.time("kernel_eight/1"), reporter.time("eval_eight/0"));

    std::printf("\nEight planets, eval at each prec against eval at prec 0 (truncation must not cost time):\n");
    for (int i = 0; i < 5; ++i)
        print_ratio(prec_label(precisions[i]).c_str(), reporter.time("eval_eight/" + std::to_string(i)),
                    reporter.time("eval_eight/0"));
    const std::vector<double> by_prec = paired_precision_times(2000);
    std::printf("\nThe same in turn over 2000 rounds (shortest of each):\n");
    for (std::size_t i = 0; i < by_prec.size(); ++i) print_ratio(prec_label(precisions[i]).c_str(), by_prec[i], by_prec[0]);

    const double per_date = 1e3 / ephemeris_dates; // [us per date] from [ms per run]
    std::printf("\nEight planets at 100,000 dates, fit included, against eval at each date:\n");
    print_ratio("ephemeris, dates within one year", reporter.time("ephemeris_span/366") * per_date,
                reporter.time("eval_eight/0"));
    print_ratio("ephemeris, dates within 200 years", reporter.time("ephemeris_span/73049") * per_date,
                reporter.time("eval_eight/0"));
    print_ratio("ephemeris fitted beforehand, per date", reporter.time("ephemeris_eval"), reporter.time("eval_eight/0"));
    print_ratio("the Moon within one year, against moon_elp", reporter.time("ephemeris_moon") * per_date,
                reporter.time("moon_series"));

    std::printf("\nEight planets, eval against the library's plain path at the same prec:\n");
    for (int i = 0; i < 5; ++i)
        print_ratio(prec_label(precisions[i]).c_str(), reporter.time("eval_eight/" + std::to_string(i)),
                    reporter.time("path_eight/0/" + std::to_string(i)));
    return 0;
}
