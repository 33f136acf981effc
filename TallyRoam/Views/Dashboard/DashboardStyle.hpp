#pragma once

// What every dashboard view reads from its surroundings: the theme's colours (through the window's
// theme colours, with the chart series and heat ramp on top), the localiser, the calendar and the
// measurement counters. Texts, borders and the font are the shared pixel controls'.
//
//     const DashboardEnvironment& env = …;
//     painter.fillRect(rect, env.color(ThemeToken::surfaceRaised));
//     PixelBorder::paint(painter, rect, env.theme, env.color(ThemeToken::border), 2);

#include <cstddef>
#include <memory>
#include <optional>

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QColor>
#include <QFont>

namespace roam::app {

struct DashboardEnvironment {
    AppTheme theme;
    std::shared_ptr<const L10n> l10n;
    Calendar calendar = Calendar::current();
    DashboardMeasurementCounters* counters = nullptr;  // whoever measures; none: nobody does

    QColor color(ThemeToken token, double opacity = 1) const;
    // The theme's chart colours; the catch-all colour when the index has none.
    QColor series(std::optional<std::size_t> index) const;
    std::size_t seriesCount() const;
    // The heat ramp's colour of a level 0…4; a theme without a ramp shades the muted text colour.
    QColor heat(int level) const;
    // One report of a view's body evaluation to the counters.
    void recordBody() const;
};

// The pixel font at a size in points, never scaled with the system's text size.
QFont dashboardFont(int points = 12);

}  // namespace roam::app
