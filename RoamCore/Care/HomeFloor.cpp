/*
 * Matches the owned souvenirs and menus to the last trip's letters, and derives the floor's
 * details from a city id or a seed; neither record is changed.
 */
#include "RoamCore/Care/HomeFloor.hpp"

#include <set>

#include "RoamCore/Care/RoomFloor.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::HomeFloor {

namespace {
constexpr std::uint64_t looseBoardMix = 0x921A5D7308C4B6EFULL;
}  // namespace

std::vector<Parcel> parcels(const JourneyState& journey, const CareState& care) {
    std::vector<Parcel> found;
    if (!journey.petIsHome() || !journey.homecoming)
        return found;
    // Souvenirs and menus know only their letter's id, so the trip's letter ids are gathered
    // before either list is matched.
    std::set<std::int64_t> tripLetters;
    for (const Letter& letter : journey.letters) {
        if (letter.kind == Letter::Kind::daily && letter.tripNumber == journey.homecoming->tripNumber)
            tripLetters.insert(letter.id);
    }
    for (const CareState::Souvenir& souvenir : care.souvenirs) {
        if (souvenir.letterId && tripLetters.contains(*souvenir.letterId))
            found.push_back(Parcel{souvenir.id, *souvenir.letterId, "souvenir"});
    }
    for (const CareState::Menu& menu : care.menus) {
        if (tripLetters.contains(menu.letterId))
            found.push_back(Parcel{menu.id, menu.letterId, "menu"});
    }
    return found;
}

std::int64_t rugColorIndex(std::string_view cityID) {
    // The qualifier is needed: the bare name would find this function itself and recurse.
    return roam::rugColorIndex(cityID);
}

std::uint64_t looseBoardRoll(std::uint32_t seed, std::int64_t tripCount) {
    // The mix gives this roll its own start, apart from other draws that pass the same numbers to
    // seedKey.
    const std::uint64_t start = seedKey(seed, static_cast<std::uint64_t>(tripCount)) ^ looseBoardMix;
    return SplitMix64::firstOutput(start);
}

}  // namespace roam::HomeFloor
