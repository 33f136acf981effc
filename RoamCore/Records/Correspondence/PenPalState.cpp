/*
 * Answers which relationship is live, which cards belong to one and whether the user may write
 * now, and converts the state to and from JSON. The order of the stored lists matters: the later
 * entry wins among running relationships and among cards sent at the same moment. canSend builds
 * on activeRelationship and scans the cards last; none of the queries changes the state.
 */
#include "RoamCore/Records/Correspondence/PenPalState.hpp"

#include <algorithm>

namespace roam {

// Searches from the back: with A and B running and C ended, in that order, the result is B.
std::optional<PenPalRelationship> PenPalState::activeRelationship() const {
    const auto running =
        std::find_if(relations.rbegin(), relations.rend(),
                     [](const PenPalRelationship& relation) { return relation.isRunning(); });
    if (running == relations.rend())
        return std::nullopt;
    return *running;
}

std::vector<PenPalCard> PenPalState::cardsFor(const Uuid& relationshipId) const {
    std::vector<PenPalCard> found;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(found),
                 [&relationshipId](const PenPalCard& card) { return card.relationshipId == relationshipId; });
    return found;
}

bool PenPalState::canSend(const Uuid& relationshipId, Instant now) const {
    if (pendingCard || pendingEnd)
        return false;
    const std::optional<PenPalRelationship> active = activeRelationship();
    if (!active || active->id != relationshipId || !active->yourTurn)
        return false;
    // The moment itself is enough: sendAfter equal to now passes.
    if (active->sendAfter && *active->sendAfter > now)
        return false;
    const PenPalCard* latest = nullptr;
    for (const PenPalCard& card : cards)
        // Equal moments: the card stored later wins.
        if (card.relationshipId == relationshipId && (!latest || !(card.sentAt < latest->sentAt)))
            latest = &card;
    // No card at all gives false. So does a latest card of the user's own, because isRead needs a
    // delivery.
    return latest && latest->isRead();
}

PenPalState PenPalState::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PenPalState state;
    state.relations = r.required<std::vector<PenPalRelationship>>("relations");
    state.cards = r.required<std::vector<PenPalCard>>("cards");
    state.pendingCard = r.optional<PenPalPendingCard>("pendingCard");
    state.pendingEnd = r.optional<Uuid>("pendingEnd");
    state.unavailableLetterIds = r.required<std::vector<Uuid>>("unavailableLetterIds");
    // Stays optional, because an absent list and an empty one compare as different states.
    state.unavailablePassageIds = r.optional<std::vector<Uuid>>("unavailablePassageIds");
    return state;
}

void to_json(Json& json, const PenPalState& state) {
    JsonObjectWriter w(json);
    w.put("relations", state.relations);
    w.put("cards", state.cards);
    w.putIfPresent("pendingCard", state.pendingCard);
    w.putIfPresent("pendingEnd", state.pendingEnd);
    w.put("unavailableLetterIds", state.unavailableLetterIds);
    w.putIfPresent("unavailablePassageIds", state.unavailablePassageIds);
}

}  // namespace roam
