#pragma once

#include <optional>
#include <string>

#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// Word that a letter this user's pet wrote was forwarded on by another pet.
struct StrayLetterReceipt {
    Uuid letterId;
    std::string originCityId;
    LocalizedText originCityNames;
    EncounterAppearance forwarderAppearance;
    LocalizedText texts;
    Instant forwardedAt;  // as the hub reports it
    std::string date;     // day key of the receipt's arrival
    StrayLetter::Delivery delivery;

    // What the hub reported about one forwarded letter.
    struct Report {
        Uuid letterId;
        std::string originCityId;
        LocalizedText originCityNames;
        EncounterAppearance forwarderAppearance;
        LocalizedText texts;
        Instant forwardedAt;
    };
    // The receipt of a report received at `receivedAt`, dated with that day and delivered from its
    // delivery time; absent when the calendar cannot place the delivery. Names and texts come from
    // outside, so they are stored as capped plain text.
    static std::optional<StrayLetterReceipt> received(const Report& report, Instant receivedAt,
                                                      DeliveryTime deliveryTime, const Calendar& calendar);

    static StrayLetterReceipt fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayLetterReceipt&) const = default;
};

void to_json(Json& json, const StrayLetterReceipt& receipt);

}  // namespace roam
