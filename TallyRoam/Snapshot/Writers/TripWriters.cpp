// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/TripWriters.hpp"

namespace roam::app::Snapshots {

void writeTripSurfaces(Run&) {}

void writeTravelerFootprints(Run&) {}

}  // namespace roam::app::Snapshots
