#pragma once

// The snapshot writers of the mail in its kinds: stray letters, transit and pen-pal letters, companion and weekly mail, usage events.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writeStrayLetters(Run& run);
void writeTransitAndPenPals(Run& run);
void writeCompanionMail(Run& run);
void writeWeeklyMail(Run& run);
void writeUsageEvents(Run& run);

}  // namespace roam::app::Snapshots
