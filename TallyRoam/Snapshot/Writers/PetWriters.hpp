#pragma once

// The snapshot writers of the pet's forms, identity and growth, its wardrobe, and the notch and floating card in their states.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writePetForms(Run& run);
void writeWardrobe(Run& run);
void writeRoadClueNotch(Run& run);
void writeNotchCollapsed(Run& run);
void writeNearArrival(Run& run);
void writeLongDestination(Run& run);
void writeNotchExpanded(Run& run);
void writeRiding(Run& run);
void writeFullHearts(Run& run);

}  // namespace roam::app::Snapshots
