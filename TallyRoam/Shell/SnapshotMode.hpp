#pragma once

// The snapshot mode once its arguments are checked: a model built for snapshots over the data folder
// (no instance lock, nothing saved, no setting written), one usage read over the whole history that
// saves nothing, the dashboard loaded, then every surface rendered into the output folder. The clock
// stands still at noon of the day the run starts, so two runs of one day give the same files.
//
//     return runSnapshotMode(*check.request, dataFolder);
//
// "TALLY_ROAM_SNAPSHOT_SETTLE=idle" lets each render settle only until the event loop is idle instead
// of the fixed 0.3 s.

#include <filesystem>
#include <map>
#include <string>

#include "TallyRoam/Shell/LaunchOptions.hpp"

namespace roam::app {

// The exit status: 0 when every picture asked for was written, 1 with a line on standard error when
// one could not be.
int runSnapshotMode(const SnapshotRequest& request, const std::map<std::string, std::string>& environment);

}  // namespace roam::app
