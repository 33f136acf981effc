#include "TallyRoam/Flows/Common/FlowOutcome.hpp"

#include <memory>

#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

FlowSnapshot FlowSnapshot::of(const AppModel& model) {
    return {.state = StartingJourney(model.sharedState()), .care = model.care()};
}

HeldSnapshot HeldSnapshot::of(const AppModel& model) {
    return {.state = StartingJourney(model.sharedState()), .care = model.sharedCare()};
}

namespace {

// After a failed write: the model holds what the files hold.
FlowOutcome putBack(AppModel& model, const HeldSnapshot& before) {
    // The journey is written first: when it went through and the pet's record did not, the store holds
    // the new journey and the old record, and so must the model.
    const JourneyState* storedJourney = model.store().journey().record();
    const CareState* storedCare = model.store().care().record();
    model.setState(storedJourney != nullptr ? std::optional<JourneyState>(*storedJourney) : before.state.copy());
    const CareState* care = storedCare != nullptr ? storedCare : before.care.get();
    model.setCare(care != nullptr ? std::optional<CareState>(*care) : std::nullopt);
    return FlowOutcome::saveFailed;
}

}  // namespace

FlowOutcome commit(AppModel& model, ModelChange change, std::function<void(FlowOutcome)> saved) {
    // Set when the model answers before returning (saves in memory, a model that takes no saves).
    auto answered = std::make_shared<std::optional<FlowOutcome>>();
    model.change(std::move(change), [answered, saved = std::move(saved)](bool written) {
        *answered = written ? FlowOutcome::done : FlowOutcome::saveFailed;
        if (saved)
            saved(**answered);
    });
    return answered->value_or(FlowOutcome::done);
}

void commitInBackground(AppModel& model, HeldSnapshot before, std::function<void(FlowOutcome)> saved) {
    const auto tell = [saved](FlowOutcome outcome) {
        if (saved)
            saved(outcome);
    };
    if (model.savesInMemory()) {
        tell(FlowOutcome::done);
        return;
    }
    // The snapshot is only needed when the write fails; the model outlives its save worker's replies.
    auto kept = std::make_shared<HeldSnapshot>(std::move(before));
    const bool queued = model.persistInBackground(
        [&model, kept, tell](bool written) { tell(written ? FlowOutcome::done : putBack(model, *kept)); });
    if (!queued)
        tell(putBack(model, *kept));
}

bool takesChanges(const AppModel& model) {
    return !model.isLocked() && !model.onboarding();
}

}  // namespace roam::app
