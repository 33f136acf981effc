#pragma once

#include <optional>
#include <vector>

#include "RoamCore/Records/Correspondence/PenPalCard.hpp"
#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"
#include "RoamCore/Records/Correspondence/PenPalRelationship.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// The pen-pal part of the journey ("penPals"): every relationship and card this device knows, and
// what still waits for the hub. The application merges the hub's answers into it and compares the
// whole state before and after to decide whether to save.
struct PenPalState {
    std::vector<PenPalRelationship> relations;  // new ones appended
    std::vector<PenPalCard> cards;              // of every relationship; new ones appended
    std::optional<PenPalPendingCard> pendingCard;
    std::optional<Uuid> pendingEnd;                          // an ending the hub has not confirmed yet
    std::vector<Uuid> unavailableLetterIds;                  // stray letters the hub had no pen pal for
    std::optional<std::vector<Uuid>> unavailablePassageIds;  // absent until the first such answer

    // The last relationship that has not ended: earlier running ones can never be written to.
    std::optional<PenPalRelationship> activeRelationship() const;
    // The relationship's cards in stored order (the field `cards` holds every relationship's).
    std::vector<PenPalCard> cardsFor(const Uuid& relationshipId) const;
    // Whether the user may reply in the relationship now: nothing waits for the hub, it is the
    // active one and the user's turn, its send-after moment has come, and the pen pal's latest card
    // has been read.
    bool canSend(const Uuid& relationshipId, Instant now) const;

    static PenPalState fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalState&) const = default;
};

void to_json(Json& json, const PenPalState& state);

}  // namespace roam
