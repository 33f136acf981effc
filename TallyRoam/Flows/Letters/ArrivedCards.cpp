/*
 * Finds the cards a letter gained between two states of it and marks them read in the journey. The
 * two steps share only the ids in `ArrivedCards`, so the second looks the cards up in the model's
 * current journey.
 */
#include "TallyRoam/Flows/Letters/ArrivedCards.hpp"

#include <algorithm>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Common/FlowOutcome.hpp"

namespace roam::app {

namespace {

template <class Card>
std::vector<Uuid> newIds(const HeapOptional<std::vector<Card>>& before,
                         const HeapOptional<std::vector<Card>>& after) {
    std::vector<Uuid> ids;
    if (!after)
        return ids;
    for (const Card& card : *after) {
        // With cards a and b before and a, b and c after, only c is new; with no list before, each
        // card counts as new.
        const bool known =
            before && std::ranges::any_of(*before, [&](const Card& old) { return old.id == card.id; });
        if (!known)
            ids.push_back(card.id);
    }
    return ids;
}

}  // namespace

ArrivedCards arrivedCards(const Letter& before, const Letter& after) {
    if (before.id != after.id)
        return {};
    return {.penPal = newIds(before.penPalCards, after.penPalCards),
            .transitEncounter = newIds(before.transitEncounterCards, after.transitEncounterCards)};
}

void markArrivedCardsRead(AppModel& model, const ArrivedCards& cards) {
    if (model.isLocked() || !model.state())
        return;
    const FlowSnapshot before = FlowSnapshot::of(model);
    JourneyState journey = *before.state;
    const Instant at = model.clock()();
    bool changed = false;
    // The marking call stands left of `||` so that it runs for each id; the other way round, the
    // first success would skip the rest.
    for (const Uuid& id : cards.penPal)
        changed = Mailbox::markPenPalCardRead(journey, id, at) || changed;
    if (!model.onboarding())
        for (const Uuid& id : cards.transitEncounter)
            changed = Mailbox::markTransitEncounterCardRead(journey, id, at) || changed;
    if (!changed)
        return;
    commit(model, {.state = std::move(journey)});
}

}  // namespace roam::app
