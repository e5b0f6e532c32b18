// Speed of the event searches: the rising, transit and setting of all nine bodies and the
// civil, nautical and astronomical dawns and dusks for every day of 2024 at Vienna, on one
// thread, searched day by day (as a calendar does) and as one window of a year. The
// yardstick is the same search of one day with exact places (a new epoch and body_place)
// at every step, the way that re-sums the full series each time. At the end it prints the
// year's times against the goal of 0.5 s and against the yardstick scaled to a year.
#include <sky/events.h>
#include <sky/motion.h>
#include <sky/search.h>

#include <benchmark/benchmark.h>

#include "vienna.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace Astro;

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double jd_2024 = 2460310.5;        // 2024 January 1, 0h UTC

const std::vector<body> nine(std::begin(all_bodies), std::end(all_bodies));

// [ms] the shortest run of each benchmark: over repetitions the least disturbed by other load.
std::map<std::string, double> shortest;

template <class Work>
void timed(benchmark::State& state, const char* name, Work work)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        auto kept = shortest.emplace(name, ms).first;
        kept->second = std::min(kept->second, ms);
    }
}

event_options day_options()
{
    event_options options;
    options.twilight = true;
    return options;
}

void year_by_days(benchmark::State& state)
{
    const observer o = vienna();
    timed(state, "year_by_days", [&] {
        std::size_t n = 0;
        for (int d = 0; d < 366; ++d)
            n += find_events(nine, o, utc_instant_jd(jd_2024 + d), utc_instant_jd(jd_2024 + d + 1), day_options())
                     .events.size();
        benchmark::DoNotOptimize(n);
    });
}

void year_window(benchmark::State& state)
{
    const observer o = vienna();
    timed(state, "year_window", [&] {
        const event_list found =
            find_events(nine, o, utc_instant_jd(jd_2024), utc_instant_jd(jd_2024 + 366), day_options());
        benchmark::DoNotOptimize(found.events.data());
    });
}

// One day of the same events, with exact places at every step of the same search.
void exact_day(benchmark::State& state)
{
    const observer o = vienna();
    const instant from = utc_instant_jd(jd_2024 + 100), to = utc_instant_jd(jd_2024 + 101);
    const double second = 1.0 / 86400;
    timed(state, "exact_day", [&] {
        std::size_t n = 0;
        for (body b : nine) {
            const auto exact = [&](double tt) {
                return body_place(b, make_epoch(tt_instant(tt), nutation_series::iau2000b), o);
            };
            std::vector<double> lines = {-34.0 / 60 * deg};
            if (b == body::sun) lines.insert(lines.end(), {-6 * deg, -12 * deg, -18 * deg});
            for (double h0 : lines) {
                const bool limb = h0 > -1 * deg && (b == body::sun || b == body::moon);
                const auto f = [&](double tt) {
                    const place p = exact(tt);
                    return p.horizon.altitude() - h0 + (limb ? p.topocentric_semidiameter : 0);
                };
                n += find_crossings(f, from.tt, to.tt, 1.0 / 24, 0.01 * second).size();
            }
            n += find_crossings([&](double tt) { return std::sin(exact(tt).hour_angle); }, from.tt, to.tt, 1.0 / 24,
                                0.01 * second)
                     .size();
        }
        benchmark::DoNotOptimize(n);
    });
}

} // namespace

BENCHMARK(year_by_days)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
BENCHMARK(year_window)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
BENCHMARK(exact_day)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto time = [](const char* name) { return shortest.count(name) ? shortest[name] : 0.0; };

    const double goal = 500; // [ms]
    const double exact_year = 366 * time("exact_day");
    std::printf("\nA year of nine bodies and the twilights at one place, one thread:\n");
    for (const char* name : {"year_by_days", "year_window"}) {
        const double t = time(name);
        if (t > 0)
            std::printf("%-14s %8.1f ms  against the 0.5 s goal %5.3f  against exact places at every step %6.4f\n",
                        name, t, t / goal, exact_year > 0 ? t / exact_year : NAN);
    }
    return 0;
}
