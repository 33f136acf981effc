/*
 * Reads and writes one relationship as a flat JSON object, with the same keys in both directions.
 */
#include "RoamCore/Records/Correspondence/PenPalRelationship.hpp"

namespace roam {

PenPalRelationship PenPalRelationship::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PenPalRelationship relationship;
    relationship.id = r.required<Uuid>("id");
    relationship.appearance = r.required<EncounterAppearance>("appearance");
    relationship.yourTurn = r.required<bool>("yourTurn");
    relationship.sendAfter = r.optional<Instant>("sendAfter");
    relationship.endedAt = r.optional<Instant>("endedAt");
    relationship.sourceLetterId = r.optional<Uuid>("sourceLetterId");
    relationship.sourcePassageId = r.optional<Uuid>("sourcePassageId");
    return relationship;
}

void to_json(Json& json, const PenPalRelationship& relationship) {
    JsonObjectWriter w(json);
    w.put("id", relationship.id);
    w.put("appearance", relationship.appearance);
    w.put("yourTurn", relationship.yourTurn);
    // These four pair with the optional reads in fromJson, so a change on one side needs the
    // other.
    w.putIfPresent("sendAfter", relationship.sendAfter);
    w.putIfPresent("endedAt", relationship.endedAt);
    w.putIfPresent("sourceLetterId", relationship.sourceLetterId);
    w.putIfPresent("sourcePassageId", relationship.sourcePassageId);
}

}  // namespace roam
