#pragma once

// The save store's options as the application's model makes them, for the benchmarks and the desktop
// sessions that write saves, and a fresh data folder holding a journey and its pet record.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam::test {

inline roam::SaveStore::Options storeOptions(const roam::CityCatalog& catalog) {
    return {.now = [] { return roam::Instant::now(); },
            .pets = roam::SavePetRules::from(catalog.pets()),
            .items = catalog.items(),
            .journeyMigrations = roam::JourneyMigrations::saveMigrations(catalog),
            .careMigrations = roam::SaveMigrations(1),
            .journeyCodec = roam::JourneySave::codec()};
}

// A new folder under the temporary folder, named after `prefix`, with both saves written; none when the
// folder cannot be made.
inline std::optional<std::filesystem::path> writeSaves(const std::string& prefix,
                                                       const roam::CityCatalog& catalog,
                                                       const roam::JourneyState& journey,
                                                       const roam::CareState& care) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::nullopt;
    roam::SaveStore store(pattern, storeOptions(catalog));
    store.load();
    store.save(journey);
    store.save(care);
    return std::filesystem::path(pattern);
}

// The simulation's three-year journey and a pet record for it, written into a fresh folder as
// `writeSaves` writes them. Run in the simulation's zone (TZ "Asia/Shanghai").
struct ThreeYearSaves {
    roam::JourneyState journey;
    roam::CareState care;
    std::filesystem::path folder;
};

inline std::optional<ThreeYearSaves> threeYearSaves(const std::string& prefix,
                                                    const roam::CityCatalog& catalog) {
    roam::fixtures::SimulationOptions options;
    options.days = 3 * 365;
    roam::fixtures::JourneySimulation simulation(catalog, options);
    simulation.run();
    const roam::JourneyState& journey = simulation.journey();
    roam::CareState care("Mochi", journey.pet, journey.startDate, roam::Calendar::current());
    const std::optional<std::filesystem::path> folder = writeSaves(prefix, catalog, journey, care);
    if (!folder)
        return std::nullopt;
    return ThreeYearSaves{.journey = journey, .care = std::move(care), .folder = *folder};
}

}  // namespace roam::test
