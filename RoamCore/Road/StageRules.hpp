#pragma once

#include <array>
#include <cstdint>

#include "RoamCore/Road/Stage.hpp"

namespace roam::StageRules {

// Companion days at which each stage begins, in growth order: egg, hatchling, juvenile, teen,
// traveler, veteran, legend.
inline constexpr std::array<std::int64_t, 7> thresholds{0, 1, 5, 20, 60, 170, 340};

// The last stage whose threshold is not above the count; a negative count is still an egg.
Stage current(std::int64_t companionDays);

}  // namespace roam::StageRules
