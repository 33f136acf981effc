/*
 * Converts a departure hint to and from a JSON object whose three fields are all required on
 * reading, so the keys in fromJson and to_json have to change together.
 */
#include "RoamCore/Records/Letters/DepartureHint.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

DepartureHint DepartureHint::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    DepartureHint hint;
    hint.itemId = r.required<std::string>("itemId");
    hint.texts = r.required<LocalizedText>("texts");
    hint.echo = r.required<LocalizedText>("echo");
    return hint;
}

void to_json(Json& json, const DepartureHint& hint) {
    JsonObjectWriter w(json);
    w.put("itemId", hint.itemId);
    w.put("texts", hint.texts);
    w.put("echo", hint.echo);
}

}  // namespace roam
