// Speed of the stars: the topocentric places of every catalogue star for one instant and
// one observer (the epoch and the site made once, then each star), against the 5 ms goal;
// and one star through the target pipeline at many instants against a planet at the same
// instants, each instant with its own epoch. Ends with the shortest times and their ratios.
#include <sky/place.h>
#include <sky/star.h>
#include <sky/star_places.h>

#include "ratio_reporter.h"
#include "vienna.h"

namespace {

using namespace Astro;

constexpr double goal_us = 5000;   // [us] all stars, one instant and observer
constexpr int instants = 100000;   // for one star against a planet

const instant when = utc_instant_jd(2460389.375); // 2024-03-20 21:00 UTC

void all_stars(benchmark::State& state)
{
    const observer o = vienna();
    star_sky_places(make_epoch(when), o); // the paths of the stars, made once for the process
    for (auto _ : state) {
        std::vector<star_sky> places = star_sky_places(make_epoch(when), o);
        benchmark::DoNotOptimize(places.data());
        benchmark::ClobberMemory();
    }
    state.counters["stars"] = static_cast<double>(star_catalogue().size());
}

// The same target at `instants` instants an hour apart, each with its own epoch (IAU 2000B,
// as a long ephemeris would take it).
void one_target(benchmark::State& state, const target& t)
{
    const observer o = vienna();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < instants; ++i) {
            const double d = i / 24.0;
            const epoch e = make_epoch(when.tt + d, when.tdb + d, when.ut1 + d, nutation_series::iau2000b);
            sum += target_place(t, e, o).horizon.altitude();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void sirius(benchmark::State& state) { one_target(state, star_target(*star_by_name("Sirius").found)); }
void mars(benchmark::State& state) { one_target(state, body_target(body::mars)); }

} // namespace

BENCHMARK(all_stars)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(sirius)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);
BENCHMARK(mars)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    std::printf("\nShortest of the repetitions:\n");
    print_ratio("all stars, one instant, against the 5 ms goal", reporter.time("all_stars"), goal_us);
    print_ratio("Sirius at 100,000 instants, against Mars", reporter.time("sirius"), reporter.time("mars"));
    return 0;
}
