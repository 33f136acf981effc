#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// What telling a story grants. The default value is the empty rewards.
struct StoryRewards {
    std::vector<std::string> itemIds;  // travel souvenirs
    std::vector<std::string> menuIds;
    std::optional<std::string> dropRarity;           // rarity of the story's travel drop
    std::optional<std::string> duplicateClueCityId;  // used when the reward turns out a duplicate

    static StoryRewards fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StoryRewards&) const = default;
};

void to_json(Json& json, const StoryRewards& rewards);

}  // namespace roam
