// The application's start: building the model over a three-year journey and its pet, with the bundled
// content, in a data folder on disk. Prints the whole construction and its parts: the city catalog's
// load (the pet catalog is one of its modules), the themes' load, and the save store's load of both
// files, the remote content validator's build over the content, and the settling of the loaded letters
// (one mail pass over the journey and pet). Goal: the whole under 250 ms.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/SaveStoreOptions.hpp"
// The simulation driver of the tests, compiled into this program as it is.
#include "tests/RoamCore/Engines/Journey/JourneySimulation.cpp"
#include "tests/SourceDir.hpp"

#include <QCoreApplication>

namespace {

namespace fs = std::filesystem;

fs::path content() {
    return fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const roam::CityCatalog catalog = roam::CityCatalog::load(content());
    roam::test::SimulationOptions options;
    options.days = 3 * 365;
    roam::test::JourneySimulation simulation(catalog, options);
    simulation.run();
    roam::JourneyState journey = simulation.journey();
    roam::CareState care("Mochi", journey.pet, journey.startDate, roam::Calendar::current());
    const roam::Calendar calendar = roam::Calendar::current();
    // The start comes the moment after the last letter: a start the day after the last run.
    roam::Instant end = journey.phaseSince;
    for (const roam::Letter& letter : journey.letters)
        end = std::max(end, letter.deliverAt);
    const roam::MailWorkflow::StepInput settle{.catalog = catalog,
                                               .at = end,
                                               .calendar = calendar,
                                               .weeklyMail = false,
                                               .sponsorContentEnabled = false,
                                               .deliveryTime = {}};
    roam::MailWorkflow::process(journey, care, settle);

    const std::optional<fs::path> folder = bench::writeSaves("app-start", catalog, journey, care);
    if (!folder)
        return 1;
    const fs::path& data = *folder;
    const auto start = [&] {
        roam::app::MemoryUserDefaults defaults;
        const roam::app::AppModel model({.defaults = &defaults,
                                         .directory = data,
                                         .now = [end] { return end; },
                                         .runtimeEnabled = false,
                                         .applicationContent = content()});
        if (!model.state() || model.isLocked())
            std::abort();
    };
    // The last run: it settled the loaded letters and saved them, as every scan and tick does, so each
    // measured start finds the files as a run leaves them.
    start();
    const auto written = fs::last_write_time(data / "journey.json");

    constexpr int rounds = 5;
    double whole = bench::notMeasured;
    double catalogLoad = bench::notMeasured;
    double themesLoad = bench::notMeasured;
    double storeLoad = bench::notMeasured;
    double validatorBuild = bench::notMeasured;
    double letterSettling = bench::notMeasured;
    for (int round = 0; round < rounds; ++round) {
        bench::keepFastest(whole, start);
        bench::keepFastest(catalogLoad, [&] { (void)roam::CityCatalog::load(content()); });
        bench::keepFastest(themesLoad, [&] { (void)roam::ThemeCatalog::load(content() / "themes"); });
        bench::keepFastest(storeLoad, [&] {
            roam::SaveStore store(data, bench::storeOptions(catalog));
            store.load();
        });
        bench::keepFastest(validatorBuild, [&] { (void)roam::RemoteContentValidator(content(), catalog); });
        bench::keepFastest(letterSettling, [&] {
            roam::JourneyState settled = journey;
            roam::CareState pet = care;
            roam::MailWorkflow::process(settled, pet, settle);
        });
    }
    // A start over settled letters writes nothing.
    const bool saved = fs::last_write_time(data / "journey.json") != written;
    std::printf("journey: %zu letters, %.0f km, journey.json %ju bytes\n", journey.letters.size(), journey.totalKm,
                static_cast<std::uintmax_t>(fs::file_size(data / "journey.json")));
    std::printf("model construction  %8.1f ms (goal: under 250)%s\n", whole * 1e3,
                saved ? ", saving what it settled" : "");
    std::printf("  city catalog load %8.1f ms\n", catalogLoad * 1e3);
    std::printf("  themes load       %8.1f ms\n", themesLoad * 1e3);
    std::printf("  save store load   %8.1f ms\n", storeLoad * 1e3);
    std::printf("  remote validator  %8.1f ms\n", validatorBuild * 1e3);
    std::printf("  letter settling   %8.1f ms\n", letterSettling * 1e3);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return 0;
}
