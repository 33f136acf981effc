#pragma once

// A copy of the model's journey that a worker makes ahead of a change, so that the change starts from it
// instead of copying a long journey's thousands of letters on the main thread while the user waits. A
// copy is taken only when it is of the journey the model still holds and the worker has finished it;
// otherwise the caller copies on the spot, as it would without one. Shared by whoever may make the
// change (the mail tab's reading) and whoever sees it coming before that one exists (the main window
// while it shows unread mail), so the copy is ready by the time the change comes.
//
//     auto reading = std::make_shared<PreparedJourney>(model);
//     reading->prepare();                                   // a worker copies the journey now
//     std::optional<JourneyState> copy = reading->take(*model.state());

#include <memory>
#include <optional>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam::app {

class AppModel;

class PreparedJourney {
  public:
    // `model` outlives this.
    explicit PreparedJourney(const AppModel& model) : model_(model) {}
    ~PreparedJourney();
    PreparedJourney(const PreparedJourney&) = delete;
    PreparedJourney& operator=(const PreparedJourney&) = delete;

    // Starts a copy of the journey the model holds now, unless one of it is made or under way (nothing
    // for a model that keeps its saves in memory, nor while the start settles). `wanted` false lets any
    // copy go.
    void prepare(bool wanted = true);
    // Whether a finished copy of `current` waits to be taken.
    bool isReadyFor(const JourneyState& current) const;
    // The finished copy of `current`, or none; a copy of another journey is let go.
    std::optional<JourneyState> take(const JourneyState& current);

  private:
    struct Copy;

    const AppModel& model_;
    std::shared_ptr<Copy> copy_;
};

}  // namespace roam::app
