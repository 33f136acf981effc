#pragma once

// The snapshot writers of what the pet meets on the road: revisits, friends, the mail routes, festivals and the companions' voices.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writeRevisits(Run& run);
void writeFriends(Run& run);
void writeMailRoute(Run& run);
void writeFestival(Run& run);
void writeCompanionVoices(Run& run);

}  // namespace roam::app::Snapshots
