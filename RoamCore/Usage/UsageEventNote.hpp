#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A usage-event line chosen for a daily letter, kept with its texts already filled in.
struct UsageEventNote {
    std::string id;                            // the content line chosen
    std::int64_t contentVersion = 0;           // version of the content file it came from
    std::map<std::string, std::string> texts;  // "zh-Hans" and "en" at least; further codes carried along

    static UsageEventNote fromJson(const Json& json, const JsonPath& path);
    bool operator==(const UsageEventNote&) const = default;
};

void to_json(Json& json, const UsageEventNote& note);

}  // namespace roam
