/*
 * Resolves colours against the current theme, falling back to general theme colours where the
 * theme has no definition or too few entries, and forwards body evaluations to the counters if
 * someone measures.
 */
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app {

QColor DashboardEnvironment::color(ThemeToken token, double opacity) const {
    QColor c = ThemeColors::color(theme, token);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

std::size_t DashboardEnvironment::seriesCount() const {
    return theme.definition ? theme.definition->series.size() : 0;
}

QColor DashboardEnvironment::series(std::optional<std::size_t> index) const {
    if (index && theme.definition && *index < theme.definition->series.size())
        return ThemeColors::rgb(theme.definition->series[*index]);
    return color(ThemeToken::seriesOther);
}

QColor DashboardEnvironment::heat(int level) const {
    if (theme.definition && level >= 0 && static_cast<std::size_t>(level) < theme.definition->heat.size())
        return ThemeColors::rgb(theme.definition->heat[static_cast<std::size_t>(level)]);
    // Level 0 and below is the opaque switched-off colour. Higher levels raise the opacity by a
    // quarter each, so level 3 is drawn at 0.75.
    return color(level <= 0 ? ThemeToken::controlOff : ThemeToken::textMuted, level <= 0 ? 1 : 0.25 * level);
}

void DashboardEnvironment::recordBody() const {
    if (counters)
        counters->record(DashboardMeasurementCounters::Event::body, std::nullopt);
}

QFont dashboardFont(int points) {
    return PixelFont::font(points);
}

}  // namespace roam::app
