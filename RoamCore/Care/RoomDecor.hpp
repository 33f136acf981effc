#pragma once

#include <array>
#include <string_view>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Care/ItemLibrary.hpp"

namespace roam::RoomDecor {

// The raw values of the room's slots, in slot order.
inline constexpr std::array<std::string_view, 5> slotNames{"windowsill", "cabinet", "wall", "floor",
                                                           "teaTable"};

// Puts the shelf and the room back in order: at most four souvenirs shelved, each id once; a room
// placement stays only in a real slot, for an owned souvenir that is neither shelved nor placed
// before, in a slot no earlier placement took, and (with a library) for an item the library holds
// as a souvenir. An absent placement list stays absent. Never fails.
void clean(CareState& care, const ItemLibrary* library);

}  // namespace roam::RoomDecor
