#pragma once

#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A friend's gift delivered with a letter.
struct FriendGiftSettlement {
    std::string friendId;
    std::string giftId;  // the gift item received

    static FriendGiftSettlement fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FriendGiftSettlement&) const = default;
};

void to_json(Json& json, const FriendGiftSettlement& gift);

}  // namespace roam
