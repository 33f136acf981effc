#pragma once

// What the correspondence flows know beside the application model: the hub's encounter switches as
// the encounter services last read them, and whether the main window is on screen. The model does not
// hold these yet; whoever learns them sets them here.

#include <cstdint>
#include <optional>

namespace roam::app {

struct CorrespondenceFacts {
    bool hubEncountersAvailable = false;       // the hub's configuration opens encounters
    bool snapshotEncountersAvailable = false;  // snapshot mode pretends the hub does
    bool mainWindowPresented = false;
    std::optional<bool> hubPenPalsEnabled{};  // the hub's pen-pal switch; absent until read
    bool hubSameRideEnabled = false;          // the hub's same-ride switch
    std::int64_t encounterGeneration = 0;     // raised when encounters are switched off
};

}  // namespace roam::app
