#pragma once

// The save store's options as the application's model makes them, for the benchmarks that write saves,
// and a fresh data folder holding a journey and its pet record.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"

namespace bench {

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
inline std::optional<std::filesystem::path> writeSaves(const std::string& prefix, const roam::CityCatalog& catalog,
                                                       const roam::JourneyState& journey, const roam::CareState& care) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::nullopt;
    roam::SaveStore store(pattern, storeOptions(catalog));
    store.load();
    store.save(journey);
    store.save(care);
    return std::filesystem::path(pattern);
}

}  // namespace bench
