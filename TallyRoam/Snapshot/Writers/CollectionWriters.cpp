// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/CollectionWriters.hpp"

namespace roam::app::Snapshots {

void writeShareCards(Run&) {}

void writeMomentShareCards(Run&) {}

void writeMomentPostcardBorders(Run&) {}

void writeEncounters(Run&) {}

void writeMemories(Run&) {}

void writeCollection(Run&) {}

void writeBagGift(Run&) {}

}  // namespace roam::app::Snapshots
