#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"

namespace roam {

// One observation the pet may find on the road.
struct RoadClue {
    std::string id;
    LocalizedText texts;
    // The light the observation shows (a kite in a tree, a rainbow, lamps in the morning fog): the day
    // tells it only when one of its moves stood under a sky that gives it.
    std::optional<Sky::Need> light = std::nullopt;

    static RoadClue fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RoadClue&) const = default;
};

// What one day drew. It holds a copy of the clue, so a later content change never rewrites the past.
struct RoadClueDecision {
    std::int64_t contentVersion = 0;  // version of the content the draw used
    std::optional<RoadClue> clue;     // absent on a day without a clue

    static RoadClueDecision fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RoadClueDecision&) const = default;
};

void to_json(Json& json, const RoadClue& clue);
void to_json(Json& json, const RoadClueDecision& decision);

}  // namespace roam
