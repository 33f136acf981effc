#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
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

    // What a card is made from: its fields, and for the pen pal's cards the moment the card reached
    // this device, from which its delivery is placed.
    struct Input {
        Uuid id;
        Uuid relationshipId;
        PenPalCategory category = PenPalCategory::greeting;
        std::string cityId;
        LocalizedText cityNames;
        EncounterAppearance appearance;
        LocalizedText texts;
        Instant sentAt;
        std::optional<Instant> receivedAt;  // absent for the user's own cards
        DeliveryTime deliveryTime;
        Calendar calendar;
    };

    // A card not yet acknowledged. An incoming card shows from the delivery time of the day it
    // arrived; when the calendar cannot place that moment there is no card, and the caller skips it.
    static std::optional<PenPalCard> make(const Input& input);

    bool isIncoming() const { return delivery.has_value(); }
    bool isRead() const { return delivery && delivery->read; }

    static PenPalCard fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalCard&) const = default;
};

void to_json(Json& json, const PenPalCard& card);

}  // namespace roam
