#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The traveller identity settled at a growth stage, with the scores it was chosen from.
struct IdentitySettlement {
    Stage stage = Stage::traveler;  // traveler, veteran or legend
    TravellerIdentity identity = TravellerIdentity::liaison;
    std::optional<std::string> previousIdentity;  // raw value; absent at the first settlement
    std::map<std::string, std::int64_t> scores;   // every identity's score, by raw value
    LocalizedText names;                          // the chosen identity's display names

    static IdentitySettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const IdentitySettlement&) const = default;
};

void to_json(Json& json, const IdentitySettlement& settlement);

}  // namespace roam
