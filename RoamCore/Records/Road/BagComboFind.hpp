#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A bag combination found on arrival: the carried item met its city.
struct BagComboFind {
    std::string id;        // the combo
    std::string itemId;    // the carried bag item
    std::string cityId;    // the arrival city as the letter names it
    std::string rewardId;  // the souvenir granted
    LocalizedText texts;

    static BagComboFind fromJson(const Json& json, const JsonPath& path);
    bool operator==(const BagComboFind&) const = default;
};

void to_json(Json& json, const BagComboFind& find);

}  // namespace roam
