// Speed of the constellation of a direction once the precession matrix is made, against the
// 1 us goal, over directions spread on the sphere (the southern ones read most of the table);
// also the matrix of a date alone. Ends with the shortest time of each and its ratio.
#include <sky/constellation.h>

#include "ratio_reporter.h"

#include <cmath>
#include <vector>

namespace {

using namespace Astro;

constexpr double goal_us = 1; // [us] per direction

// Directions on a spiral from pole to pole, about equal area each.
std::vector<double> spread_directions(int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        const double z = 1 - (2 * i + 1.0) / n, rho = std::sqrt(1 - z * z), lon = 2.399963229728653 * i;
        v.insert(v.end(), {rho * std::cos(lon), rho * std::sin(lon), z});
    }
    return v;
}

constexpr int directions = 4096;

void per_direction(benchmark::State& state)
{
    const std::vector<double> v = spread_directions(directions);
    const constellation_frame f = constellation_frame_of_date(2460389.375);
    for (auto _ : state) {
        for (int i = 0; i < directions; ++i) benchmark::DoNotOptimize(constellation_of(&v[3 * i], f));
    }
    state.SetItemsProcessed(state.iterations() * directions);
}

void frame_of_date(benchmark::State& state)
{
    for (auto _ : state) {
        constellation_frame f = constellation_frame_of_date(2460389.375);
        benchmark::DoNotOptimize(f);
    }
}

} // namespace

BENCHMARK(per_direction)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(frame_of_date)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    std::printf("\n");
    print_ratio("one direction, matrix made (against 1 us)", reporter.time("per_direction") / directions, goal_us);
    print_ratio("the matrix of a date (for scale)", reporter.time("frame_of_date"), goal_us);
    return 0;
}
