#pragma once

// A save store as the application sets one up, over a folder of the fuzz scratch space.

#include <memory>

#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace roam::fuzz {

inline std::unique_ptr<SaveStore> makeStore(const std::filesystem::path& folder) {
    return std::make_unique<SaveStore>(
        folder, SaveStore::Options{.now = [] { return Instant{757'000'000}; },
                                   .journeyMigrations = JourneyMigrations::saveMigrations(shippedCatalog()),
                                   .careMigrations = SaveMigrations(CareState::currentVersion),
                                   .journeyCodec = JourneySave::codec()});
}

}  // namespace roam::fuzz
