/*
 * Computes three summaries of a journey in one constructor. Route entries and remembered letters
 * are tallied per city, and one shared helper picks the winner of each tally; the farthest city
 * comes from a separate pass over the route. City ids go through the catalog first, so different
 * ids of one city count together.
 */
#include "RoamCore/Rules/Care/Footprints.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include <cinttypes>
#include <cstdio>
#include <map>

namespace roam {

namespace {

struct Tally {
    std::int64_t count = 0;
    std::string recent;  // greater is more recent
};

// Zero padding makes text order match number order for values from 0 up: unpadded, "9" would sort
// after "10".
std::string padded(const char* format, std::int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(value));
    return buffer;
}

// The largest count, then the most recent key, then the smallest id.
std::optional<Footprints::Count> winner(const std::map<std::string, Tally>& tallies) {
    // Points into the caller's map, so the winner is copied out only at the end.
    const std::pair<const std::string, Tally>* best = nullptr;
    for (const auto& entry : tallies) {
        if (best == nullptr || entry.second.count > best->second.count ||
            (entry.second.count == best->second.count && entry.second.recent > best->second.recent))
            best = &entry;  // the map walks ids ascending, so an equal later id never wins
    }
    if (best == nullptr)
        return std::nullopt;
    return Footprints::Count{best->first, best->second.count};
}

}  // namespace

Footprints::Footprints(const JourneyState& journey, const CareState* care, const CityCatalog& catalog,
                       Instant now) {
    // An id the catalog does not know stands for itself, so its visits still count.
    const auto canonical = [&](const std::string& id) {
        const std::optional<City> city = catalog.find(id);
        return city ? city->id : id;
    };
    const std::string home = canonical(journey.homeCityId);

    std::map<std::string, Tally> visits;
    for (std::size_t i = 0; i < journey.route.size(); ++i) {
        Tally& tally = visits[canonical(journey.route[i])];
        tally.count += 1;
        // The index grows along the route, so the last visit's key is the greatest and plain
        // assignment is enough.
        tally.recent = padded("%020lld", static_cast<std::int64_t>(i));
    }
    mostVisited = winner(visits).value_or(Count{home, 0});

    if (care != nullptr) {
        // Looks letters up by id; the pointers stay valid because the journey is not changed here.
        std::map<std::int64_t, const Letter*> letters;
        for (const Letter& letter : journey.letters)
            letters.emplace(letter.id, &letter);  // the first of equal ids wins
        std::map<std::string, Tally> memories;
        const auto addMemory = [&](const std::string& date, std::int64_t letterId) {
            const auto found = letters.find(letterId);
            // A memory counts only if its letter exists, has been delivered by now and is not
            // itself a memory letter.
            if (found == letters.end() || now < found->second->deliverAt ||
                found->second->kind == Letter::Kind::memory)
                return;
            Tally& tally = memories[canonical(found->second->cityId)];
            tally.count += 1;
            // The date leads and the letter id breaks ties within a day. Memories come in no
            // assumed order, so the greatest key is kept.
            const std::string key = date + padded(":%020lld", letterId);
            if (key > tally.recent)
                tally.recent = key;
        };
        for (const CareState::Memory& memory : care->memories)
            if (memory.kind == "reply" || memory.kind == "fulfilled")
                addMemory(memory.date, memory.letterId);
        // Anniversaries and special days without a letter add nothing; the others join the same
        // tally as the memories above.
        for (const CareState::SpecialDay& day : care->specialDays)
            if (day.kind != CareState::SpecialDay::Kind::anniversary && day.letterId)
                addMemory(day.date, *day.letterId);
        mostMemorable = winner(memories);
    }

    // Without a known home there is no distance to measure from, and the field stays unset.
    if (catalog.find(home)) {
        for (const std::string& entry : journey.route) {
            const std::optional<City> city = catalog.find(entry);
            if (!city || city->id == home)
                continue;
            const double km = journey.homeCoordinate.distanceKm(Coordinate{city->lat, city->lon});
            // At equal distance the later route entry takes the place; a distance of zero never
            // counts.
            if (km > 0 && (!farthest || km >= farthest->km))
                farthest = Distance{city->id, km};
        }
    }
}

}  // namespace roam
