#pragma once

// Snapshot mode's run: every surface of the application rendered into PNG files of one output folder,
// from fixture states put in place on the one snapshot model around each render and taken away after
// it. Sections run in a fixed order; those marked as needing the world content are skipped without a
// catalog, and a model whose saves cannot be used writes the recovery screen ("content-recovery") and
// nothing else. No render failure stops the run and none is reported: a missing file is its only trace.
//
//     Snapshots::write(model, "shots", {.quota = &runtime.quota(), .dashboard = &runtime.dashboardStore()});
//
// Surfaces whose writers live with their own topic are reached through `SurfaceWriters`: a writer is one
// entry there, and a surface without one yet is left out while the rest of the run stays whole.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelection.hpp"
#include "TallyRoam/Snapshot/SurfaceWriters.hpp"

#include <QSize>

namespace roam::app {

class AppModel;
class DashboardStore;
class QuotaLink;

namespace Snapshots {

struct RunServices {
    QuotaLink* quota = nullptr;          // none: the data tab's quota page shows what the model holds
    DashboardStore* dashboard = nullptr; // none: the dashboard pages show no presentation
    SettingsRuntime* settings = nullptr;  // none: the pages' own, with the desktop's defaults
    // Writers the host fills (the update wrapper is the shell's); they take precedence over the table's.
    std::map<Surface, SurfaceWriter> writers = {};
};

// The dispatcher. The model must be a snapshot model; the folder is made with its parents.
void write(AppModel& model, const std::filesystem::path& folder, const RunServices& services = {});

struct DashboardPage {
    std::string name;
    QSize size;
    DashboardSelection selection;
};
// The four dashboard pages, the last on the day of most usage (today without dashboard days).
std::vector<DashboardPage> dashboardPages(const AppModel& model);

// The usage of the dashboard day that is today, by the model's clock; none without one.
std::optional<DayUsage> todaysUsage(const AppModel& model);

}  // namespace Snapshots

}  // namespace roam::app
