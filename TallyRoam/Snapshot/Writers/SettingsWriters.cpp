// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/SettingsWriters.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

namespace roam::app::Snapshots {

void writeUpdates(Run&) {}

void writeHomePicker(Run&) {}

// The settings page while the desktop's notification service refuses the letters: the desktop keeps
// no permission of its own to ask for, so its refusal is the one state the page can show.
void writeNotificationsDenied(Run& run) {
    const bool before = settingsRuntime().notificationsRefused;
    settingsRuntime().notificationsRefused = true;
    render(new MainWindowView(&run.model, {.quota = run.quota, .dashboard = run.dashboard}), {760, 2300},
           "settings-denied", run.folder, run.model);
    settingsRuntime().notificationsRefused = before;
}

void writeQuotaAccounts(Run&) {}

void writeLocalMetrics(Run&) {}

}  // namespace roam::app::Snapshots
