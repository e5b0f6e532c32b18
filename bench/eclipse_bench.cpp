// Speed of the eclipse searches: every solar and lunar eclipse of 1,000 years against the
// 2 s goal (150 of them, 1950-2100, from the stored fits), and one local solar eclipse's
// circumstances against the 10 ms goal. Ends with the shortest time of each over the
// repetitions and its ratio to the goal.
#include "bench/ratio_reporter.h"

#include <sky/eclipse.h>

#include <cstdio>

namespace {

using namespace Astro;

constexpr double goal_millennium_us = 2e6; // [us] solar and lunar eclipses of 1,000 years
constexpr double goal_local_us = 1e4;      // [us] one local solar eclipse
constexpr double from_1500 = 2268923.5;    // 1500-01-01 [TT JD]
constexpr double to_2500 = 2634167.5;      // 2500-01-01

void millennium(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state) {
        const auto solar = solar_eclipses(from_1500, to_2500);
        const auto lunar = lunar_eclipses(from_1500, to_2500);
        found = solar.size() + lunar.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["eclipses"] = static_cast<double>(found);
}

void local_eclipse(benchmark::State& state)
{
    // The total eclipse of 2026 August 12 from Burgos, Spain.
    const solar_eclipse e = solar_eclipses(2461264.5, 2461265.5).front();
    observer o;
    o.latitude = 42.34 * 0.017453292519943295;
    o.longitude = -3.70 * 0.017453292519943295;
    o.height = 860;
    for (auto _ : state) {
        local_solar_eclipse l = local_circumstances(e, o);
        benchmark::DoNotOptimize(l);
    }
}

} // namespace

BENCHMARK(millennium)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);
BENCHMARK(local_eclipse)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    std::printf("\nShortest of the repetitions, against the goals:\n");
    print_ratio("solar and lunar eclipses of 1500-2500 (goal 2 s)", reporter.time("millennium"), goal_millennium_us);
    print_ratio("one local solar eclipse (goal 10 ms)", reporter.time("local_eclipse"), goal_local_us);
    return 0;
}
