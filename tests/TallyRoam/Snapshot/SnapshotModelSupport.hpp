#pragma once

// For a test run over both kinds of model: `options` as a snapshot model's when `snapshot`, else as given.

#include <utility>

#include "TallyRoam/Snapshot/SnapshotModel.hpp"

namespace roam::app {

inline AppModel::Options snapshotModelOptionsIf(bool snapshot, AppModel::Options options) {
    return snapshot ? snapshotModelOptions(std::move(options)) : std::move(options);
}

}  // namespace roam::app
