/*
 * Converts an identity settlement to and from a JSON object, with both directions using the same
 * five keys.
 */
#include "RoamCore/Records/Care/IdentitySettlement.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

IdentitySettlement IdentitySettlement::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    IdentitySettlement settlement;
    settlement.stage = r.required<Stage>("stage");
    settlement.identity = r.required<TravellerIdentity>("identity");
    // Read as plain text, unlike `identity`, so any string is accepted here; the keys of `scores`
    // are likewise not checked against the known identities.
    settlement.previousIdentity = r.optional<std::string>("previousIdentity");
    settlement.scores = r.required<std::map<std::string, std::int64_t>>("scores");
    settlement.names = r.required<LocalizedText>("names");
    return settlement;
}

void to_json(Json& json, const IdentitySettlement& settlement) {
    JsonObjectWriter w(json);
    w.put("stage", settlement.stage);
    w.put("identity", settlement.identity);
    // Left out at a first settlement, which reads back as an absent value.
    w.putIfPresent("previousIdentity", settlement.previousIdentity);
    w.put("scores", settlement.scores);
    w.put("names", settlement.names);
}

}  // namespace roam
