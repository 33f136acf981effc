#include "RoamCore/Records/Road/RoadClueDecision.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

RoadClue RoadClue::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RoadClue clue;
    clue.id = r.required<std::string>("id");
    clue.texts = r.required<LocalizedText>("texts");
    if (const std::optional<std::string> light = r.optional<std::string>("light")) {
        clue.light = Sky::needNamed(*light);
        if (!clue.light)
            throwCorrupted(path.key("light"),
                           "A light is \"day\", \"lit\", \"dark\", \"dawn\", \"dusk\", \"sunrise-ahead\" or "
                           "\"sunrise-right\"");
    }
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
    if (clue.light)
        w.put("light", std::string(Sky::needName(*clue.light)));
}

void to_json(Json& json, const RoadClueDecision& decision) {
    JsonObjectWriter w(json);
    w.put("contentVersion", decision.contentVersion);
    w.putIfPresent("clue", decision.clue);
}

}  // namespace roam
