// Speed of the places: the nine bodies at one instant for one observer, the epoch made once
// (precession-nutation, sidereal time, the Earth), against the 0.3 ms goal; the same from the
// UTC reading (the time scales included), the peer of bench/nine_bodies_peers.py. Also the
// epoch alone with each nutation series, one body alone and TDB - TT against ERFA's series.
// Ends with the shortest time of each over the repetitions and its ratio to the goal.
#include <sky/place.h>
#include <sky/tdb.h>

#include <benchmark/benchmark.h>
#include <erfa.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "vienna.h"

namespace {

using namespace Astro;

constexpr double goal_us = 300;    // [us] the nine bodies with their epoch
constexpr double tdb_goal_us = 1;  // [us] TDB - TT
constexpr double nine_goal_us = 40; // [us] the nine bodies with the exact models, the present goal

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

void nine_bodies_from_utc(benchmark::State& state)
{
    const observer o = vienna();
    place out[body_count];
    for (auto _ : state) {
        const epoch e = make_epoch(utc_instant_jd(2460389.375));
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

// TDB - TT over a year of instants, from the fits or from ERFA's series.
void tdb(benchmark::State& state)
{
    const bool series = state.range(0);
    double tt = when.tt;
    for (auto _ : state) {
        double d = series ? eraDtdb(tt, 0, 0, 0, 0, 0) : tdb_minus_tt(tt);
        benchmark::DoNotOptimize(d);
        tt = tt < when.tt + 365 ? tt + 0.37 : when.tt;
    }
    state.SetLabel(series ? "eraDtdb" : "fits");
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
BENCHMARK(nine_bodies_from_utc)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(epoch_alone)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(one_body)->DenseRange(0, body_count - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(tdb)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Shortest_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nShortest of the repetitions, against the goal of %.0f us for the nine bodies:\n", goal_us);
    for (const auto& [name, t] : reporter.shortest)
        if (name.rfind("tdb ", 0) != 0)
            std::printf("%-22s %8.1f us  ratio to the goal %5.3f\n", name.c_str(), t, t / goal_us);
    // The Moon's series alone is its place less the reductions every body has (the Sun's).
    const double nine = reporter.shortest["nine_bodies"];
    const double moon_series = reporter.shortest["one_body moon"] - reporter.shortest["one_body sun"];
    if (nine > 0) std::printf("nine_bodies against %.0f us: ratio %5.2f\n", nine_goal_us, nine / nine_goal_us);
    if (nine > 0 && moon_series > 0)
        std::printf("nine_bodies less the Moon's series %8.1f us (the Moon's series %.1f us)\n", nine - moon_series,
                    moon_series);
    const double fits = reporter.shortest["tdb fits"], series = reporter.shortest["tdb eraDtdb"];
    if (fits > 0)
        std::printf("TDB - TT from the fits   %8.3f us  ratio to the goal of %.0f us %5.3f\n", fits, tdb_goal_us,
                    fits / tdb_goal_us);
    if (fits > 0 && series > 0)
        std::printf("TDB - TT from eraDtdb    %8.3f us  ratio fits / eraDtdb %6.4f\n", series, fits / series);
    return 0;
}
