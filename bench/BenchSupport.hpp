#pragma once

// What the benchmark programs share: the run of their registered benchmarks, and timing for the
// ratios they print after Google Benchmark's own table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// Larger than any time a run takes: where a best-of measurement starts.
inline constexpr double notMeasured = 1e300;

// Wall-clock seconds of one call of `work`.
template <class F>
double seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Mean wall-clock seconds of `repeats` calls of `work`.
template <class F>
double meanSeconds(F&& work, int repeats) {
    return seconds([&] {
               for (int i = 0; i < repeats; ++i)
                   work();
           }) /
           repeats;
}

// Times one more call of `work` and keeps it in `best` when it is the fastest yet. Interleave
// the sides of a ratio round by round, so that load from other processes falls on each alike.
template <class F>
void keepFastest(double& best, F&& work) {
    best = std::min(best, seconds(work));
}

// Runs the benchmarks registered in the program as Google Benchmark's own main does; false when the
// command line holds an argument it does not know.
inline bool runRegistered(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// The ages of a command line's "--ages 90,365,…", in days; what is not a positive number is left out.
inline std::vector<int> agesFrom(const std::string& list) {
    std::vector<int> ages;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (const int days = std::atoi(item.c_str()); days > 0)
            ages.push_back(days);
    return ages;
}

}  // namespace bench
