/*
 * Turns given options into those of a model of fixtures, and later knows such a model by its
 * in-memory saves alone.
 */
#include "TallyRoam/Snapshot/SnapshotModel.hpp"

#include <utility>

namespace roam::app {

AppModel::Options snapshotModelOptions(AppModel::Options options) {
    options.savesInMemory = true;
    options.clockStandsStill = true;
    options.outsideServices = false;
    options.runtimeEnabled = false;
    return options;
}

bool isSnapshotModel(const AppModel& model) {
    return model.savesInMemory();
}

}  // namespace roam::app
