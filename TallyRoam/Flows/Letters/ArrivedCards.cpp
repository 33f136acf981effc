#include "TallyRoam/Flows/Letters/ArrivedCards.hpp"

#include <algorithm>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

namespace roam::app {

namespace {

template <class Card>
std::vector<Uuid> newIds(const std::optional<std::vector<Card>>& before, const std::optional<std::vector<Card>>& after) {
    std::vector<Uuid> ids;
    if (!after)
        return ids;
    for (const Card& card : *after) {
        const bool known = before && std::ranges::any_of(*before, [&](const Card& old) { return old.id == card.id; });
        if (!known)
            ids.push_back(card.id);
    }
    return ids;
}

// Marks one card on a copy of the journey, which replaces the model's and is saved when it changed.
template <class Mark>
void markOn(AppModel& model, const Uuid& id, Mark mark) {
    if (!model.state())
        return;
    JourneyState journey = *model.state();
    if (!mark(journey, id, model.clock()()))
        return;
    model.setState(std::move(journey));
    model.persist();
}

}  // namespace

ArrivedCards arrivedCards(const Letter& before, const Letter& after) {
    if (before.id != after.id)
        return {};
    return {.penPal = newIds(before.penPalCards, after.penPalCards),
            .transitEncounter = newIds(before.transitEncounterCards, after.transitEncounterCards)};
}

void markArrivedCardsRead(AppModel& model, const ArrivedCards& cards) {
    if (model.isLocked())
        return;
    for (const Uuid& id : cards.penPal)
        markOn(model, id, Mailbox::markPenPalCardRead);
    if (model.onboarding())
        return;
    for (const Uuid& id : cards.transitEncounter)
        markOn(model, id, Mailbox::markTransitEncounterCardRead);
}

}  // namespace roam::app
