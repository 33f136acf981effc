#pragma once

#include <map>
#include <set>
#include <string>

#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The clothes the pet owns and which of them it wears; kept in the care record.
struct WardrobeState {
    std::set<std::string> owned;                  // item ids; stored as an array whose order means nothing
    std::map<std::string, std::string> equipped;  // slot key ("head", "neck", "back", "body") → item id

    // One `equipped` entry per worn slot, under the slot's key.
    static WardrobeState make(std::set<std::string> owned,
                              const std::map<WardrobeSlot, std::string>& wearing);

    // What is worn in the player's slots (head, neck, back). A "body" entry and entries under keys
    // that name no slot stay stored but are never listed.
    std::map<WardrobeSlot, std::string> wearing() const;

    // Both keys are required.
    static WardrobeState fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WardrobeState&) const = default;
};

void to_json(Json& json, const WardrobeState& wardrobe);

}  // namespace roam
