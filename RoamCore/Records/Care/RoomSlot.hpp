#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Care/RoomStage.hpp"

namespace roam {

// The places in the home room that hold one placed souvenir each. Stored by raw value (the case
// name) in the care record, so a stored slot may name none of these.
enum class RoomSlot { windowsill, cabinet, wall, floor, teaTable };

namespace RoomSlots {

// Every slot in declaration order, which is also the order the room draws placed items in.
inline constexpr std::array<RoomSlot, 5> allCases{RoomSlot::windowsill, RoomSlot::cabinet, RoomSlot::wall,
                                                  RoomSlot::floor, RoomSlot::teaTable};

// The case name, as stored.
std::string_view rawValue(RoomSlot slot);
// The slot a stored text names exactly; absent for any other text.
std::optional<RoomSlot> fromRaw(std::string_view raw);
// The slots open at a post-office stage, in slot order: the tea table only from the tea corner on.
std::vector<RoomSlot> available(RoomStage stage);

}  // namespace RoomSlots

}  // namespace roam
