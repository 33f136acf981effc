#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Care/HomeFloorParcel.hpp"
#include "RoamCore/Journey/JourneyState.hpp"

// What the pet brought home: the parcels of the last trip and the rolls of the floor's details.
namespace roam::HomeFloor {

using Parcel = HomeFloorParcel;

// Empty unless the pet is home with a homecoming. Otherwise, of the trip's daily letters (their
// trip number is the homecoming's): a "souvenir" parcel for each owned souvenir of one of them, in
// owned order, then a "menu" parcel for each owned menu of one of them. Opened parcels included.
std::vector<Parcel> parcels(const JourneyState& journey, const CareState& care);

// The colour index of the city's rug patch, 0 to 4.
std::int64_t rugColorIndex(std::string_view cityID);

// The roll deciding the loose board after a homecoming: SplitMix64's first output for the journey
// seed in the high and the trip number's low 32 bits in the low word, mixed with a fixed constant.
std::uint64_t looseBoardRoll(std::uint32_t seed, std::int64_t tripCount);

}  // namespace roam::HomeFloor
