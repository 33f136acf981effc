// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/MailWriters.hpp"

namespace roam::app::Snapshots {

void writeStrayLetters(Run&) {}

void writeTransitAndPenPals(Run&) {}

void writeCompanionMail(Run&) {}

void writeWeeklyMail(Run&) {}

void writeUsageEvents(Run&) {}

}  // namespace roam::app::Snapshots
