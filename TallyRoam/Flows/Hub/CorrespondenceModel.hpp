#pragma once

// What the correspondence flows know beside the application model: the hub's encounter switches as
// the encounter services last read them, and whether the main window is on screen. The model does not
// hold these yet; whoever learns them sets them here.

namespace roam::app {

struct CorrespondenceFacts {
    bool hubEncountersAvailable = false;       // the hub's configuration opens encounters
    bool snapshotEncountersAvailable = false;  // snapshot mode pretends the hub does
    bool mainWindowPresented = false;
};

}  // namespace roam::app
