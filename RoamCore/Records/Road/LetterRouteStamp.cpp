/*
 * Converts a LetterRouteStamp to and from JSON. Both keys are required on reading, so the struct's
 * default kind never stands in for a missing one.
 */
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

LetterRouteStamp LetterRouteStamp::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterRouteStamp stamp;
    stamp.kind = r.required<Kind>("kind");
    stamp.texts = r.required<LocalizedText>("texts");
    return stamp;
}

void to_json(Json& json, const LetterRouteStamp& stamp) {
    JsonObjectWriter w(json);
    w.put("kind", stamp.kind);
    w.put("texts", stamp.texts);
}

}  // namespace roam
