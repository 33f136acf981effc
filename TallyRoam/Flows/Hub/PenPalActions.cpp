/*
 * Passes each request from a view to the PenPalFlow attached to the model, looked up anew on every
 * call, so no pointer to a flow is kept here. Without a flow the checks and the queueing answer
 * false.
 */
#include "TallyRoam/Flows/Hub/PenPalActions.hpp"

#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Letters/ArrivedCards.hpp"

namespace roam::app {

bool canStartPenPal(const AppModel& model, const StrayLetter& letter, Instant at) {
    const PenPalFlow* flow = PenPalFlow::of(model);
    return flow != nullptr && flow->canStartPenPal(letter, at);
}

bool canStartPenPalFromPassage(const AppModel& model, const Uuid& passageId, Instant at) {
    const PenPalFlow* flow = PenPalFlow::of(model);
    return flow != nullptr && flow->canStartPenPalFromPassage(passageId, at);
}

bool canReplyToPenPal(const AppModel& model, const Uuid& relationshipId, Instant at) {
    const PenPalFlow* flow = PenPalFlow::of(model);
    return flow != nullptr && flow->canReplyToPenPal(relationshipId, at);
}

bool queuePenPalCard(AppModel& model, PenPalCategory category, const PenPalPendingCard::Target& target) {
    PenPalFlow* flow = PenPalFlow::of(model);
    if (flow == nullptr || !model.state())
        return false;
    // The pet's appearance is taken at this moment and stored in the pending card, so a card sent
    // later still shows the pet as it was when written.
    return flow->queueCard(category, target, petAppearance(model));
}

void endPenPal(AppModel& model, const Uuid& relationshipId) {
    if (PenPalFlow* flow = PenPalFlow::of(model))
        flow->endPenPal(relationshipId);
}

void markPenPalCardRead(AppModel& model, const Uuid& cardId) {
    markArrivedCardsRead(model, ArrivedCards{.penPal = {cardId}, .transitEncounter = {}});
}

}  // namespace roam::app
