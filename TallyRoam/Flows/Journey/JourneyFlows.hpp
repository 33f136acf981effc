#pragma once

// The journey actions the views call: the day's road clue (its text, whether it waits, picking it up),
// moving the start on the journey's first day, and sending the pet off at once while it waits to go.

#include <functional>
#include <optional>
#include <string>

#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

class JourneyFlows {
  public:
    // The work around the journey that a change sets off; each may be left out.
    struct Hooks {
        // Stops the departure content, then fetches the pending trips' content.
        std::function<void()> cancelDepartureContent = {};
        std::function<void()> beginDepartureContent = {};
        std::function<void()> refreshTripFootprints = {};
        // Runs later on the main thread: the latest letters' enrichment.
        std::function<void()> enrichLatest = {};
        // After a saved immediate departure, with the journey before it.
        std::function<void(const JourneyState& previous)> beginEncounterWork = {};

        // Each through the model's services, as the shell filled them.
        static Hooks of(AppModel& model);
    };

    // `letters` (outliving this) runs the mail after an immediate departure. Without hooks the flows
    // take the model's own, so that flows a view makes on the spot reach the shell's services.
    JourneyFlows(AppModel& model, AppModel::Clock clock, LetterFlows& letters)
        : JourneyFlows(model, std::move(clock), letters, Hooks::of(model)) {}
    JourneyFlows(AppModel& model, AppModel::Clock clock, LetterFlows& letters, Hooks hooks)
        : model_(model), clock_(std::move(clock)), letters_(letters), hooks_(std::move(hooks)) {}

    // Today is the day of the model's `now`.
    std::optional<std::string> roadClueText() const;
    bool roadClueWaiting() const;
    bool roadClueFound() const;
    // `notFound` when the clue of that day is not waiting (none drawn, or found already).
    FlowOutcome pickUpRoadClue(Instant at);

    // Only on the day the journey started.
    bool canChangeStart() const;
    // `notFound` for a city the catalog lacks or does not use; `unchanged` for the current start.
    // Raises the background generation and stops the departure content, so that work for the old
    // start drops its result; fetches the new start's content once the move is on disk, and refreshes
    // the footprints and the letters' enrichment.
    FlowOutcome setStart(const std::string& cityId);

    // While the pet waits to depart and no usage read runs.
    bool canDepartNow() const;
    FlowOutcome departNow();

  private:
    std::string today() const;

    AppModel& model_;
    AppModel::Clock clock_;
    LetterFlows& letters_;
    Hooks hooks_;
};

}  // namespace roam::app
