#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// One city's encounter scene pack, as the scene server or the hub deliver it: the spots where two
// pets can meet, each with a 120 by 68 backdrop and its captions. Format 1 ("size" [120, 68]) holds
// up to five spots with rows; format 2 ("size" [240, 136]) up to eight, each with a picture reference,
// and a spot may leave its rows out for the city's fallback scene.
//
//     const EncounterScenePack pack = EncounterScenePack::decode(bytes, catalog.find("kyoto"));
//     const EncounterSceneSnapshot spot = pack.spot(std::nullopt);
//     const LocalizedText caption = spot.drawLine(journey.seed, pack.cityId);
struct EncounterScenePack {
    static constexpr std::string_view cityKey = "encounterSceneCity";
    static constexpr std::size_t maxFormat1Spots = 5;
    static constexpr std::size_t maxFormat2Spots = 8;
    // A pack is at most eight spots of 8,160 pixel characters and short captions; anything much larger
    // is refused before it is parsed.
    static constexpr std::size_t maximumBytes = 1024 * 1024;

    std::int64_t schemaVersion = 1;
    std::string cityId;
    std::vector<std::int64_t> size;
    std::vector<EncounterSceneSnapshot> spots;  // in file order

    // The pack in `data`, wholly valid or not at all. `city` only matters to format 2: its fallback
    // scene stands in for spots without rows. Fails with the reader's own errors or a dataCorrupted
    // "Invalid encounter scene pack" (at "spots"), "Invalid encounter scene snapshot" (at a spot's
    // "rows") or "Invalid encounter image reference" (at an image's "sha256").
    static EncounterScenePack decode(std::string_view data, const std::optional<City>& city);

    // The spot at `index` wrapped to the pack (the first one without an index or for a negative one).
    // A hand-built pack without spots gives an empty spot.
    EncounterSceneSnapshot spot(std::optional<std::int64_t> index) const;

    bool operator==(const EncounterScenePack&) const = default;
};

void to_json(Json& json, const EncounterScenePack& pack);

}  // namespace roam
