// The journey's day step over a year of synthetic usage from Shanghai with the bundled content: about
// five scans a day, each handing over today's usage so far, the last three days' usage and their
// hourly entries, as the application does. "per_day" is the time the step takes for one simulated
// day (all of its scans and the closing of the day before); "per_sync" the mean of one call.
// "CloseAYearAtOnce" is the first scan after a year away: one call closes 365 days.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
// The journey simulation, a fixture of the core.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

const roam::CityCatalog& bundledCatalog() {
    static const roam::CityCatalog catalog =
        roam::CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

void SyncAYearScanByScan(benchmark::State& state) {
    roam::fixtures::SimulationOptions options;
    std::int64_t days = 0;
    std::int64_t syncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        roam::fixtures::JourneySimulation simulation(bundledCatalog(), options);
        state.ResumeTiming();
        simulation.run();
        days += options.days;
        syncs += simulation.syncCount();
        benchmark::DoNotOptimize(simulation.journey().totalKm);
    }
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(days),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_sync"] = benchmark::Counter(
        static_cast<double>(syncs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SyncAYearScanByScan)->Unit(benchmark::kMillisecond);

void CloseAYearAtOnce(benchmark::State& state) {
    roam::fixtures::SimulationOptions options;
    const roam::Calendar calendar = roam::Calendar::gregorian(options.timeZone);
    const std::vector<roam::fixtures::SyntheticDay> year = roam::fixtures::makeSyntheticDays(options, calendar);
    std::vector<roam::DayUsage> finalized;
    roam::JourneyEngine::HourlyUsage hourly;
    for (const roam::fixtures::SyntheticDay& day : year) {
        finalized.push_back(day.usage());
        hourly[day.date] = day.hourly();
    }
    const std::string today = *roam::DayKey::next(year.back().date, calendar);
    const roam::Instant now = *calendar.atTime(*roam::DayKey::date(today, calendar), 8, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        roam::fixtures::JourneySimulation fresh(bundledCatalog(), options);
        roam::JourneyState journey = fresh.journey();
        state.ResumeTiming();
        roam::JourneyEngine::sync(journey,
                                  {.today = roam::DayUsage(today, 0, {}, 0, std::vector<std::string>{}),
                                   .finalized = finalized,
                                   .hourly = hourly,
                                   .now = now,
                                   .calendar = calendar,
                                   .catalog = bundledCatalog(),
                                   .wishTags = {},
                                   .wishTarget = std::nullopt,
                                   .revisitCities = {},
                                   .deliveryTime = roam::DeliveryTime::standard});
        benchmark::DoNotOptimize(journey.totalKm);
    }
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(state.iterations()) * options.days,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CloseAYearAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
