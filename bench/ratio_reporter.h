// What the benchmark programs share: a console reporter that keeps the shortest time per
// iteration of each benchmark (over repetitions the shortest is the least disturbed by
// other load), the run through it, and the line of a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class Ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const double t = run.GetAdjustedRealTime();
            auto kept = shortest.emplace(name, t).first;
            kept->second = std::min(kept->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The shortest time of a benchmark in its unit, or 0 if it did not run.
    double time(const std::string& name) const
    {
        auto found = shortest.find(name);
        return found == shortest.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> shortest;
};

// Runs the benchmarks the command line names (all by default) through the reporter;
// false if the command line holds arguments the library does not know.
inline bool run_benchmarks(int argc, char** argv, Ratio_reporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// One line: the time and its ratio to the yardstick.
inline void print_ratio(const char* what, double t, double yardstick)
{
    if (t > 0 && yardstick > 0) std::printf("%-52s %9.1f us  ratio %6.3f  (%5.1fx)\n", what, t, t / yardstick, yardstick / t);
}
