/*
 * Turns an open claim into JSON and back. Both directions use the same four keys and all four are
 * required on reading, so a key renamed in one function must be renamed in the other.
 */
#include "RoamCore/Records/Correspondence/StrayLetterClaim.hpp"

namespace roam {

StrayLetterClaim StrayLetterClaim::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    StrayLetterClaim claim;
    claim.id = r.required<Uuid>("id");
    claim.requestedAt = r.required<Instant>("requestedAt");
    claim.appearance = r.required<EncounterAppearance>("appearance");
    claim.fallback = r.required<StrayLetter>("fallback");
    return claim;
}

void to_json(Json& json, const StrayLetterClaim& claim) {
    JsonObjectWriter w(json);
    w.put("id", claim.id);
    w.put("requestedAt", claim.requestedAt);
    w.put("appearance", claim.appearance);
    w.put("fallback", claim.fallback);
}

}  // namespace roam
