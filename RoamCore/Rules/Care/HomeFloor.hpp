#pragma once

// The parcels of a homecoming on the room's floor, and the room's seeded loose board and rug colours.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Care/HomeFloorParcel.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::HomeFloor {

// One souvenir or menu a daily letter of the trip just ended brought home. Never stored: recomputed
// from the journey and the care record; only opened parcels' ids are kept, in the homecoming.
using Parcel = HomeFloorParcel;

// The loose board's own draw. The room draws the same roll, so the value is fixed; changing it
// changes every save's rooms.
inline constexpr SplitMix64::Salt looseBoardSalt = static_cast<SplitMix64::Salt>(0x921A5D7308C4B6EFULL);

// While the pet is at home after a trip: the trip's souvenirs, then its menus. Empty otherwise.
std::vector<Parcel> parcels(const JourneyState& journey, const CareState& care);

// Opens a parcel of the current homecoming, once. False, changing nothing, for an id that is no
// current parcel or one already opened.
bool openParcel(std::string_view id, JourneyState& journey, const CareState& care);

// The room's seeded roll for the loose board of a homecoming.
std::uint64_t looseBoardRoll(std::uint32_t seed, std::int64_t tripCount);

// Which of the room's five rug colours a city's patch takes: 0 to 4.
int rugColorIndex(std::string_view cityID);

}  // namespace roam::HomeFloor
