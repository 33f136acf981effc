#pragma once

// What a flow that changes the journey or the pet did, so that a caller can tell "nothing to do" from
// "done" and "the write failed", and a user's tap on something that is gone is answered, not ignored.
//
// A flow works on copies and commits once: it assigns the journey, then the pet's record, and saves
// both. When the save fails the model is put back to what the files hold (the journey the store has,
// else the flow's starting journey; likewise the pet's record), so memory is never ahead of the disk;
// the failure itself is the model's `lastError`.
//
//     const FlowSnapshot before = FlowSnapshot::of(model);
//     model.setState(std::move(journey));
//     return commit(model, before);

#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam::app {

class AppModel;

enum class FlowOutcome {
    done,        // changed and saved (or, where a flow says so, changed in memory only)
    unchanged,   // there was nothing to change: no write happened
    refused,     // the model takes no such change now (locked, first run, a record missing)
    notFound,    // the letter, item or box asked for is not there (stale, already read or opened)
    saveFailed,  // the write failed: the model is back to what the files hold, `lastError` says why
};

// The journey a flow started from: the model's own value, shared rather than copied (the model never
// changes a journey in place). Reads as an optional journey does.
class StartingJourney {
  public:
    StartingJourney() = default;
    explicit StartingJourney(std::shared_ptr<const JourneyState> journey) : journey_(std::move(journey)) {}
    explicit operator bool() const { return journey_ != nullptr; }
    const JourneyState& operator*() const { return *journey_; }
    const JourneyState* operator->() const { return journey_.get(); }
    std::optional<JourneyState> copy() const {
        return journey_ ? std::optional<JourneyState>(*journey_) : std::nullopt;
    }

  private:
    std::shared_ptr<const JourneyState> journey_;
};

// The journey and pet record a flow started from.
struct FlowSnapshot {
    StartingJourney state;
    std::optional<CareState> care;

    static FlowSnapshot of(const AppModel& model);
};

// Saves what the model now holds. On a failed write, puts the model back to what the files hold and
// answers `saveFailed`; else `done`. A snapshot run writes nothing and answers `done`.
FlowOutcome commit(AppModel& model, const FlowSnapshot& before);

// As `commit`, with the encoding and writing on the model's save worker (`persistInBackground`), so
// the main thread does not wait for the disk: `saved` hears `done` once the records are written, or
// `saveFailed` with the model put back as `commit` puts it. A snapshot run writes nothing and hears
// `done` at once.
void commitInBackground(AppModel& model, FlowSnapshot before, std::function<void(FlowOutcome)> saved);

// True while the model takes a change to the journey or the pet: not locked and no first run.
bool takesChanges(const AppModel& model);

}  // namespace roam::app
