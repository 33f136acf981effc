#pragma once

// A pop-up's colours (a menu, a drop-down list) in the theme in force. A pop-up is a window of its own, so
// it takes nothing from the view that opens it and would otherwise show the platform's light palette in a
// dark theme.
//
//     menu->setPalette(popupPalette(environmentOf(this).theme));

#include "TallyRoam/Model/Appearance.hpp"

#include <QPalette>

namespace roam::app {

QPalette popupPalette(const AppTheme& theme);

}  // namespace roam::app
