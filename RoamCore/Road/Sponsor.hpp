#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The partner behind a piece of sponsored content. Construction checks nothing; decoding holds the
// record to its rules, so a broken attribution can never load from a file or a save.
struct Sponsor {
    std::string id;                            // 2…40 of [a-z0-9-], not starting with "-"
    std::map<std::string, std::string> label;  // exactly "zh-Hans" and "en", each 1…24 characters

    // Fails with "Invalid partner attribution" at the sponsor's own path when a rule is broken.
    static Sponsor fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Sponsor&) const = default;

    static bool isValidId(std::string_view id);
    static bool isValidLabel(const std::map<std::string, std::string>& label);
};

void to_json(Json& json, const Sponsor& sponsor);

}  // namespace roam
