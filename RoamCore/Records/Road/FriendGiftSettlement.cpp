/*
 * Turns a delivered gift into a JSON object of two keys and back; fromJson requires both ids, and
 * to_json writes them under the same names.
 */
#include "RoamCore/Records/Road/FriendGiftSettlement.hpp"

namespace roam {

FriendGiftSettlement FriendGiftSettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FriendGiftSettlement gift;
    gift.friendId = r.required<std::string>("friendId");
    gift.giftId = r.required<std::string>("giftId");
    return gift;
}

void to_json(Json& json, const FriendGiftSettlement& gift) {
    JsonObjectWriter w(json);
    w.put("friendId", gift.friendId);
    w.put("giftId", gift.giftId);
}

}  // namespace roam
