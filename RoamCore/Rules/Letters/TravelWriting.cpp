#include "RoamCore/Rules/Letters/TravelWriting.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/TripThread.hpp"

#include <algorithm>
#include <iterator>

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

// The pool's lines, without those of the night once the letter has told it; the pool's lines of any sky
// stay, so a line is always left.
std::vector<TravelWritingContent::Entry> withoutNight(const std::vector<TravelWritingContent::Entry>& pool,
                                                      bool nightTold) {
    std::vector<TravelWritingContent::Entry> kept;
    std::copy_if(pool.begin(), pool.end(), std::back_inserter(kept),
                 [&](const TravelWritingContent::Entry& e) {
                     return !nightTold || !e.light || !tellsNight(*e.light);
                 });
    return kept;
}

}  // namespace

TransitLetterNotes transitNotes(const TravelWritingContent& content, const TransitNotesInput& input) {
    TravelWritingContext context(input.target, input.letter.date);
    if (input.letter.cityId != input.target.id)
        context.alsoAt(input.catalog.city(input.letter.cityId), input.letter.date);
    context.skies = input.skies;
    context.below = input.letter.below;
    context.railway = context.railway && input.railwayRide;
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
    // tells a moment of the trip that may follow the one before, so no letter comes down twice, looks ahead
    // once down or is still at sea after it docked; and neither says it is night when the letter has.
    context.moments = momentsBetween(std::nullopt, input.nextMoment);
    const std::vector<TravelWritingContent::Entry> sceneryPool = withoutNight(pools.scenery, input.nightTold);
    const TravelWritingContent::Entry* sceneryEntry =
        TravelWritingContent::pick(sceneryPool, context, random, scenery);
    if (sceneryEntry && sceneryEntry->moment)
        context.moments = momentsBetween(sceneryEntry->moment, input.nextMoment);
    const bool nightTold =
        input.nightTold || (sceneryEntry && sceneryEntry->light && tellsNight(*sceneryEntry->light));
    notes.scenery = textsOf(sceneryEntry);
    const std::vector<TravelWritingContent::Entry> incidentPool = withoutNight(pools.incidents, nightTold);
    notes.incident = textsOf(TravelWritingContent::pick(incidentPool, context, random, incidents));
    // The station is the footer's stamp, outside the letter's thread.
    context.moments = {};
    notes.station = textsOf(TravelWritingContent::pick(pools.stations, context, random, stations));
    return notes;
}

}  // namespace roam::TravelWriting
