/*
 * Converts road clues and the daily decisions that embed them to and from JSON. A decision writes
 * its clue in full through the clue's own writer, so a stored day reads back without the content
 * file.
 */
#include "RoamCore/Records/Road/RoadClueDecision.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

RoadClue RoadClue::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RoadClue clue;
    clue.id = r.required<std::string>("id");
    clue.texts = r.required<LocalizedText>("texts");
    clue.light = Sky::readNeed(r, "light");
    return clue;
}

RoadClueDecision RoadClueDecision::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RoadClueDecision decision;
    decision.contentVersion = r.required<std::int64_t>("contentVersion");
    decision.clue = r.optional<RoadClue>("clue");
    return decision;
}

void to_json(Json& json, const RoadClue& clue) {
    JsonObjectWriter w(json);
    w.put("id", clue.id);
    w.put("texts", clue.texts);
    // The light is stored by name, and its key is left out when the clue needs none.
    if (clue.light)
        w.put("light", std::string(Sky::needName(*clue.light)));
}

void to_json(Json& json, const RoadClueDecision& decision) {
    JsonObjectWriter w(json);
    w.put("contentVersion", decision.contentVersion);
    w.putIfPresent("clue", decision.clue);
}

}  // namespace roam
