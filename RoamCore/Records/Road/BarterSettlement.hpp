#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A friend's gift traded away in a city for a souvenir.
struct BarterSettlement {
    std::string friendId;  // the friend who gave the gift
    std::string giftId;    // the gift given away
    std::string cityId;
    std::string rewardId;
    LocalizedText texts;

    static BarterSettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const BarterSettlement&) const = default;
};

void to_json(Json& json, const BarterSettlement& barter);

}  // namespace roam
