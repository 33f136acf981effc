#pragma once

// Timing for the ratios the benchmark programs print after Google Benchmark's own table.

#include <algorithm>
#include <chrono>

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

}  // namespace bench
