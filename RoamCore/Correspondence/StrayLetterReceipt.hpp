#pragma once

#include <map>
#include <string>

#include "RoamCore/Correspondence/StrayLetter.hpp"
#include "RoamCore/Encounters/EncounterAppearance.hpp"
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

    static StrayLetterReceipt fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayLetterReceipt&) const = default;
};

void to_json(Json& json, const StrayLetterReceipt& receipt);

}  // namespace roam
