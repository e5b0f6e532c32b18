// Places of one body at many instants: through the fits of a window (sky/dense.h) against
// the exact pipeline, per instant, one core. The fitted path is timed after its setup and
// with it, over 100,000 hourly instants (some 11 years) and over 1,000 (six weeks), and the
// setup alone per day of window; the ratios to the exact path come at the end, with the
// 1.5 us goal, and those of astronomy-engine and PyEphem doing the same in this run
// (bench/ephemeris_peers.py, which installs them where missing; --no-peers leaves them out).
#include <sky/dense.h>

#include "ratio_reporter.h"
#include "vienna.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using namespace Astro;

constexpr double first_tt = 2460310.5; // 2024 January 1
constexpr double hour = 1.0 / 24;      // [d]

const body bodies[] = {body::mars, body::moon};

// [d] UT1 at tt: ΔT held at 69 s, as the instants' own scales are not timed here.
double ut1_of(double tt) { return tt - 69.2 / 86400; }

void exact(benchmark::State& state)
{
    const target t = body_target(bodies[state.range(0)]);
    const observer o = vienna();
    int i = 0;
    for (auto _ : state) {
        const double tt = first_tt + hour * (i++ % 100000);
        const double tdb = tt + 0.0016 / 86400 * std::sin(6.28 * (tt - 2451545) / 365.25); // near TDB, not timed
        benchmark::DoNotOptimize(target_place(t, make_epoch(tt, tdb, ut1_of(tt)), o));
    }
    state.SetLabel(body_key(bodies[state.range(0)]));
}

// Per instant after the setup.
void fitted(benchmark::State& state)
{
    const dense_window w(first_tt, first_tt + 100000 * hour);
    const target t = w.body_target(bodies[state.range(0)]);
    const observer o = vienna();
    int i = 0;
    for (auto _ : state) {
        const double tt = first_tt + hour * (i++ % 100000);
        benchmark::DoNotOptimize(target_place(t, w.at(tt, ut1_of(tt)), o));
    }
    state.SetLabel(body_key(bodies[state.range(0)]));
}

