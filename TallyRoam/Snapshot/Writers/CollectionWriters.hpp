#pragma once

// The snapshot writers of the share cards, the moment postcards and their borders, encounters and couriers, the memory book and the collection.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writeShareCards(Run& run);
void writeMomentShareCards(Run& run);
void writeMomentPostcardBorders(Run& run);
void writeEncounters(Run& run);
void writeMemories(Run& run);
void writeCollection(Run& run);
void writeBagGift(Run& run);

}  // namespace roam::app::Snapshots
