#pragma once

// Who the pet is now: its drawn form by growth stage, its settled traveller identity, and the moment
// card the home room celebrates once (a growth stage reached, an identity settled) until dismissed.

#include <optional>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Rules/Pets/PetMoment.hpp"
#include "TallyRoam/Flows/Letters/FlowOutcome.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// Hatchling until juvenile, teen from then on; an egg is drawn as a hatchling.
PetForm petForm(const AppModel& model);
std::optional<TravellerIdentity> petIdentity(const AppModel& model);
// Only while the home room is plainly on screen: no page, box, ritual, settings or accounts over it.
std::optional<PetMoment> petMoment(const AppModel& model);
// The user dismissed the card: the moment is recorded as seen and saved.
FlowOutcome acknowledge(AppModel& model, const PetMoment& moment);

}  // namespace roam::app