// A whole window of `range(1)` hourly instants, setup included; timed per instant.
void fitted_window(benchmark::State& state)
{
    const body b = bodies[state.range(0)];
    const int n = static_cast<int>(state.range(1));
    const observer o = vienna();
    for (auto _ : state) {
        const dense_window w(first_tt, first_tt + n * hour);
        const target t = w.body_target(b);
        for (int i = 0; i < n; ++i) {
            const double tt = first_tt + hour * i;
            benchmark::DoNotOptimize(target_place(t, w.at(tt, ut1_of(tt)), o));
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(body_key(b));
}

// The setup alone over 100,000 hourly instants: the window's fits (range(0) -1: frame,
// time scales, the Earth and the Sun) or those of one body's series; timed per day.
void setup(benchmark::State& state)
{
    const double days = 100000 * hour;
    if (state.range(0) < 0) {
        for (auto _ : state) benchmark::DoNotOptimize(dense_window(first_tt, first_tt + days));
    } else {
        const dense_window w(first_tt, first_tt + days);
        for (auto _ : state) benchmark::DoNotOptimize(w.body_target(bodies[state.range(0)]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * days));
}

BENCHMARK(setup)->DenseRange(-1, 1)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(exact)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(fitted)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(fitted_window)->ArgsProduct({{0, 1}, {1000, 100000}})->Unit(benchmark::kMillisecond)->Repetitions(3);

// The places of the Moon at 100,000 hourly instants of one window fitted beforehand,
// shared out in equal runs to `threads` threads, each with its own target and place: the
// shortest wall time of three rounds [s], and the CPU time its threads took together [s]
// (as much as one thread's where they share nothing that slows them; the wall time also
// waits for cores that other work holds).
struct threaded_run {
    double wall, cpu;
};

double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

threaded_run shared_window_run(const dense_window& w, const target& moon, int threads)
{
    const observer o = vienna();
    const int n = 100000;
    threaded_run best{1e300, 1e300};
    for (int round = 0; round < 3; ++round) {
        std::vector<double> cpu(static_cast<std::size_t>(threads));
        const auto began = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int k = 0; k < threads; ++k)
            pool.emplace_back([&, k] {
                const double start = thread_cpu_seconds();
                const target own = moon; // per-thread state only
                for (int i = n * k / threads; i < n * (k + 1) / threads; ++i) {
                    const double tt = first_tt + hour * i;
                    benchmark::DoNotOptimize(target_place(own, w.at(tt, ut1_of(tt)), o));
                }
                cpu[static_cast<std::size_t>(k)] = thread_cpu_seconds() - start;
            });
        for (std::thread& t : pool) t.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        double total = 0;
        for (double c : cpu) total += c;
        best.wall = std::min(best.wall, wall);
        best.cpu = std::min(best.cpu, total);
    }
    return best;
}

// The peers' microseconds per instant at n instants (see bench/ephemeris_peers.py), or
// null where the script could not run.
nlohmann::json peer_times(int n)
{
    const std::string command = std::string(ASTRO_BENCH_SOURCE "/ephemeris_peers.py --instants ") +
                                std::to_string(n) + " --node-dir " ASTRO_BENCH_BINARY "/astronomy-engine-bench";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return nullptr;
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    if (pclose(pipe) != 0) return nullptr;
    return nlohmann::json::parse(out, nullptr, false);
}

// Each peer's time per instant of each body against ours with the setup of a window of
// 100,000 instants, with the goals: astronomy-engine 10x, PyEphem 30x.
void print_peers(const nlohmann::json& peers, const Ratio_reporter& reporter)
{
    struct peer {
        const char* key;
        const char* name;
        double goal;
    };
    const peer all[] = {{"astronomy_engine", "astronomy-engine", 10}, {"pyephem", "PyEphem", 30}};
    std::printf("\nthe peers at 100,000 instants, one core, against ours with the setup: how many times faster we are\n");
    for (const peer& p : all) {
        const nlohmann::json& times = peers.is_object() ? peers.value(p.key, nlohmann::json()) : nlohmann::json();
        if (!times.is_object()) {
            std::printf("%s: not run\n", p.name);
            continue;
        }
        for (int b = 0; b < 2; ++b) {
            const char* name = body_key(bodies[b]);
            const double ours = reporter.time("fitted_window/" + std::to_string(b) + "/100000") * 1e3 / 100000;
            const double theirs = times.value(name, 0.0);
            const std::string what = std::string(p.name) + " " + times.value("version", "") + ", " + name;
            if (ours > 0 && theirs > 0)
                std::printf("%-40s %8.2f us, ours %6.3f us: %5.1fx (goal %.0fx)\n", what.c_str(), theirs, ours,
                            theirs / ours, p.goal);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool peers = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-peers") == 0) {
            peers = false;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    const double goal_us = 1.5, days = 100000 * hour;
    std::printf("\nthe setup per day of window [us]: the window's fits %.1f, Mars %.1f, the Moon %.1f\n",
                reporter.time("setup/-1") * 1e3 / days, reporter.time("setup/0") * 1e3 / days,
                reporter.time("setup/1") * 1e3 / days);
    for (int b = 0; b < 2; ++b) {
        const std::string k = std::to_string(b);
        const char* name = body_key(bodies[b]);
        const double exact_us = reporter.time("exact/" + k);
        std::printf("\n%s, per instant; ratio to the exact path, then to the %.1f us goal\n", name, goal_us);
        print_ratio("fitted, after setup", reporter.time("fitted/" + k), exact_us);
        print_ratio("fitted, after setup, to the goal", reporter.time("fitted/" + k), goal_us);
        for (int n : {1000, 100000}) {
            const double per_instant = reporter.time("fitted_window/" + k + "/" + std::to_string(n)) * 1e3 / n;
            const std::string what = "fitted, window of " + std::to_string(n) + " with setup";
            print_ratio(what.c_str(), per_instant, exact_us);
            print_ratio((what + ", to the goal").c_str(), per_instant, goal_us);
        }
    }
    const dense_window w(first_tt, first_tt + 100000 * hour);
    const target moon = w.body_target(body::moon);
    const threaded_run one = shared_window_run(w, moon, 1), eight = shared_window_run(w, moon, 8);
    std::printf("\nthe Moon at 100,000 instants of one fitted window: 1 thread %.3f s, 8 threads %.3f s,"
                " %.2fx (goal 7x)\n", one.wall, eight.wall, one.wall / eight.wall);
    std::printf("CPU time of the 8 threads together against the one: %.2f (1.00: nothing shared slows them)\n",
                eight.cpu / one.cpu);
    if (peers) print_peers(peer_times(100000), reporter);
    return 0;
}
