/*
 * Reads and writes a BagComboFind as a JSON object of five keys. Both directions spell the same
 * keys, so renaming one on a single side would make fromJson look for a key that to_json no longer
 * writes.
 */
#include "RoamCore/Records/Road/BagComboFind.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

BagComboFind BagComboFind::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    BagComboFind find;
    find.id = r.required<std::string>("id");
    find.itemId = r.required<std::string>("itemId");
    find.cityId = r.required<std::string>("cityId");
    find.rewardId = r.required<std::string>("rewardId");
    find.texts = r.required<LocalizedText>("texts");
    return find;
}

void to_json(Json& json, const BagComboFind& find) {
    JsonObjectWriter w(json);
    w.put("id", find.id);
    w.put("itemId", find.itemId);
    w.put("cityId", find.cityId);
    w.put("rewardId", find.rewardId);
    w.put("texts", find.texts);
}

}  // namespace roam
