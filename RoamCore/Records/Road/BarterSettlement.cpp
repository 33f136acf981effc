/*
 * Reads and writes a barter as a flat JSON object of four ids and the texts. Each field is read as
 * required and written back under the same key, so a change of key has to be made in both
 * functions.
 */
#include "RoamCore/Records/Road/BarterSettlement.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

BarterSettlement BarterSettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    BarterSettlement barter;
    barter.friendId = r.required<std::string>("friendId");
    barter.giftId = r.required<std::string>("giftId");
    barter.cityId = r.required<std::string>("cityId");
    barter.rewardId = r.required<std::string>("rewardId");
    barter.texts = r.required<LocalizedText>("texts");
    return barter;
}

void to_json(Json& json, const BarterSettlement& barter) {
    JsonObjectWriter w(json);
    w.put("friendId", barter.friendId);
    w.put("giftId", barter.giftId);
    w.put("cityId", barter.cityId);
    w.put("rewardId", barter.rewardId);
    w.put("texts", barter.texts);
}

}  // namespace roam
