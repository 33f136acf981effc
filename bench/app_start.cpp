// The application's start: building the model over a three-year journey and its pet, with the bundled
// content, in a data folder on disk. Prints the whole construction and its parts: the city catalog's
// load (the pet catalog is one of its modules), the themes' load, and the save store's load of both
// files. Goal: the whole under 250 ms.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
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
    const roam::JourneyState& journey = simulation.journey();
    const roam::CareState care("Mochi", journey.pet, journey.startDate, roam::Calendar::current());

    std::string pattern = (fs::temp_directory_path() / "app-start-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path data = pattern;
    {
        roam::SaveStore store(data, bench::storeOptions(catalog));
        store.load();
        store.save(journey);
        store.save(care);
    }

    constexpr int rounds = 5;
    double whole = bench::notMeasured;
    double catalogLoad = bench::notMeasured;
    double themesLoad = bench::notMeasured;
    double storeLoad = bench::notMeasured;
    for (int round = 0; round < rounds; ++round) {
        bench::keepFastest(whole, [&] {
            roam::app::MemoryUserDefaults defaults;
            roam::app::AppModel model({.defaults = &defaults,
                                       .directory = data,
                                       .runtimeEnabled = false,
                                       .applicationContent = content()});
            if (!model.state() || model.isLocked())
                std::abort();
        });
        bench::keepFastest(catalogLoad, [&] { (void)roam::CityCatalog::load(content()); });
        bench::keepFastest(themesLoad, [&] { (void)roam::ThemeCatalog::load(content() / "themes"); });
        bench::keepFastest(storeLoad, [&] {
            roam::SaveStore store(data, bench::storeOptions(catalog));
            store.load();
        });
    }
    std::printf("journey: %zu letters, %.0f km, journey.json %ju bytes\n", journey.letters.size(), journey.totalKm,
                static_cast<std::uintmax_t>(fs::file_size(data / "journey.json")));
    std::printf("model construction  %8.1f ms (goal: under 250)\n", whole * 1e3);
    std::printf("  city catalog load %8.1f ms\n", catalogLoad * 1e3);
    std::printf("  themes load       %8.1f ms\n", themesLoad * 1e3);
    std::printf("  save store load   %8.1f ms\n", storeLoad * 1e3);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return 0;
}
