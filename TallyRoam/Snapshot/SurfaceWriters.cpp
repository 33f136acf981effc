// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/OverviewSheets.hpp"
#include "TallyRoam/Snapshot/SnapshotOverrides.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/SurfaceWriters.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

namespace roam::app::Snapshots {

namespace {

// The stage sheet; the room's stage surfaces join it with their writer.
void writePostOfficeStages(Run& run) {
    if (const std::optional<JourneyState>& journey = run.model.state())
        render(new PostOfficeStagesOverview(journey->pet), PostOfficeStagesOverview::size(), "room-stages",
               run.folder, run.model);
}

// The weather sheet in both schemes; the window's weather surfaces join it with their writer.
void writeWindowWeather(Run& run) {
    const std::optional<JourneyState>& journey = run.model.state();
    if (!journey)
        return;
    for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
        ViewEnvironment environment = run.model.viewEnvironment();
        if (const std::optional<ThemeCatalog>& themes = run.model.themes()) {
            const ThemeDefinition& standard = themes->standard(scheme);
            environment.theme = {standard, standard.scheme};
        }
        render(new WindowWeatherOverview(journey->pet), WindowWeatherOverview::size(),
               std::string("room-weather-") + (scheme == ThemeScheme::dark ? "dark" : "light"), run.folder,
               environment);
    }
}

// The settings page while the desktop's notification service refuses the letters: the desktop keeps
// no permission of its own to ask for, so its refusal is the one state the page can show.
void writeNotificationsDenied(Run& run) {
    const bool before = settingsRuntime().notificationsRefused;
    settingsRuntime().notificationsRefused = true;
    render(new MainWindowView(&run.model, {.quota = run.quota, .dashboard = run.dashboard}), {760, 2300},
           "settings-denied", run.folder, run.model);
    settingsRuntime().notificationsRefused = before;
}

}  // namespace

SurfaceWriter writerFor(Surface surface) {
    switch (surface) {
        case Surface::postOfficeStages: return writePostOfficeStages;
        case Surface::windowWeather: return writeWindowWeather;
        case Surface::notificationsDenied: return writeNotificationsDenied;
        default: return {};
    }
}

}  // namespace roam::app::Snapshots
