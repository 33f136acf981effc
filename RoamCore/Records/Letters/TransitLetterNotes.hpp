#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The travel-writing lines chosen for a letter written on the road.
struct TransitLetterNotes {
    LocalizedText targetNames;  // the destination city's names
    std::optional<LocalizedText> quirk;
    LocalizedText scenery;
    LocalizedText incident;
    LocalizedText station;

    static TransitLetterNotes fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TransitLetterNotes&) const = default;
};

void to_json(Json& json, const TransitLetterNotes& notes);

}  // namespace roam
