/*
 * Turns a pet's worn clothes between the typed slot map that callers use and the string-keyed map
 * that is stored, and carries the stored form to and from JSON. Writing and looking up both go
 * through enumText, so an outfit is found again only while a slot keeps the same text.
 */
#include "RoamCore/Records/Pets/WardrobeState.hpp"

#include <algorithm>

namespace roam {

WardrobeState WardrobeState::make(std::set<std::string> owned,
                                  const std::map<WardrobeSlot, std::string>& wearing) {
    WardrobeState state;
    state.owned = std::move(owned);
    for (const auto& [slot, item] : wearing)
        state.equipped[std::string(enumText(slot))] = item;
    return state;
}

std::map<WardrobeSlot, std::string> WardrobeState::wearing() const {
    std::map<WardrobeSlot, std::string> worn;
    // Looks up each wearable slot instead of parsing the stored keys, so an unfamiliar key is
    // passed over without an error.
    for (const WardrobeSlot slot : wearableWardrobeSlots) {
        const auto entry = equipped.find(std::string(enumText(slot)));
        if (entry != equipped.end())
            worn.emplace(slot, entry->second);
    }
    return worn;
}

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
