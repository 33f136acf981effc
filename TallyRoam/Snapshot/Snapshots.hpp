#pragma once

// Renders any view of the application invisibly into a PNG: the view goes into a window's root
// (the model's theme, language and pet catalog), is shown far off every screen without taking focus
// or the pointer, settles, and is drawn at one pixel a point into "<name>.png" in the output folder.
// The same view, size, theme and language give the same bytes (`PngExport` encodes).
//
//     Snapshots::render(new JourneyMapView(...), {360, 160}, "journey-map", folder, model);
//
// A render settles 0.3 s by default, as long as a view needs to fill in what it loads after its first
// layout. `Settle::idle` instead runs the event loop only until it is idle (no single-shot timer of the
// view running, no image work queued, no posted event left), which gives the same picture sooner;
// `setRunSettle` chooses it for a whole snapshot run.
//
// Failures are silent: a folder that does not exist, a name that is not a plain file name, or a
// failed encode or write leaves no file and the caller goes on with its next surface.

#include <chrono>
#include <filesystem>
#include <string>

#include "TallyRoam/Views/Share/PngExport.hpp"

namespace roam::app {

class AppModel;

namespace Snapshots {

enum class Settle { fixed, idle };

struct Options {
    std::chrono::milliseconds settle{300};  // the fixed settle; with `idle`, the longest wait
    Settle mode = Settle::fixed;
};

// What `render` uses when given no options: the fixed 0.3 s unless a run chose otherwise.
Options runSettle();
void setRunSettle(Options options);

// How the export settles a view before drawing it, as `render` settles: for the share cards, which leave
// through the share sheet's own export.
PngExport::Options exportSettle(Options options = runSettle());

// Takes the view; it is gone when the call returns.
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            AppModel& model);
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            AppModel& model, Options options);
void render(QWidget* view, QSize size, const std::string& name, const std::filesystem::path& folder,
            const ViewEnvironment& environment, Options options = runSettle());
// How many pictures `render` could not write (the folder refused them, the disk was full) in this process.
int failedWrites();
// A picture written some other way (a share card through its own export) that could not be written: it
// counts with those of `render`, so the run's one line covers it.
void countFailedWrite();
// The picture alone, drawn as `render` draws it; null for an empty size. A floating card grown for its
// status is drawn at its own size where that is larger.
QImage capture(QWidget* view, QSize size, const ViewEnvironment& environment, Options options = runSettle());

}  // namespace Snapshots

}  // namespace roam::app
