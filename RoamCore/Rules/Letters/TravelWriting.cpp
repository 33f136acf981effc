#include "RoamCore/Rules/Letters/TravelWriting.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam::TravelWriting {

namespace {

constexpr SplitMix64::Salt transitNotesSalt{0x7B0C5A39F146D28EULL};

const TravelWritingContent::Transit& transitPools(const TravelWritingContent& content,
                                                  std::optional<TransitTerrain> terrain) {
    if (terrain == TransitTerrain::sea && content.transitSea)
        return *content.transitSea;
    if (terrain == TransitTerrain::air && content.transitAir)
        return *content.transitAir;
    return content.transit;
}

LocalizedText textsOf(const TravelWritingContent::Entry* entry) {
    return entry ? entry->texts : LocalizedText{};
}

}  // namespace

TransitLetterNotes transitNotes(const TravelWritingContent& content, const TransitNotesInput& input) {
    TravelWritingContext context(input.target, input.letter.date);
    context.skies = input.skies;
    context.below = input.letter.below;
    SplitMix64 random(SplitMix64::value(transitNotesSalt) ^
                      seedKey(input.seed, static_cast<std::uint64_t>(input.letter.id)));

    TransitLetterNotes notes;
    notes.targetNames = input.target.names;
    if (const PetDefinition* pet = input.catalog.pets().find(input.letter.pet); pet && !pet->quirks.empty())
        notes.quirk = pet->quirks[static_cast<std::uint64_t>(input.letter.id) % pet->quirks.size()];

    std::vector<const LocalizedText*> scenery, incidents, stations;
    for (const TransitLetterNotes& earlier : input.previous) {
        scenery.push_back(&earlier.scenery);
        incidents.push_back(&earlier.incident);
        stations.push_back(&earlier.station);
    }
    const TravelWritingContent::Transit& pools = transitPools(content, input.letter.terrain);
    // The scenery opens the letter and the incident follows, before what the letter tells next: each
    // tells a moment of the trip after the one before, so no letter comes down twice or looks ahead
    // once down.
    context.moments = MomentWindow{.after = std::nullopt, .before = input.nextMoment};
    const TravelWritingContent::Entry* sceneryEntry =
        TravelWritingContent::pick(pools.scenery, context, random, scenery);
    if (sceneryEntry && sceneryEntry->moment)
        context.moments.after = sceneryEntry->moment;
    notes.scenery = textsOf(sceneryEntry);
    notes.incident = textsOf(TravelWritingContent::pick(pools.incidents, context, random, incidents));
    context.moments = {};
    notes.station = textsOf(TravelWritingContent::pick(pools.stations, context, random, stations));
    return notes;
}

}  // namespace roam::TravelWriting
