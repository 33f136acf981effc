#pragma once

#include <map>
#include <set>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The clothes the pet owns and which of them it wears; kept in the care record.
struct WardrobeState {
    std::set<std::string> owned;                  // item ids; stored as an array whose order means nothing
    std::map<std::string, std::string> equipped;  // slot key ("head", "neck", "back", "body") → item id

    // Both keys are required.
    static WardrobeState fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WardrobeState&) const = default;
};

void to_json(Json& json, const WardrobeState& wardrobe);

}  // namespace roam
