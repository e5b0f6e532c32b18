// Speed of the VSOP87B evaluator against a plain loop over the same terms.
//
// Reports each planet's eval at prec = 0, the eight planets together at prec = 0,
// 1e-8, 1e-6 and 1e-4, and the plain loop, which sums every term with one cos and one
// sin. The last line gives the ratio of the eight planets at prec = 0 to the plain
// loop; the evaluator should not be slower (ratio <= 1).
#include <planets/planets.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const Astro::vsop87* const records[8] = {
    &Astro::MERCURY_DATA_2, &Astro::VENUS_DATA_2,  &Astro::EARTH_DATA_2,  &Astro::MARS_DATA_2,
    &Astro::JUPITER_DATA_2, &Astro::SATURN_DATA_2, &Astro::URANUS_DATA_2, &Astro::NEPTUNE_DATA_2,
};

const double precisions[4] = {0, 1e-8, 1e-6, 1e-4};

// Far enough from J2000.0 that every power of T counts.
Astro::Date bench_date() { return Astro::Date(2024, Astro::Jan, 1.5); }

void eval_planet(benchmark::State& state)
{
    const Astro::vsop87& record = *records[state.range(0)];
    const Astro::Date D = bench_date();
    double r[6];
    for (auto _ : state) {
        record.eval(D, r, 0);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetLabel(Astro::Planet_names[state.range(0)].en);
}

void eval_eight(benchmark::State& state)
{
    const double prec = precisions[state.range(0)];
    const Astro::Date D = bench_date();
    double r[6];
    for (auto _ : state) {
        for (const Astro::vsop87* record : records) {
            record->eval(D, r, prec);
            benchmark::DoNotOptimize(r);
        }
        benchmark::ClobberMemory();
    }
    char label[32];
    std::snprintf(label, sizeof label, "prec %g", prec);
    state.SetLabel(label);
}

// The yardstick: every term of the eight planets, one cos and one sin each, added to
// running sums of the coordinates and their rates.
void plain_loop(benchmark::State& state)
{
    const double T = bench_date().J2000() / 365250;
    for (auto _ : state) {
        for (const Astro::vsop87* record : records) {
            double r[6] = {0, 0, 0, 0, 0, 0};
            for (int j = 0; j < record->n; ++j) {
                const Astro::vsop87::Terms& block = *record->T[j];
                const double tp = std::pow(T, block.Tpow);
                const double dtp = block.Tpow == 0 ? 0 : block.Tpow * std::pow(T, block.Tpow - 1);
                for (int i = 0; i < block.n; ++i) {
                    const double A = block.data[i][0], B = block.data[i][1], C = block.data[i][2];
                    const double u = B + C * T;
                    r[block.variable] += A * std::cos(u) * tp;
                    r[block.variable + 3] += dtp * A * std::cos(u) - tp * A * C * std::sin(u);
                }
            }
            benchmark::DoNotOptimize(r);
        }
        benchmark::ClobberMemory();
    }
}

const char* const eight_name = "eval_eight/0";
const char* const plain_name = "plain_loop";

// Keeps the shortest time per iteration of the two benchmarks the ratio compares:
// over repetitions the shortest is the least disturbed by other load.
class Ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (name == eight_name) keep_shortest(eight, run.GetAdjustedRealTime());
            if (name == plain_name) keep_shortest(plain, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double eight = 0; // [us] eight planets at prec 0
    double plain = 0; // [us] the plain loop

private:
    static void keep_shortest(double& kept, double t) { kept = kept > 0 ? std::min(kept, t) : t; }
};

} // namespace

BENCHMARK(eval_planet)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(eval_eight)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(plain_loop)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.eight > 0 && reporter.plain > 0)
        std::printf("ratio eight planets at prec 0 / plain loop: %.3f\n", reporter.eight / reporter.plain);
    return 0;
}
