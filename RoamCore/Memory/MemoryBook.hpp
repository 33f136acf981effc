#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Care/CareState.hpp"

// The special days of the pet's memory book: derived from the care record and appended once, never
// removed, reordered or changed.
namespace roam::MemoryBook {

// The hundredth distinct companion day in calendar order, however the days were appended; none
// before there are a hundred of them.
std::optional<std::string> hundredthCompanionDay(const std::vector<std::string>& days);

// Records the hundred-days special day once there is a hundredth companion day. The first one
// recorded stays: later changes of the companion days never add or move it. Never fails.
void recordCompanionMilestone(CareState& care);

}  // namespace roam::MemoryBook
