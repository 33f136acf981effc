/*
 * Lists the parcels of the trip just ended and records which were opened. The list is rebuilt from
 * the journey and the care record on each call, and opening checks against that fresh list before
 * it changes the homecoming. The seeded roll and the rug colour are separate pure functions.
 */
#include "RoamCore/Rules/Care/HomeFloor.hpp"

#include <algorithm>
#include <set>

namespace roam::HomeFloor {

std::vector<Parcel> parcels(const JourneyState& journey, const CareState& care) {
    if (!journey.petIsHome() || !journey.homecoming)
        return {};
    const std::int64_t trip = journey.homecoming->tripNumber;
    // Only daily letters of this trip are collected, so souvenirs and menus of earlier trips find
    // no match below.
    std::set<std::int64_t> letters;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::daily && letter.tripNumber == trip)
            letters.insert(letter.id);

    std::vector<Parcel> found;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        if (souvenir.letterId && letters.contains(*souvenir.letterId))
            found.push_back(Parcel{souvenir.id, *souvenir.letterId, "souvenir"});
    for (const CareState::Menu& menu : care.menus)
        if (letters.contains(menu.letterId))
            found.push_back(Parcel{menu.id, menu.letterId, "menu"});
    return found;
}

bool openParcel(std::string_view id, JourneyState& journey, const CareState& care) {
    const std::vector<Parcel> current = parcels(journey, care);
    const bool known =
        std::any_of(current.begin(), current.end(), [&](const Parcel& parcel) { return parcel.id() == id; });
    if (!known || !journey.homecoming)
        return false;
    // A reference into the journey, so the id added below is kept there.
    std::vector<std::string>& opened = journey.homecoming->openedParcelIDs;
    if (std::find(opened.begin(), opened.end(), id) != opened.end())
        return false;
    opened.emplace_back(id);
    return true;
}

std::uint64_t looseBoardRoll(std::uint32_t seed, std::int64_t tripCount) {
    // The salt sets this draw apart from others made from the same seed and trip count.
    return SplitMix64::firstOutput(seedKey(seed, static_cast<std::uint64_t>(tripCount)) ^
                                   SplitMix64::value(looseBoardSalt));
}

int rugColorIndex(std::string_view cityID) {
    // The same city gets the same colour in every save, as no seed enters.
    return static_cast<int>(fnv1a32(cityID) % 5);
}

}  // namespace roam::HomeFloor
