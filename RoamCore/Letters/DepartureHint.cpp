/*
 * Converts a departure hint to and from a JSON object, with both directions sharing the same three
 * keys; reading requires each of them, so writing puts them unconditionally.
 */
#include "RoamCore/Letters/DepartureHint.hpp"

namespace roam {

DepartureHint DepartureHint::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    DepartureHint hint;
    hint.itemId = r.required<std::string>("itemId");
    hint.texts = r.required<std::map<std::string, std::string>>("texts");
    hint.echo = r.required<std::map<std::string, std::string>>("echo");
    return hint;
}

void to_json(Json& json, const DepartureHint& hint) {
    JsonObjectWriter w(json);
    w.put("itemId", hint.itemId);
    w.put("texts", hint.texts);
    w.put("echo", hint.echo);
}

}  // namespace roam
