// Speed of the phenomena: every kind for the nine bodies (and the Earth's apsides) over
// 2024 at Vienna, with one altitude besides golden and blue hour, on one thread, as one
// window of a year and as each kind alone. At the end it prints the year's time against
// the goal of 0.5 s, and how the time splits among the kinds.
#include <sky/phenomena.h>

#include "bench/ratio_reporter.h"
#include "bench/vienna.h"

#include <cstdio>
#include <string>

namespace {

using namespace Astro;

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double jd_2024 = 2460310.5;        // 2024 January 1, 0h UTC

const std::vector<body> nine(std::begin(all_bodies), std::end(all_bodies));

std::vector<phenomenon> year(const std::vector<phenomenon_kind>& kinds)
{
    phenomenon_options options;
    options.altitudes = {10 * deg};
    return find_phenomena(kinds, nine, utc_instant_jd(jd_2024), utc_instant_jd(jd_2024 + 366), vienna(), options);
}

std::vector<phenomenon_kind> every_kind()
{
    std::vector<phenomenon_kind> k;
    for (int i = 0; i < phenomenon_kind_count; ++i) k.push_back(static_cast<phenomenon_kind>(i));
    return k;
}

void every_kind_year(benchmark::State& state)
{
    const std::vector<phenomenon_kind> kinds = every_kind();
    for (auto _ : state) benchmark::DoNotOptimize(year(kinds).data());
}

void one_kind_year(benchmark::State& state)
{
    const std::vector<phenomenon_kind> kinds = {static_cast<phenomenon_kind>(state.range(0))};
    for (auto _ : state) benchmark::DoNotOptimize(year(kinds).data());
}

} // namespace

BENCHMARK(every_kind_year)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
BENCHMARK(one_kind_year)->DenseRange(0, phenomenon_kind_count - 1)->Unit(benchmark::kMillisecond)->Repetitions(2)->Iterations(1);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    const double goal = 500; // [ms]
    const double all = reporter.time("every_kind_year");
    std::printf("\nEvery kind, nine bodies and the Earth, 2024 at Vienna, one thread:\n");
    if (all > 0) std::printf("%-26s %8.1f ms  against the 0.5 s goal %5.3f\n", "every kind", all, all / goal);
    for (int k = 0; k < phenomenon_kind_count; ++k) {
        const double t = reporter.time("one_kind_year/" + std::to_string(k));
        if (t > 0)
            std::printf("%-26s %8.1f ms  against the goal %5.3f\n", phenomenon_key(static_cast<phenomenon_kind>(k)), t,
                        t / goal);
    }
    return 0;
}
