#pragma once

#include <compare>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The identity of a pet species; written in JSON as a bare string.
struct PetID {
    std::string rawValue;

    static PetID fromJson(const Json& json, const JsonPath& path);
    auto operator<=>(const PetID&) const = default;
};

void to_json(Json& json, const PetID& id);

}  // namespace roam
