// Speed of the minor bodies: the solution of Kepler's equation (one state of a conic) per
// body and instant against the 0.2 us goal, for main-belt ellipses, near-parabolic comets
// and hyperbolas; and the topocentric places of 1,000,000 main-belt orbits at one instant
// on every core (the Python module's minor_body_places() is this call and a copy).
#include "ratio_reporter.h"

#include <sky/minor_target.h>
#include <sky/place.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Astro;

constexpr double degree = 0.017453292519943295; // [rad]
constexpr double when = 2460389.375;            // [d] TDB, 2024-03-20
constexpr int batch = 1000;                     // conics per iteration of the Kepler benchmarks

// Orbits spread like the main belt (a 2.1-3.3 AU, e to 0.3, i to 30 deg), or comets of e
// about 1 (parabola_like) or hyperbolas, perihelia within a few thousand days of `when`.
std::vector<conic> orbits(std::size_t n, int kind)
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<conic> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double angles[3] = {30 * u(random) * degree, 360 * u(random) * degree, 360 * u(random) * degree};
        double q, e;
        if (kind == 0) {
            e = 0.3 * u(random);
            q = (2.1 + 1.2 * u(random)) * (1 - e);
        } else {
            e = kind == 1 ? 1 + 2e-6 * (u(random) - 0.5) : 1.05 + 2 * u(random);
            q = 0.3 + 3 * u(random);
        }
        out.push_back(make_conic({q, e, angles[0], angles[1], angles[2], when + 4000 * (u(random) - 0.5)}));
    }
    return out;
}

void kepler(benchmark::State& state)
{
    const std::vector<conic> bodies = orbits(batch, static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const conic& k : bodies) {
            target_state s = conic_state(k, when);
            benchmark::DoNotOptimize(s);
        }
    state.SetLabel(state.range(0) == 0 ? "main belt" : state.range(0) == 1 ? "e = 1 +- 1e-6" : "hyperbolas");
}

void million_places(benchmark::State& state)
{
    constexpr std::size_t n = 1000000;
    const std::vector<conic> bodies = orbits(n, 0);
    observer o;
    o.latitude = 48.2 * degree;
    o.longitude = 16.4 * degree;
    std::vector<double> ra(n), dec(n), az(n), alt(n), distance(n);
    for (auto _ : state) {
        // The epoch is the instant's work, done once.
        const epoch e = make_epoch(when, when, when);
        minor_body_places(bodies.data(), n, e, o, ra.data(), dec.data(), az.data(), alt.data(), distance.data());
        benchmark::DoNotOptimize(alt.data());
    }
}

} // namespace

BENCHMARK(kepler)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(million_places)->Unit(benchmark::kMicrosecond)->Iterations(3)->Repetitions(3);

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    std::printf("\nKepler's equation, per body and instant, against the 0.2 us goal:\n");
    const char* kinds[] = {"main belt", "e = 1 +- 1e-6", "hyperbolas"};
    for (int k = 0; k < 3; ++k) {
        const double t = reporter.time("kepler/" + std::to_string(k)) / batch;
        if (t > 0) std::printf("  %-16s %8.4f us  ratio %5.3f\n", kinds[k], t, t / 0.2);
    }
    const double million = reporter.time("million_places");
    if (million > 0)
        std::printf("Topocentric places of 1,000,000 main-belt orbits, %u threads: %.3f s  against the 1 s goal %5.3f\n",
                    std::thread::hardware_concurrency(), million / 1e6, million / 1e6);
    return 0;
}
