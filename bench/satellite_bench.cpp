// Speed of the satellites: one SGP4 propagation of a low orbit against the goal of 1 us, a
// week of passes of the space station at Vienna against 5 ms, and a day of passes of every
// element set of stations.tle (../shared/satellites, 27 sets) against 50 ms. Prints each
// shortest time over the repetitions and its ratio to the goal.
#include "ratio_reporter.h"
#include "vienna.h"

#include <sky/satellite.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Astro;


satellite station_iss()
{
    element_read r = read_tle("1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992",
                              "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521", "ISS");
    return satellite(r.sets.at(0));
}

std::vector<satellite> stations()
{
    std::ifstream in(ASTRO_SHARED_SATELLITES "/stations.tle");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<satellite> out;
    for (const element_set& e : read_tle(text.str()).sets) out.emplace_back(e);
    return out;
}

void propagation(benchmark::State& state)
{
    satellite s = station_iss();
    double minutes = 0;
    for (auto _ : state) {
        sgp4_state r = s.model.at(minutes);
        benchmark::DoNotOptimize(r);
        minutes += 0.37;
        if (minutes > 1440) minutes = 0;
    }
}

void week_of_passes(benchmark::State& state)
{
    satellite s = station_iss();
    observer o = vienna();
    for (auto _ : state) {
        auto passes = find_passes(s, o, s.elements.epoch, s.elements.epoch + 7, 0);
        benchmark::DoNotOptimize(passes);
    }
}

void day_of_stations(benchmark::State& state)
{
    std::vector<satellite> all = stations();
    if (all.empty()) {
        state.SkipWithError("no ../shared/satellites/stations.tle");
        return;
    }
    observer o = vienna();
    const double from = 2460440.0; // 2024 May 9.5 UTC, near the sets' epochs
    for (auto _ : state)
        for (const satellite& s : all) {
            auto passes = find_passes(s, o, from, from + 1, 0);
            benchmark::DoNotOptimize(passes);
        }
}

} // namespace

BENCHMARK(propagation)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(week_of_passes)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(day_of_stations)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    std::printf("\nShortest of the repetitions, against the goals:\n");
    print_ratio("one SGP4 propagation, near-Earth (goal 1 us)", reporter.time("propagation"), 1);
    print_ratio("a week of passes of one satellite (goal 5 ms)", reporter.time("week_of_passes"), 5000);
    print_ratio("a day of passes of stations.tle (goal 50 ms)", reporter.time("day_of_stations"), 50000);
    return 0;
}
