// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/PetWriters.hpp"

namespace roam::app::Snapshots {

void writePetForms(Run&) {}

void writeWardrobe(Run&) {}

void writeRoadClueNotch(Run&) {}

void writeNotchCollapsed(Run&) {}

void writeNearArrival(Run&) {}

void writeLongDestination(Run&) {}

void writeNotchExpanded(Run&) {}

void writeRiding(Run&) {}

void writeFullHearts(Run&) {}

}  // namespace roam::app::Snapshots
