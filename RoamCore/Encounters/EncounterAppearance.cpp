/*
 * Reads and writes the look as JSON under two keys, both required on reading; neither text is
 * checked here against known species or stages.
 */
#include "RoamCore/Encounters/EncounterAppearance.hpp"

namespace roam {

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
