#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The partner behind a piece of sponsored content.
struct Sponsor {
    std::string id;       // 2 to 40 of [a-z0-9-], not starting with "-"
    LocalizedText label;  // exactly "zh-Hans" and "en", each 1 to 24 characters

    // Any broken rule fails with "Invalid partner attribution" at the sponsor's path, which fails
    // the record that carries it. Built in code, a sponsor is not checked.
    static Sponsor fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Sponsor&) const = default;
};

void to_json(Json& json, const Sponsor& sponsor);

}  // namespace roam
