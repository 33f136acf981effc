/*
 * Stores an identity preview as a JSON object with two keys, stage and identity, both written
 * every time and both required when read back.
 */
#include "RoamCore/Records/Care/IdentityPreview.hpp"

namespace roam {

IdentityPreview IdentityPreview::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    IdentityPreview preview;
    preview.stage = r.required<Stage>("stage");
    preview.identity = r.required<TravellerIdentity>("identity");
    return preview;
}

void to_json(Json& json, const IdentityPreview& preview) {
    JsonObjectWriter w(json);
    w.put("stage", preview.stage);
    w.put("identity", preview.identity);
}

}  // namespace roam
