// The IAU 2006/2000A nutation on the vector kernels against ERFA's eraNut06a and the
// 6 us goal; run build/bench/nutation_bench. It chooses the kernels, so it is built from
// the library's objects.
#include <sky/nutation.h>
#include <sky/nutation_detail.h>

#include <erfa.h>

#include "ratio_reporter.h"

namespace {

using Astro::nutation_detail::Isa;

// Dates a little apart, so that no call repeats the one before.
double date(int i) { return 2451545.0 + 0.37 * (i % 1000); }

void erfa_nut06a(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        double dpsi, deps;
        eraNut06a(date(++i), 0, &dpsi, &deps);
        benchmark::DoNotOptimize(dpsi);
        benchmark::DoNotOptimize(deps);
    }
}

void kernels(benchmark::State& state)
{
    const Isa isa = state.range(0) ? Isa::avx2 : Isa::sse2;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Astro::nutation_detail::eval(date(++i), 0, isa));
}

BENCHMARK(erfa_nut06a)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(kernels)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    const double goal_us = 6;
    const double erfa = reporter.time("erfa_nut06a");
    std::printf("\nshortest of the repetitions; ratio to eraNut06a, then to the %.0f us goal\n", goal_us);
    print_ratio("kernels, two lanes", reporter.time("kernels/0"), erfa);
    print_ratio("kernels, four lanes with FMA", reporter.time("kernels/1"), erfa);
    print_ratio("kernels, four lanes with FMA, to the goal", reporter.time("kernels/1"), goal_us);
    return 0;
}
