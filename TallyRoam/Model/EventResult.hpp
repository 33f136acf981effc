#pragma once

// What the core's work on one event gave back (a scan's usage, a tick, opening the main window, a
// reply, a read): the journey and the pet's record afterwards and what happened on the way. The work
// takes plain values from the model together with the model's `revision()`, may run off the main
// thread, and hands its result to `AppModel::applyEventResult`; a result whose revision is no longer
// the model's was worked out over a state that has changed since, and is dropped.
//
// One error contract: work that fails gives a result with `error` set and nothing else; the model
// keeps its state and reports the error as its `lastError`.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam::app {

struct EventResult {
    std::uint64_t revision = 0;  // the model's revision when the event's inputs were taken
    std::exception_ptr error;    // set: the work failed and nothing below applies
    JourneyState state;
    std::optional<CareState> care;                 // none: the pet's record stays as the model holds it
    std::vector<std::int64_t> deliveredLetterIDs;  // letters delivered, in order
    std::vector<std::string> arrivals;             // cities arrived in, in order
    std::vector<std::string> departures;           // cities left, in order
    bool savesChanged = false;  // the journey or the pet's record now differ from what is saved
    // Whether `state` differs from the journey of `revision`, when the work already compared them;
    // none: the model compares.
    std::optional<bool> stateChanged;
};

enum class EventOutcome {
    applied,     // the state and care are the result's; saved when they changed
    saveFailed,  // applied, but writing them failed: `lastError` holds why, the files are as they were
    failed,      // the work failed: `lastError` holds its error, the state is unchanged
    stale,       // worked out over an older revision: dropped, nothing changed
    refused,     // the model takes no journey work now (locked, first run, snapshot, no journey)
};

}  // namespace roam::app
