// Speed of the places: the nine bodies at one instant for one observer, the epoch made once
// (precession-nutation, sidereal time, the Earth), against the 0.3 ms goal. Also the epoch
// alone with each nutation series and one body alone. Ends with the shortest time of each
// over the repetitions and its ratio to the goal.
#include <sky/place.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "vienna.h"

namespace {

using namespace Astro;

constexpr double goal_us = 300; // [us] the nine bodies with their epoch

const instant when = utc_instant_jd(2460389.375); // 2024-03-20 21:00 UTC

void nine_bodies(benchmark::State& state)
{
    const observer o = vienna();
    place out[body_count];
    for (auto _ : state) {
        const epoch e = make_epoch(when);
        all_places(e, o, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void epoch_alone(benchmark::State& state)
{
    const nutation_series series = state.range(0) ? nutation_series::iau2000b : nutation_series::iau2000a;
    for (auto _ : state) {
        epoch e = make_epoch(when, series);
        benchmark::DoNotOptimize(e);
    }
    state.SetLabel(state.range(0) ? "IAU 2000B" : "IAU 2000A");
}

void one_body(benchmark::State& state)
{
    const body b = all_bodies[state.range(0)];
    const observer o = vienna();
    const epoch e = make_epoch(when);
    for (auto _ : state) {
        place p = body_place(b, e, o);
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel(body_key(b));
}

// Keeps the shortest time per iteration of each benchmark, the least disturbed by other load.
class Shortest_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name + (run.report_label.empty() ? "" : " " + run.report_label);
            auto kept = shortest.emplace(name, run.GetAdjustedRealTime()).first;
            kept->second = std::min(kept->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> shortest; // [us]
};

} // namespace

BENCHMARK(nine_bodies)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(epoch_alone)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(one_body)->DenseRange(0, body_count - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Shortest_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nShortest of the repetitions, against the goal of %.0f us for the nine bodies:\n", goal_us);
    for (const auto& [name, t] : reporter.shortest)
        std::printf("%-22s %8.1f us  ratio to the goal %5.3f\n", name.c_str(), t, t / goal_us);
    return 0;
}
