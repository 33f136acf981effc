// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/WorldWriters.hpp"

namespace roam::app::Snapshots {

void writeRevisits(Run&) {}

void writeFriends(Run&) {}

void writeMailRoute(Run&) {}

void writeFestival(Run&) {}

void writeCompanionVoices(Run&) {}

}  // namespace roam::app::Snapshots
