#pragma once

// Drawable colours of the theme in force. Views never hold colours of their own: they ask for a
// token's colour here, so a theme change recolours every window at once.
//
//     painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::surface));

#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QColor>

namespace roam::app::ThemeColors {

// An opaque sRGB colour from 0xRRGGBB.
QColor rgb(ThemeColor value);
// The definition's colour of the token. Without a definition (no theme catalog loaded), or for a
// token the definition lacks, the platform's palette: window for background and surface, base for
// surfaceRaised, window text for text, placeholder text for textMuted, the mid tone for the rest.
QColor color(const AppTheme& theme, ThemeToken token);
QColor background(const AppTheme& theme);
QColor surface(const AppTheme& theme);
// The chart series colours in order; none without a definition.
std::vector<QColor> series(const AppTheme& theme);

}  // namespace roam::app::ThemeColors
