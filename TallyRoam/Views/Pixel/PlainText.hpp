#pragma once

// The plain texts of the main window's tabs: a label in the pixel font that never reads its text as
// markup, and its colour set from a theme token.
//
//     auto* title = plainLabel(16, true);
//     paintLabel(title, environmentOf(this).theme, ThemeToken::textMuted);

#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QLabel>

namespace roam::app {

QLabel* plainLabel(int points = 12, bool wraps = false);
void paintLabel(QLabel* label, const AppTheme& theme, ThemeToken token);
// A label made, painted and filled in one go.
QLabel* plainText(const std::string& text, const AppTheme& theme, ThemeToken token, int points = 12,
                  bool wraps = true);

}  // namespace roam::app
