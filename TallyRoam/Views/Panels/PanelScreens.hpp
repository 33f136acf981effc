#pragma once

// The screens the pet's panels stand on, as the card's placement and the road strip see them: each
// screen's name with its work area (the screen less the desktop's panels), the desktop's first screen
// first.
//
//     for (const FloatingPlacement::Display& display : PanelScreens::displays()) place(display);

#include <vector>

#include "TallyRoam/Views/Panels/FloatingLayout.hpp"

namespace roam::app::PanelScreens {

std::vector<FloatingPlacement::Display> displays();

}  // namespace roam::app::PanelScreens
