#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QGuiApplication>
#include <QPalette>

namespace roam::app::ThemeColors {

QColor rgb(ThemeColor value) {
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                           static_cast<int>(value & 0xFF));
}

namespace {

QColor systemColor(ThemeToken token) {
    const QPalette palette = QGuiApplication::palette();
    const auto full = [&](QPalette::ColorRole role) {
        QColor colour = palette.color(QPalette::Active, role);
        colour.setAlpha(255);  // the platform's colour at full strength, never see-through
        return colour;
    };
    switch (token) {
        case ThemeToken::background:
        case ThemeToken::surface:
            return full(QPalette::Window);
        case ThemeToken::surfaceRaised:
            return full(QPalette::Base);
        case ThemeToken::text:
            return full(QPalette::WindowText);
        case ThemeToken::textMuted:
            return full(QPalette::PlaceholderText);
        default:
            return full(QPalette::Mid);
    }
}

}  // namespace

QColor color(const AppTheme& theme, ThemeToken token) {
    if (!theme.definition)
        return systemColor(token);
    // A catalog-checked definition holds every token; one built elsewhere may not, and a missing
    // token falls back as if there were no definition rather than failing a paint.
    const auto found = theme.definition->colors.find(token);
    return found == theme.definition->colors.end() ? systemColor(token) : rgb(found->second);
}

QColor background(const AppTheme& theme) {
    return color(theme, ThemeToken::background);
}

QColor surface(const AppTheme& theme) {
    return color(theme, ThemeToken::surface);
}

std::vector<QColor> series(const AppTheme& theme) {
    std::vector<QColor> colours;
    if (!theme.definition)
        return colours;
    colours.reserve(theme.definition->series.size());
    for (const ThemeColor value : theme.definition->series)
        colours.push_back(rgb(value));
    return colours;
}

}  // namespace roam::app::ThemeColors
