#pragma once

// What a flow that changes the journey or the pet did, so that a caller can tell "nothing to do" from
// "done" and "the write failed", and a user's tap on something that is gone is answered, not ignored.
//
// A flow works on copies and hands its change to the model once (`AppModel::change`, through
// `commit`): the model takes the journey and the pet's record at once and writes them off the main
// thread. The flow answers `done` straight away; when the write fails later the model is put back to
// what the files hold (the journey the store has, else the flow's starting journey; likewise the pet's
// record), so memory is never ahead of the disk for long, and the failure itself is the model's
// `lastError`, shown on its error line. A flow whose next step must wait for the disk (a hub request
// that must not be repeated after a crash, a result shown only once it was kept) takes that step in
// the callback.
//
//     const FlowSnapshot before = FlowSnapshot::of(model);
//     JourneyState journey = *before.state;
//     …
//     return commit(model, {.state = std::move(journey)}, [](FlowOutcome saved) { … });

#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "TallyRoam/Model/ModelChange.hpp"

namespace roam::app {

class AppModel;

enum class FlowOutcome {
    done,        // changed; saved, or with its save on the way (or, where a flow says so, in memory only)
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

// The same, for a flow that keeps the pet's record only to put it back: shared with the model, not
// copied (a long life's record is a few thousand days and letter ids).
struct HeldSnapshot {
    StartingJourney state;
    std::shared_ptr<const CareState> care;  // none: the model held no record

    static HeldSnapshot of(const AppModel& model);
};

// Hands the flow's change to `AppModel::change` and answers `done`: applied, its save on the way.
// `saved` (none: nobody waits) hears `done` once it is on disk, or `saveFailed` once the write failed
// and the model was put back. A model that takes no saves (locked, first run) answers `saveFailed` at
// once, put back; a model with its saves in memory writes nothing and hears `done` at once.
FlowOutcome commit(AppModel& model, ModelChange change, std::function<void(FlowOutcome)> saved = {});

// For a flow that has assigned the model's records itself: saves what the model now holds on the save
// worker, `saved` hearing `done` once the records are written, or `saveFailed` with the model put back
// to what the files hold (`before` where they hold nothing). With the saves in memory nothing is written
// and `done` comes at once. New flows hand their change to `commit` instead.
void commitInBackground(AppModel& model, HeldSnapshot before, std::function<void(FlowOutcome)> saved);

// True while the model takes a change to the journey or the pet: not locked and no first run.
bool takesChanges(const AppModel& model);

}  // namespace roam::app
