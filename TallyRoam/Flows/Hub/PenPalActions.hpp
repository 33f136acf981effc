#pragma once

// The pen-pal operations as the views reach them, with the model alone: the checks and changes of the
// pen-pal flow running over the model. Without a hub there is no flow, so nothing may be started,
// answered or ended; a delivered card is still marked read, since reading it needs no hub.
//
//     if (canReplyToPenPal(model, relationship, model.now()))
//         queuePenPalCard(model, PenPalCategory::road,
//         PenPalPendingCard::Target::relationship(relationship));

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam::app {

bool canStartPenPal(const AppModel& model, const StrayLetter& letter, Instant at);
bool canStartPenPalFromPassage(const AppModel& model, const Uuid& passageId, Instant at);
bool canReplyToPenPal(const AppModel& model, const Uuid& relationshipId, Instant at);
// A card from the pet as others see it; false when the target may not be written to now or the save
// failed, and then nothing changed.
bool queuePenPalCard(AppModel& model, PenPalCategory category, const PenPalPendingCard::Target& target);
void endPenPal(AppModel& model, const Uuid& relationshipId);
// At the model's clock, saved at once; nothing while the saves are locked or without a journey.
void markPenPalCardRead(AppModel& model, const Uuid& cardId);

}  // namespace roam::app
