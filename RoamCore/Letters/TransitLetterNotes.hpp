#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The travel-writing lines chosen for a letter written on the road.
struct TransitLetterNotes {
    std::map<std::string, std::string> targetNames;  // the destination city's names
    std::optional<std::map<std::string, std::string>> quirk;
    std::map<std::string, std::string> scenery;
    std::map<std::string, std::string> incident;
    std::map<std::string, std::string> station;

    static TransitLetterNotes fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TransitLetterNotes&) const = default;
};

void to_json(Json& json, const TransitLetterNotes& notes);

}  // namespace roam
