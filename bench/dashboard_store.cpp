// How fast the application's dashboard answers over ten synthetic years (3,650 days of nine rows, the
// hours of 30 days): a cold presentation through a fresh computation cache, the switch of metric that
// reuses the cache's boards, and the warm start that reads the disk cache and shows a presentation
// before any usage read. Goals: cold under 500 ms, warm start under 100 ms. Prints the figures at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Dashboard/DashboardCache.hpp"
#include "TallyRoam/Services/Dashboard/DashboardDiskCache.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSyntheticData.hpp"
#include "bench/BenchSupport.hpp"

#include <QCoreApplication>

namespace {

using namespace roam;
using namespace roam::app;

constexpr std::int64_t tenYears = 3650;
constexpr std::int64_t seriesLimit = 6;

const Calendar& calendar() {
    static const Calendar berlin = Calendar::gregorian("Europe/Berlin");
    return berlin;
}

const std::string& today() {
    static const std::string key = "2026-03-12";
    return key;
}

const DashboardSyntheticData& history() {
    static const DashboardSyntheticData data = DashboardSyntheticData::make(
        tenYears, DayKey::date(today(), calendar())->advanced(12 * 3600), calendar());
    return data;
}

const DashboardInput& input() {
    static const DashboardInput value{history().days, history().hours};
    return value;
}

DashboardRequest monthRequest(DashboardMetric metric) {
    const DashboardStore store(today());
    return store.request({.period = DashboardPeriod::month, .metric = metric}, seriesLimit, calendar());
}

// A data folder with a written disk cache of the ten years.
const std::filesystem::path& warmFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path at = std::filesystem::temp_directory_path() / "tallyroam-bench-dashboard";
        std::filesystem::remove_all(at);
        DashboardDiskCache cache(at);
        cache.write({.days = history().days,
                     .monthHours = history().hours,
                     .todayHours = {},
                     .updatedAt = Instant{1}});
        cache.load(calendar());  // waits for the write
        return at;
    }();
    return folder;
}

double cold() {
    DashboardCache cache;
    const DashboardPresentation shown = cache.result(input(), monthRequest(DashboardMetric::total));
    benchmark::DoNotOptimize(shown.stats);
    return 0;
}

void warmStart() {
    DashboardDiskCache cache(warmFolder());
    const std::optional<DashboardDiskSnapshot> kept = cache.load(calendar());
    if (!kept)
        std::abort();
    DashboardStore store(today());
    std::vector<HourUsage> hours = kept->monthHours;
    hours.insert(hours.end(), kept->todayHours.begin(), kept->todayHours.end());
    store.update(kept->days, std::move(hours), kept->updatedAt);
    store.restore({}, seriesLimit, calendar());
    if (!store.result())
        std::abort();
}

void BM_ColdPresentation(benchmark::State& state) {
    input();
    for (auto _ : state)
        cold();
}
BENCHMARK(BM_ColdPresentation)->Unit(benchmark::kMillisecond);

void BM_MetricSwitch(benchmark::State& state) {
    DashboardCache cache;
    cache.result(input(), monthRequest(DashboardMetric::total));
    DashboardMetric metric = DashboardMetric::total;
    for (auto _ : state) {
        // A new generation each round would rebuild the boards; the version stays, the metric moves on.
        metric = metric == DashboardMetric::fuel ? DashboardMetric::cost : DashboardMetric::fuel;
        DashboardRequest request = monthRequest(metric);
        request.seriesLimit =
            seriesLimit + static_cast<std::int64_t>(state.iterations() % 2);  // never a repeat
        benchmark::DoNotOptimize(cache.result(input(), request).stats);
    }
}
BENCHMARK(BM_MetricSwitch)->Unit(benchmark::kMillisecond);

void BM_DiskLoad(benchmark::State& state) {
    DashboardDiskCache cache(warmFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.load(calendar()));
}
BENCHMARK(BM_DiskLoad)->Unit(benchmark::kMillisecond);

void BM_WarmStart(benchmark::State& state) {
    warmFolder();
    for (auto _ : state)
        warmStart();
}
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (!bench::runRegistered(argc, argv))
        return 1;
    double coldBest = bench::notMeasured;
    double warmBest = bench::notMeasured;
    for (int round = 0; round < 3; ++round) {
        bench::keepFastest(coldBest, cold);
        bench::keepFastest(warmBest, warmStart);
    }
    std::printf(
        "dashboard store: ten years, cold presentation %.1f ms (goal < 500 ms); warm start from the disk "
        "cache "
        "%.1f ms (goal < 100 ms)\n",
        coldBest * 1e3, warmBest * 1e3);
    std::filesystem::remove_all(warmFolder());
    return 0;
}
