// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/OverviewSheets.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/RoomWriters.hpp"

namespace roam::app::Snapshots {

void writeHomePhases(Run&) {}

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

void writeWindowSunset(Run&) {}

void writeNightcap(Run&) {}

void writeRituals(Run&) {}

}  // namespace roam::app::Snapshots
