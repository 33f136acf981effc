#include "TallyRoam/Flows/Common/FlowOutcome.hpp"

#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

FlowSnapshot FlowSnapshot::of(const AppModel& model) {
    return {.state = model.state(), .care = model.care()};
}

FlowOutcome commit(AppModel& model, const FlowSnapshot& before) {
    if (model.isSnapshot())  // a snapshot run never writes: its changes live in memory only
        return FlowOutcome::done;
    if (model.persist())
        return FlowOutcome::done;
    // The journey is written first: when it went through and the pet's record did not, the store holds
    // the new journey and the old record, and so must the model.
    const JourneyState* storedJourney = model.store().journey().record();
    const CareState* storedCare = model.store().care().record();
    model.setState(storedJourney != nullptr ? std::optional<JourneyState>(*storedJourney) : before.state);
    model.setCare(storedCare != nullptr ? std::optional<CareState>(*storedCare) : before.care);
    return FlowOutcome::saveFailed;
}

bool takesChanges(const AppModel& model) {
    return !model.isLocked() && !model.onboarding();
}

}  // namespace roam::app
