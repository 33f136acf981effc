#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A postcard from the crew of a befriended vehicle, and the pet's answer once given.
struct DriverPostcard {
    std::string vehicleId;  // also the key of its ticket in the ride book
    LocalizedText texts;
    std::optional<std::string> cityId;  // the city the crew invites the pet to
    std::optional<LocalizedText> cityNames;
    std::optional<PenPalCategory> reply;  // absent until answered
    std::optional<LocalizedText> replyTexts;

    static DriverPostcard fromJson(const Json& json, const JsonPath& path);
    bool operator==(const DriverPostcard&) const = default;
};

void to_json(Json& json, const DriverPostcard& postcard);

}  // namespace roam
