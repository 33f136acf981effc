#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// A postcard from the crew of a befriended vehicle, and the pet's answer once given.
struct DriverPostcard {
    std::string vehicleId;  // also the key of its ticket in the ride book
    std::map<std::string, std::string> texts;
    std::optional<std::string> cityId;  // the city the crew invites the pet to
    std::optional<std::map<std::string, std::string>> cityNames;
    std::optional<PenPalCategory> reply;  // absent until answered
    std::optional<std::map<std::string, std::string>> replyTexts;

    static DriverPostcard fromJson(const Json& json, const JsonPath& path);
    bool operator==(const DriverPostcard&) const = default;
};

void to_json(Json& json, const DriverPostcard& postcard);

}  // namespace roam
