#pragma once

// Renders any view of the application invisibly into a PNG: the view goes into a window's root
// (the model's theme, language and pet catalog), is shown far off every screen without taking focus
// or the pointer, settles, and is drawn at one pixel a point into "<name>.png" in the output folder.
// The same view, size, theme and language give the same bytes (`PngExport` draws and encodes).
//
//     Snapshots::render(new JourneyMapView(...), {360, 160}, "journey-map", folder, model);
//
// Failures are silent: a folder that does not exist, a name that is not a plain file name, or a
// failed encode or write leaves no file and the caller goes on with its next surface.

#include <filesystem>
#include <string>

#include "TallyRoam/Views/Share/PngExport.hpp"

namespace roam::app {

class AppModel;

namespace Snapshots {

using Options = PngExport::Options;

// Takes the view; it is gone when the call returns.
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            AppModel& model, Options options = {});
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            const ViewEnvironment& environment, Options options = {});

}  // namespace Snapshots

}  // namespace roam::app
