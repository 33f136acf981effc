#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The friend an adventure letter introduces.
struct FriendSettlement {
    std::int64_t threshold = 0;  // companion days at which the friend was met (6, 27, 48, …)
    std::string friendId;
    std::optional<std::string> cityId;  // absent when the journey had reached no city yet
    LocalizedText names;

    static FriendSettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FriendSettlement&) const = default;
};

void to_json(Json& json, const FriendSettlement& settlement);

}  // namespace roam
