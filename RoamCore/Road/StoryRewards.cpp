/*
 * Converts story rewards to and from JSON; both lists must be present even when empty, while the
 * other two fields may be missing.
 */
#include "RoamCore/Road/StoryRewards.hpp"

namespace roam {

StoryRewards StoryRewards::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    StoryRewards rewards;
    rewards.itemIds = r.required<std::vector<std::string>>("itemIds");
    rewards.menuIds = r.required<std::vector<std::string>>("menuIds");
    rewards.dropRarity = r.optional<std::string>("dropRarity");
    rewards.duplicateClueCityId = r.optional<std::string>("duplicateClueCityId");
    return rewards;
}

void to_json(Json& json, const StoryRewards& rewards) {
    JsonObjectWriter w(json);
    w.put("itemIds", rewards.itemIds);
    w.put("menuIds", rewards.menuIds);
    // An unset value leaves its key out, and reading takes a missing key as unset.
    w.putIfPresent("dropRarity", rewards.dropRarity);
    w.putIfPresent("duplicateClueCityId", rewards.duplicateClueCityId);
}

}  // namespace roam
