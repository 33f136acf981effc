#pragma once

// The snapshot writers of the home and its room: the home phases, the post office's stages, the window's weathers and sunset, the nightcap and the reading ritual.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writeHomePhases(Run& run);
void writePostOfficeStages(Run& run);
void writeWindowWeather(Run& run);
void writeWindowSunset(Run& run);
void writeNightcap(Run& run);
void writeRituals(Run& run);

}  // namespace roam::app::Snapshots
