#pragma once

// For a test run over both kinds of model: `options` as a snapshot model's when `snapshot`, else as given.

#include <filesystem>
#include <utility>

#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app {

inline AppModel::Options snapshotModelOptionsIf(bool snapshot, AppModel::Options options) {
    return snapshot ? snapshotModelOptions(std::move(options)) : std::move(options);
}

// A snapshot model on the shipped content at the tests' fixed moment, in one language and scheme, its
// saves (never written) under `directory`; it is handed no journey.
inline AppModel::Options shippedSnapshotOptions(Language language, ThemeScheme scheme, UserDefaults& defaults,
                                                const std::filesystem::path& directory) {
    return snapshotModelOptions({.languageOverride = language,
                                 .appearanceOverride = scheme,
                                 .defaults = &defaults,
                                 .directory = directory,
                                 .catalog = testsupport::shippedCatalog(),
                                 .themes = testsupport::shippedThemes(),
                                 .now = testsupport::fixedNow,
                                 .runtimeEnabled = false});
}

}  // namespace roam::app
