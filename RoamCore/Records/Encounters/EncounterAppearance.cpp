/*
 * Reduces a pet to the look another user sees and judges whether a look has a valid form. fromJson
 * copies both strings without judging them, so isAcceptable has to be asked separately. Each text
 * formName returns is one of the three that isAcceptable allows.
 */
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"

#include <algorithm>

namespace roam {

std::string_view EncounterAppearance::formName(Stage stage) {
    switch (stage) {
        case Stage::egg:
        case Stage::hatchling:
            return "hatchling";
        case Stage::juvenile:
            return "juvenile";
        case Stage::teen:
        case Stage::traveler:
        case Stage::veteran:
        case Stage::legend:
            return "teen";
    }
    // Reached for a Stage value that no case lists; it still yields an acceptable form.
    return "teen";
}

bool EncounterAppearance::isSpeciesID(std::string_view id) {
    if (id.empty() || id.size() > maxSpeciesBytes)
        return false;
    // The explicit ASCII ranges do not depend on the locale and refuse the bytes of multi-byte
    // UTF-8 characters.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

bool EncounterAppearance::isAcceptable() const {
    return isSpeciesID(species) && (stage == "hatchling" || stage == "juvenile" || stage == "teen");
}

EncounterAppearance EncounterAppearance::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    EncounterAppearance appearance;
    appearance.species = r.required<std::string>("species");
    appearance.stage = r.required<std::string>("stage");
    return appearance;
}

void to_json(Json& json, const EncounterAppearance& appearance) {
    JsonObjectWriter w(json);
    w.put("species", appearance.species);
    w.put("stage", appearance.stage);
}

}  // namespace roam
