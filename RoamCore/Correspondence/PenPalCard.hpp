#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Correspondence/StrayLetter.hpp"
#include "RoamCore/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// One card of a pen-pal relationship, sent by either side.
struct PenPalCard {
    Uuid id;  // the hub's id
    Uuid relationshipId;
    PenPalCategory category = PenPalCategory::greeting;
    std::string cityId;  // where the writing pet was
    LocalizedText cityNames;
    EncounterAppearance appearance;  // the writing pet's look
    LocalizedText texts;
    Instant sentAt;
    std::optional<std::string> receivedDate;        // day key; absent for the user's own cards
    std::optional<StrayLetter::Delivery> delivery;  // present exactly for incoming cards
    bool acknowledged = false;                      // the hub has recorded the card as received

    bool isIncoming() const { return delivery.has_value(); }
    bool isRead() const { return delivery && delivery->read; }

    static PenPalCard fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalCard&) const = default;
};

void to_json(Json& json, const PenPalCard& card);

}  // namespace roam
