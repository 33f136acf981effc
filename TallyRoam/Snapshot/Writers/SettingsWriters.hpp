#pragma once

// The snapshot writers of the settings and data pages: updates, the home-city picker, refused
// notifications, quota accounts, local metrics.

#include <functional>

#include "TallyRoam/Snapshot/SurfaceWriters.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

namespace roam::app::Snapshots {

// Shows `offer` as the update the updater found while `render` runs, and puts the updater's own back.
// The update wrapper is the shell's, so the shell hands this in.
using UpdatePreview =
    std::function<void(const UpdatesState::Available& offer, const std::function<void()>& render)>;

// "update-badge", "settings-about-update" and "update-badge-critical", for the sample update "0.3.13".
void writeUpdatePreviews(Run& run, const UpdatePreview& preview);
// Without an updater to preview nothing offers an update, so nothing is written.
void writeUpdates(Run& run);
void writeHomePicker(Run& run);
void writeNotificationsDenied(Run& run);
void writeQuotaAccounts(Run& run);
void writeLocalMetrics(Run& run);

}  // namespace roam::app::Snapshots
