/*
 * Converts a FriendSettlement to and from JSON. The reader and the writer share four keys, so
 * renaming one means changing both functions; cityId alone may be absent, and the writer then
 * leaves its key out.
 */
#include "RoamCore/Records/Road/FriendSettlement.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

FriendSettlement FriendSettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FriendSettlement settlement;
    settlement.threshold = r.required<std::int64_t>("threshold");
    settlement.friendId = r.required<std::string>("friendId");
    settlement.cityId = r.optional<std::string>("cityId");
    settlement.names = r.required<LocalizedText>("names");
    return settlement;
}

void to_json(Json& json, const FriendSettlement& settlement) {
    JsonObjectWriter w(json);
    w.put("threshold", settlement.threshold);
    w.put("friendId", settlement.friendId);
    w.putIfPresent("cityId", settlement.cityId);
    w.put("names", settlement.names);
}

}  // namespace roam
