/*
 * Converts the owned and worn clothes to and from JSON. Owned ids load into a set, so repeats
 * collapse, and worn ids are not compared with it.
 */
#include "RoamCore/Pets/WardrobeState.hpp"

namespace roam {

WardrobeState WardrobeState::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WardrobeState wardrobe;
    wardrobe.owned = r.required<std::set<std::string>>("owned");
    wardrobe.equipped = r.required<std::map<std::string, std::string>>("equipped");
    return wardrobe;
}

void to_json(Json& json, const WardrobeState& wardrobe) {
    JsonObjectWriter w(json);
    w.put("owned", wardrobe.owned);
    w.put("equipped", wardrobe.equipped);
}

}  // namespace roam
