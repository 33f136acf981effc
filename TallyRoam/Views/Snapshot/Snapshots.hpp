#pragma once

// Renders any view of the application invisibly into a PNG: the view goes into a window's root
// (the model's theme, language and pet catalog), is shown far off every screen without taking focus
// or the pointer, settles, and is drawn at one pixel a point into "<name>.png" in the output folder.
// The same view, size, theme and language give the same bytes.
//
//     Snapshots::render(new JourneyMapView(...), {360, 160}, "journey-map", folder, model);
//
// Failures are silent: a folder that does not exist, a name that is not a plain file name, or a
// failed encode or write leaves no file and the caller goes on with its next surface.

#include <chrono>
#include <filesystem>
#include <string>

#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QImage>
#include <QSize>
#include <QWidget>

namespace roam::app {

class AppModel;

namespace Snapshots {

struct Options {
    // How long the event loop runs before drawing, so work the view queued (images, timers) lands.
    std::chrono::milliseconds settle{300};
};

// Takes the view; it is gone when the call returns.
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            AppModel& model, Options options = {});
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            const ViewEnvironment& environment, Options options = {});
// The picture alone, for tests and writers that compose several views; a null image for an empty size.
QImage capture(QWidget* view, QSize size, const ViewEnvironment& environment, Options options = {});
// The PNG bytes of a picture, at a fixed compression so equal pictures give equal bytes.
std::string encodePng(const QImage& image);

}  // namespace Snapshots

}  // namespace roam::app
