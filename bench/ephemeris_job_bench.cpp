// The rows of astro-sky's ephemeris job, one core: each row's place through the fits of
// its block (the default) or by the exact pipeline (--exact), its magnitude, its record
// and its CSV line, writing aside. 4,096 rows a minute apart, the fits' setup included;
// the time per row of each path and their ratio come at the end.
#include <skyview/ephemeris_places.h>
#include <skyview/output.h>
#include <skyview/records.h>

#include <sky/magnitude.h>

#include "ratio_reporter.h"
#include "vienna.h"

#include <cstdio>
#include <string>

namespace {

using namespace Astro;

const body bodies[] = {body::mars, body::moon};
constexpr long long rows = 4096;
const Date first(2024, 1, 1.0);

// All the rows of one job; range(0) the body, range(1) 1 for the exact path.
void job_rows(benchmark::State& state)
{
    const target t = body_target(bodies[state.range(0)]);
    const observer o = vienna();
    for (auto _ : state) {
        ephemeris_places places(t, o, first, 60, rows, {}, state.range(1) == 1);
        std::size_t written = 0;
        for (long long i = 0; i < rows; ++i) {
            const ephemeris_row row = places.at(i);
            const record r = ephemeris_record(row.when.utc, nullptr, row.where, magnitude(row.where, row.when.frame));
            written += csv_row(r).size();
        }
        benchmark::DoNotOptimize(written);
    }
    state.SetLabel(body_key(bodies[state.range(0)]));
}
BENCHMARK(job_rows)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Ratio_reporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    std::printf("\nper row of %lld a minute apart, fits' setup included; ratio to the exact path\n", rows);
    for (int b = 0; b < 2; ++b) {
        const std::string k = std::to_string(b);
        const double exact_us = reporter.time("job_rows/" + k + "/1") * 1e3 / rows;
        const double fitted_us = reporter.time("job_rows/" + k + "/0") * 1e3 / rows;
        print_ratio((std::string(body_key(bodies[b])) + ", exact").c_str(), exact_us, exact_us);
        print_ratio((std::string(body_key(bodies[b])) + ", fitted").c_str(), fitted_us, exact_us);
    }
    return 0;
}
