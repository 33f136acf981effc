// A flow's change of the journey over a three-year journey and its pet, in a data folder on disk: how
// long the main thread is held when the flow writes the saves itself (assigning the journey, then
// writing it at once, as flows did), against handing the change to the model's change entry, which
// takes it at once and writes it on the save worker. The worker's write is timed apart, from the hand-off
// to the end of the write. Goal: the hand-off under 5 ms.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "bench/BenchSupport.hpp"
#include "tools/support/Saves/SaveStoreOptions.hpp"
// The simulation driver of the tests, compiled into this program as it is.
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

#include <QCoreApplication>

namespace {

namespace fs = std::filesystem;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", "Asia/Shanghai", 1);  // the simulation's zone
    QCoreApplication application(argc, argv);
    const roam::CityCatalog catalog = roam::CityCatalog::load(content());
    const std::optional<roam::test::ThreeYearSaves> saves = roam::test::threeYearSaves("flow-save", catalog);
    if (!saves)
        return 1;
    const roam::JourneyState& journey = saves->journey;
    const roam::Calendar calendar = roam::Calendar::current();
    const fs::path& data = saves->folder;
    const roam::Instant now = roam::DayKey::date(journey.openDate, calendar)->advanced(20 * 3600);
    roam::app::MemoryUserDefaults defaults;
    roam::app::AppModel model({.defaults = &defaults,
                               .directory = data,
                               .now = [now] { return now; },
                               .applicationContent = content()});
    if (!model.state() || model.isLocked())
        return 1;

    // Each round changes the journey a little, so that every write has something to write.
    const auto changed = [&model] {
        roam::JourneyState next = *model.state();
        next.totalKm += 0.5;
        return next;
    };
    constexpr int rounds = 10;
    double atOnceBest = bench::notMeasured, atOnceWorst = 0;
    double handOffBest = bench::notMeasured, handOffWorst = 0;
    double workerBest = bench::notMeasured, workerWorst = 0;
    for (int round = 0; round < rounds; ++round) {
        roam::JourneyState next = changed();
        const double atOnce = bench::seconds([&] {
            model.setState(std::move(next));
            if (!model.persist())
                std::abort();
        });
        atOnceBest = std::min(atOnceBest, atOnce);
        atOnceWorst = std::max(atOnceWorst, atOnce);

        next = changed();
        bool written = false;
        const auto start = std::chrono::steady_clock::now();
        const double handOff =
            bench::seconds([&] { model.change({.state = std::move(next)}, [&](bool ok) { written = ok; }); });
        model.finishSaves();
        const std::chrono::duration<double> worker = std::chrono::steady_clock::now() - start;
        QCoreApplication::processEvents();
        if (!written)
            std::abort();
        handOffBest = std::min(handOffBest, handOff);
        handOffWorst = std::max(handOffWorst, handOff);
        workerBest = std::min(workerBest, worker.count());
        workerWorst = std::max(workerWorst, worker.count());
    }
    std::printf("journey: %zu letters, journey.json %ju bytes; %d changes each, best / worst\n",
                model.state()->letters.size(),
                static_cast<std::uintmax_t>(fs::file_size(data / "journey.json")), rounds);
    std::printf("main    assign and write at once   %8.2f / %8.2f ms\n", atOnceBest * 1e3, atOnceWorst * 1e3);
    std::printf("main    hand to the change entry   %8.2f / %8.2f ms (goal: under 5)\n", handOffBest * 1e3,
                handOffWorst * 1e3);
    std::printf("worker  its write                  %8.2f / %8.2f ms\n", workerBest * 1e3, workerWorst * 1e3);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return 0;
}
