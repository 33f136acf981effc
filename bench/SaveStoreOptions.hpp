#pragma once

// The save store's options as the application's model makes them, for the benchmarks that write saves.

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

}  // namespace bench
