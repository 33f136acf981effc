#pragma once

// The model snapshot mode draws: one of fixtures, built from what it is handed rather than told a mode.
// Its saves stay in memory (the data folder is neither read nor written, the journey and pet start as
// the home examples), its clock stands still, it has no runtime and reaches no outside service. The
// galleries, the measurements and the tests build theirs the same way.
//
//     AppModel model(snapshotModelOptions({.defaults = &defaults, .directory = folder, .now = noon}));

#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// `options` with the four handed parts of a model of fixtures set; the rest as given.
AppModel::Options snapshotModelOptions(AppModel::Options options);

// The model is one of fixtures: its saves stay in memory.
bool isSnapshotModel(const AppModel& model);

}  // namespace roam::app
