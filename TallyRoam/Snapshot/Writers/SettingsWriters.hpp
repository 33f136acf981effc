#pragma once

// The snapshot writers of the settings and data pages: updates, the home-city picker, refused notifications, quota accounts, local metrics.

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

namespace roam::app::Snapshots {

void writeUpdates(Run& run);
void writeHomePicker(Run& run);
void writeNotificationsDenied(Run& run);
void writeQuotaAccounts(Run& run);
void writeLocalMetrics(Run& run);

}  // namespace roam::app::Snapshots
