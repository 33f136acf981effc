/*
 * Fills a palette from theme tokens, starting from Qt's default one, so roles not set here keep
 * its colours. Window, Base and Button share one ground and their three text roles share one
 * colour, whichever role a pop-up draws with.
 */
#include "TallyRoam/Views/Pixel/PopupPalette.hpp"

#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app {

using ThemeColors::color;

QPalette popupPalette(const AppTheme& theme) {
    QPalette palette;
    const QColor ground = color(theme, ThemeToken::surfaceRaised);
    const QColor text = color(theme, ThemeToken::text);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, ground);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Highlight, color(theme, ThemeToken::selectedFill));
    palette.setColor(QPalette::HighlightedText, color(theme, ThemeToken::selectedText));
    palette.setColor(QPalette::Mid, color(theme, ThemeToken::borderMuted));
    // setColor without a group writes all groups, so the disabled colours must be set after the
    // general ones or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color(theme, ThemeToken::textMuted));
    return palette;
}

}  // namespace roam::app
