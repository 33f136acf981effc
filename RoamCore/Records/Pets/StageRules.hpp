#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "RoamCore/Records/Pets/Stage.hpp"

namespace roam {

namespace CareRules {

// Companion days at which each stage begins, in growth order.
inline constexpr std::array<std::pair<Stage, std::int64_t>, 7> stageThresholds{{{Stage::egg, 0},
                                                                                {Stage::hatchling, 1},
                                                                                {Stage::juvenile, 5},
                                                                                {Stage::teen, 20},
                                                                                {Stage::traveler, 60},
                                                                                {Stage::veteran, 170},
                                                                                {Stage::legend, 340}}};
// Souvenirs the room's shelf shows.
inline constexpr std::int64_t shelfCapacity = 4;

}  // namespace CareRules

namespace StageRules {

// The last stage whose threshold is not above the count; a negative count is still an egg.
Stage current(std::int64_t companionDays);
// The stage after the current one; absent for a legend.
std::optional<Stage> next(std::int64_t companionDays);
// Companion days still missing to the next stage; absent for a legend.
std::optional<std::int64_t> daysUntilNext(std::int64_t companionDays);

}  // namespace StageRules

}  // namespace roam
