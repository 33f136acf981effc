#pragma once

#include <array>

#include "RoamCore/Records/Pets/Stage.hpp"

namespace roam::PetMilestones {

// The growth stages that get a card, in the order they are offered.
inline constexpr std::array<Stage, 2> stages{Stage::juvenile, Stage::teen};

}  // namespace roam::PetMilestones
