/*
 * Turns the bytes of a scene pack into an EncounterScenePack and writes one back as JSON. decode
 * limits the size, parses, and hands the tree to readPack, which settles the format before it
 * reads a spot, because the format fixes the spot limit and whether fallback rows exist. Rules
 * that span several spots come last, and a broken rule throws, so no half-read pack is returned.
 */
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"

#include <set>

#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"

namespace roam {

namespace {

constexpr std::string_view invalidPack = "Invalid encounter scene pack";

EncounterScenePack readPack(const Json& json, const std::optional<City>& city) {
    const JsonPath root;
    JsonObjectReader r(json, root);
    EncounterScenePack pack;
    pack.schemaVersion = r.required<std::int64_t>("schemaVersion");
    pack.cityId = r.required<std::string>("cityId");
    pack.size = r.required<std::vector<std::int64_t>>("size");
    const Json* spots = r.find("spots");
    if (spots == nullptr)
        (void)r.required<Json>("spots");  // throws the reader's own missing-key error
    const JsonPath spotsPath = root.key("spots");
    json_detail::requireArray(*spots, spotsPath);

    // Version and size must agree: version 2 with [120, 68] matches neither format and is refused.
    const bool format1 = pack.schemaVersion == 1 && pack.size == std::vector<std::int64_t>{120, 68};
    const bool format2 = pack.schemaVersion == 2 && pack.size == std::vector<std::int64_t>{240, 136};
    if ((!format1 && !format2) || pack.cityId.empty())
        r.corrupted("spots", std::string(invalidPack));
    const std::size_t most =
        format1 ? EncounterScenePack::maxFormat1Spots : EncounterScenePack::maxFormat2Spots;
    if (spots->empty() || spots->size() > most)
        r.corrupted("spots", std::string(invalidPack));

    // Stays empty for format 1, whose spots then get a null pointer and must carry their own rows.
    std::optional<std::vector<std::string>> fallback;
    if (format2)
        fallback = EncounterFallbackStage::rows(pack.cityId, city, false, std::nullopt);
    std::size_t position = 0;
    for (const Json& spot : *spots) {
        const JsonPath spotPath = spotsPath.index(position++);
        pack.spots.push_back(
            EncounterSceneSnapshot::fromJson(spot, spotPath, fallback ? &*fallback : nullptr));
    }

    std::set<std::string> ids;
    for (const EncounterSceneSnapshot& spot : pack.spots)
        if (!ids.insert(spot.id).second)
            r.corrupted("spots", std::string(invalidPack));
    // The spot reader treats the image as optional, so format 2's demand for one is enforced here.
    if (format2)
        for (const EncounterSceneSnapshot& spot : pack.spots)
            if (!spot.image)
                r.corrupted("spots", std::string(invalidPack));
    return pack;
}

}  // namespace

EncounterScenePack EncounterScenePack::decode(std::string_view data, const std::optional<City>& city) {
    if (data.size() > maximumBytes) {
        const JsonPath root;
        throwCorrupted(root.key("spots"), std::string(invalidPack));
    }
    return readPack(parseJson(data), city);
}

EncounterSceneSnapshot EncounterScenePack::spot(std::optional<std::int64_t> index) const {
    if (spots.empty())
        return {};
    const std::size_t count = spots.size();
    // With 5 spots, index 7 gives 7 % 5 = 2. Negative values are caught before the cast, which
    // would turn -1 into a huge unsigned number.
    const std::size_t position =
        !index || *index < 0 ? 0 : static_cast<std::size_t>(static_cast<std::uint64_t>(*index) % count);
    return spots[position];
}

void to_json(Json& json, const EncounterScenePack& pack) {
    JsonObjectWriter w(json);
    w.put("schemaVersion", pack.schemaVersion);
    w.put("cityId", pack.cityId);
    w.put("size", pack.size);
    w.put("spots", pack.spots);
}

}  // namespace roam
