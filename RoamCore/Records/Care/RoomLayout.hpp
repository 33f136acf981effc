#pragma once

#include <cstdint>

#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"

namespace roam::RoomLayout {

// A rectangle of room pixels; the origin is the room's top-left corner and y grows downwards.
struct Bounds {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const Bounds&) const = default;
};

// The room canvas every room picture, its floor layer and the home views' click targets share.
inline constexpr std::int64_t width = 240;
inline constexpr std::int64_t height = 192;

inline constexpr Bounds door{198, 46, 30, 74};
inline constexpr Bounds routeMap{102, 41, 38, 15};  // the wall map of mail routes
// The festival decoration hangs on the free wall between the clock and the door sign, clear of both.
inline constexpr Bounds festivalDecoration{169, 21, 14, 38};
inline constexpr Bounds rug{78, 136, 104, 40};
inline constexpr Bounds crate{202, 147, 24, 22};
inline constexpr Bounds looseBoard{16, 170, 24, 12};

// Each slot holds one 12 by 12 souvenir.
Bounds slotBounds(RoomSlot slot);
// Index i counts from 0: shelf places 0 to 3, parcels 0 to 2, rug patches 0 to 7.
Bounds shelfItemBounds(std::int64_t i);
Bounds parcel(std::int64_t i);
Bounds rugPatch(std::int64_t i);
// Where the pet stands: the form's sprite at scale 2, over the bed by the window or in the middle
// of the room.
Bounds petBounds(PetForm form, bool byWindow);

}  // namespace roam::RoomLayout
