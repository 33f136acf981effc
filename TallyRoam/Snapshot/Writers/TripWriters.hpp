#pragma once

// The snapshot writers of the trips: every phase of a trip, the road strip, the road recap, the rain, and the traveller's footprints.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writeTripSurfaces(Run& run);
void writeTravelerFootprints(Run& run);

}  // namespace roam::app::Snapshots
