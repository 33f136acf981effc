#pragma once

#include <optional>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// Two users' pets writing to each other in turns. Only `id` is fixed; the hub's answers may change
// every other field.
struct PenPalRelationship {
    Uuid id;                              // the hub's id
    EncounterAppearance appearance;       // the pen pal's pet
    bool yourTurn = false;                // the user's side writes the next card
    std::optional<Instant> sendAfter;     // no card before this moment
    std::optional<Instant> endedAt;       // absent while the relationship runs
    std::optional<Uuid> sourceLetterId;   // the stray letter it started from
    std::optional<Uuid> sourcePassageId;  // the transit passage it started from

    bool isRunning() const { return !endedAt.has_value(); }

    static PenPalRelationship fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalRelationship&) const = default;
};

void to_json(Json& json, const PenPalRelationship& relationship);

}  // namespace roam
