#pragma once

// Who the pet is now: its drawn form by growth stage, its settled traveller identity, its nightcap
// tonight, and the moment card the home room celebrates once (a growth stage reached, an identity settled)
// until dismissed.

#include <optional>
#include <string>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Rules/Pets/PetMoment.hpp"
#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// Hatchling until juvenile, teen from then on; an egg is drawn as a hatchling.
PetForm petForm(const AppModel& model);
PetForm petForm(const CareState* care);  // none: an egg
// The pet as other users' pets see it: its species and drawn form. Needs a journey.
EncounterAppearance petAppearance(const AppModel& model);
std::optional<TravellerIdentity> petIdentity(const AppModel& model);
std::optional<TravellerIdentity> petIdentity(const CareState* care);
// Tonight's nightcap note while it is in force at the model's `now`; none without a journey.
std::optional<UsageEventNote> nightcapNote(const AppModel& model);
// The note's text in the model's language, with no fall-back to the other language.
std::optional<std::string> nightcapText(const AppModel& model);
// Only while the home room is plainly on screen: no page, box, ritual, settings or accounts over it.
std::optional<PetMoment> petMoment(const AppModel& model);
// The user dismissed the card: the moment is recorded as seen and saved.
FlowOutcome acknowledge(AppModel& model, const PetMoment& moment);

}  // namespace roam::app
