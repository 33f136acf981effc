#pragma once

#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// What the weekly mystery boxes can hold ("boxes.json").
struct BoxContents {
    std::vector<std::string> souvenirIds;  // souvenirs with source "box", in the order boxes give them
    std::vector<std::string> bagItemIds;   // bag items a box of a bag week can give

    // Both keys are required.
    static BoxContents fromJson(const Json& json, const JsonPath& path);
    bool operator==(const BoxContents&) const = default;
};

void to_json(Json& json, const BoxContents& boxes);

}  // namespace roam
