#pragma once

#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The anonymous look of a pet as other users see it: nothing about the pet or its user beyond this.
struct EncounterAppearance {
    std::string species;  // a species id; a courier's id when a photo records a courier
    std::string stage;    // "hatchling", "juvenile" or "teen"; a courier's tier for a courier

    static EncounterAppearance fromJson(const Json& json, const JsonPath& path);
    bool operator==(const EncounterAppearance&) const = default;
};

void to_json(Json& json, const EncounterAppearance& appearance);

}  // namespace roam
