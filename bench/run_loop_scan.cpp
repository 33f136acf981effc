// One usage scan of the run loop over a three-year journey and its pet, in a data folder on disk: where
// its time goes on the worker (the usage reports; the day step and the letters) and in each slice it
// takes on the main thread (taking the report in, handing the copies over, applying the result, writing
// both saves), and the 30-second tick, which runs on the main thread whole. Goal: no slice of the main
// thread over 50 ms.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/MainThreadTime.hpp"
#include "tools/support/Saves/SaveStoreOptions.hpp"
// The journey simulation, a fixture of the core.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

#include <QCoreApplication>

namespace {

namespace fs = std::filesystem;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

// Time stands still; the scan is started by hand, so no timer is ever due.
using bench::StillClock;

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", "Asia/Shanghai", 1);  // the simulation's zone
    QCoreApplication application(argc, argv);
    const roam::CityCatalog catalog = roam::CityCatalog::load(content());
    const std::optional<roam::test::ThreeYearSaves> saves =
        roam::test::threeYearSaves("run-loop-scan", catalog);
    if (!saves)
        return 1;
    const roam::JourneyState& journey = saves->journey;
    const roam::Calendar calendar = roam::Calendar::current();
    const fs::path& data = saves->folder;

    StillClock clock(roam::DayKey::date(journey.openDate, calendar)->advanced(20 * 3600));
    roam::app::MemoryUserDefaults defaults;
    roam::app::AppModel model({.defaults = &defaults,
                               .directory = data,
                               .now = [&] { return clock.now(); },
                               .applicationContent = content()});
    if (!model.state() || model.isLocked())
        return 1;
    std::int64_t tokens = 1'000'000;
    roam::app::RunLoop loop(
        {.model = &model,
         .clock = &clock,
         .readers = {.daily =
                         [&](const std::optional<std::string>&, const std::string& until) {
                             roam::DayDetail day{.date = until, .rows = {}, .activeMs = 0};
                             day.rows.push_back({.client = "claude",
                                                 .model = "model-a",
                                                 .tokens = {.input = tokens, .output = tokens / 10}});
                             return roam::app::UsageSource::DailyReport{.days = {day}, .refused = {}};
                         },
                     .hours = [](const std::string&,
                                 const std::string&) { return std::vector<roam::HourUsage>{}; }}});

    constexpr int rounds = 10;
    roam::app::ScanTimings worst;
    roam::app::ScanTimings best{.read = bench::notMeasured,
                                .dayStep = bench::notMeasured,
                                .takeRead = bench::notMeasured,
                                .handOff = bench::notMeasured,
                                .apply = bench::notMeasured,
                                .save = bench::notMeasured};
    for (int round = 0; round < rounds; ++round) {
        tokens += 200'000;
        clock.now_ = clock.now_.advanced(60);
        loop.scan();
        while (!loop.isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const roam::app::ScanTimings& t = loop.lastScanTimings();
        const auto keep = [](double& low, double& high, double value) {
            low = std::min(low, value);
            high = std::max(high, value);
        };
        keep(best.read, worst.read, t.read);
        keep(best.dayStep, worst.dayStep, t.dayStep);
        keep(best.takeRead, worst.takeRead, t.takeRead);
        keep(best.handOff, worst.handOff, t.handOff);
        keep(best.apply, worst.apply, t.apply);
        keep(best.save, worst.save, t.save);
    }
    // The tick runs whole on the main thread: its time-only day step, and a save when it changed something.
    double tickBest = bench::notMeasured;
    double tickWorst = 0;
    for (int round = 0; round < rounds; ++round) {
        clock.now_ = clock.now_.advanced(30);
        const double took = bench::seconds([&] { loop.tick(); });
        tickBest = std::min(tickBest, took);
        tickWorst = std::max(tickWorst, took);
    }
    std::printf("journey: %zu letters, %.0f km, journey.json %ju bytes; %d scans, best / worst\n",
                model.state()->letters.size(), model.state()->totalKm,
                static_cast<std::uintmax_t>(fs::file_size(data / "journey.json")), rounds);
    std::printf("worker  usage reports        %8.2f / %8.2f ms\n", best.read * 1e3, worst.read * 1e3);
    std::printf("worker  day step and letters %8.2f / %8.2f ms\n", best.dayStep * 1e3, worst.dayStep * 1e3);
    std::printf("main    take the report in   %8.2f / %8.2f ms\n", best.takeRead * 1e3, worst.takeRead * 1e3);
    std::printf("main    hand the copies over %8.2f / %8.2f ms\n", best.handOff * 1e3, worst.handOff * 1e3);
    std::printf("main    apply the result     %8.2f / %8.2f ms\n", best.apply * 1e3, worst.apply * 1e3);
    std::printf("main    write both saves     %8.2f / %8.2f ms\n", best.save * 1e3, worst.save * 1e3);
    std::printf("main    tick                 %8.2f / %8.2f ms\n", tickBest * 1e3, tickWorst * 1e3);
    std::printf("longest main-thread slice    %8.2f ms (goal: under 50)\n",
                std::max(worst.longestMain(), tickWorst) * 1e3);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return 0;
}
