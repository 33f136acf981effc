/*
 * Gives the fixed pixel boxes of the room's items as pure arithmetic, with no index range-checked.
 */
#include "RoamCore/Records/Care/RoomLayout.hpp"

namespace roam::RoomLayout {

Bounds slotBounds(RoomSlot slot) {
    switch (slot) {
        case RoomSlot::windowsill:
            return {30, 68, 12, 12};
        case RoomSlot::cabinet:
            return {54, 102, 12, 12};
        case RoomSlot::wall:
            return {178, 62, 12, 12};
        case RoomSlot::floor:
            return {62, 158, 12, 12};
        case RoomSlot::teaTable:
            return {139, 120, 12, 12};
    }
    return {};
}

Bounds shelfItemBounds(std::int64_t i) {
    return {104 + 18 * i, 59, 12, 12};
}

Bounds parcel(std::int64_t i) {
    return {188 + 14 * i, 126 + 4 * (i % 2), 12, 12};
}

// Four patches to a row: index 5 is column 1, row 1, so x 110 and y 162.
Bounds rugPatch(std::int64_t i) {
    return {90 + 20 * (i % 4), 151 + 11 * (i / 4), 14, 8};
}

Bounds petBounds(PetForm form, bool byWindow) {
    // The side is subtracted from y, so both sizes stand on one line: 110 + 32 = 142.
    const std::int64_t side = form == PetForm::hatchling ? 32 : 40;
    if (byWindow)
        return {38 - side / 2, 164 - side, side, side};
    return {110 - side / 2, 142 - side, side, side};
}

}  // namespace roam::RoomLayout
