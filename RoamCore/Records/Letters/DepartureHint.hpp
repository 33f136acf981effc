#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The hint shown before a departure, naming a bag item worth packing.
struct DepartureHint {
    std::string itemId;
    LocalizedText texts;
    LocalizedText echo;  // the item's echo line

    static DepartureHint fromJson(const Json& json, const JsonPath& path);
    bool operator==(const DepartureHint&) const = default;
};

void to_json(Json& json, const DepartureHint& hint);

}  // namespace roam
