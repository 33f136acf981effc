/*
 * Works out the pet's form, identity, nightcap and pending moment card from the model's care and
 * journey each time they are asked for, keeping nothing of its own. Form and identity both rest on
 * the stage counted from companion days. petMoment picks the card to show, and acknowledge, the
 * one function here that writes, marks it as seen so that the next pending one can follow.
 */
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/IdentityRules.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Rules/Pets/IdentityMoments.hpp"
#include "RoamCore/Rules/Pets/PetMilestones.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::app {

namespace {

// The stage is derived from the number of companion days, so no stored stage can disagree with
// them.
Stage stageOf(const CareState& care) {
    return StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
}

}  // namespace

PetForm petForm(const AppModel& model) {
    return petForm(model.care() ? &*model.care() : nullptr);
}

PetForm petForm(const CareState* care) {
    switch (care != nullptr ? stageOf(*care) : Stage::egg) {
        case Stage::egg:
        case Stage::hatchling:
            return PetForm::hatchling;
        case Stage::juvenile:
            return PetForm::juvenile;
        default:
            return PetForm::teen;
    }
}

EncounterAppearance petAppearance(const AppModel& model) {
    return {.species = model.state()->pet.rawValue, .stage = std::string(enumText(petForm(model)))};
}

std::optional<TravellerIdentity> petIdentity(const AppModel& model) {
    return petIdentity(model.care() ? &*model.care() : nullptr);
}

std::optional<TravellerIdentity> petIdentity(const CareState* care) {
    if (care == nullptr || !care->identity)
        return std::nullopt;
    // A stored identity is given out only at the stages IdentityRules lists; at another stage the
    // pet has none, whatever care holds.
    const Stage stage = stageOf(*care);
    if (std::find(IdentityRules::stages.begin(), IdentityRules::stages.end(), stage) ==
        IdentityRules::stages.end())
        return std::nullopt;
    return enumFromText<TravellerIdentity>(*care->identity);
}

std::optional<UsageEventNote> nightcapNote(const AppModel& model) {
    if (!model.state())
        return std::nullopt;
    return roam::nightcapNote(*model.state(), model.now(), Calendar::current());
}

std::optional<std::string> nightcapText(const AppModel& model) {
    const std::optional<UsageEventNote> note = nightcapNote(model);
    if (!note)
        return std::nullopt;
    const auto text = note->texts.find(rawValue(model.language()));
    if (text == note->texts.end())
        return std::nullopt;
    return text->second;
}

std::optional<PetMoment> petMoment(const AppModel& model) {
    if (!model.mainWindowPresented() || !takesChanges(model) || model.tab() != MainTab::home ||
        model.homePage() != HomePage::room || model.ritualLetterID() || model.presentedBoxID() ||
        model.showingSettings() || model.showingAccounts() || !model.care() || !model.state())
        return std::nullopt;
    // The card already on display keeps its place, even if something else has become pending
    // since.
    if (model.displayedPetMoment())
        return model.displayedPetMoment();
    // Growth goes first: with both pending, the identity card waits until the growth card is
    // acknowledged.
    if (const std::optional<Stage> stage = PetMilestones::pending(*model.care()))
        return PetMoment::growth(*stage);
    const std::optional<IdentitySettlement> settlement =
        IdentityMoments::pending(*model.state(), *model.care());
    // A settlement without a card in the catalog shows nothing and is not marked as seen, so it
    // stays pending.
    if (!settlement || !model.catalog() ||
        model.catalog()->petMoments().card(settlement->identity) == nullptr)
        return std::nullopt;
    return PetMoment::identity(*settlement);
}

FlowOutcome acknowledge(AppModel& model, const PetMoment& moment) {
    if (!model.care())
        return FlowOutcome::refused;
    const FlowSnapshot before = FlowSnapshot::of(model);
    CareState care = *before.care;
    if (const Stage* stage = moment.growthStage())
        PetMilestones::acknowledge(*stage, care);
    else if (const IdentitySettlement* settlement = moment.identitySettlement())
        IdentityMoments::acknowledge(settlement->stage, care);
    // Dismissing a moment that was already seen changes nothing and so causes no save.
    if (care == *before.care)
        return FlowOutcome::unchanged;
    if (takesChanges(model))
        return commit(model, {.care = std::move(care)});
    // While locked or in the first run nothing can be written; the moment stays seen in memory.
    model.setCare(std::move(care));
    return FlowOutcome::done;
}

}  // namespace roam::app
