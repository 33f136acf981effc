#pragma once

// What the dashboard's cards show, worked out from a presentation by pure functions: the tiles' texts,
// the trend's readout and legend, the heat grid's geometry and hit test, the mini bars' heights and the
// breakdown's shares. The widgets only lay these out and paint them, so tests check the figures here.
//
//     const std::vector<MetricTile> tiles = metricTiles(presentation.stats, l10n);
//     const std::optional<HeatCell> under = HeatGridGeometry::cell(point, pitch, heat.cells);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Display/Dashboard/DashboardStats.hpp"
#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"
#include "RoamCore/Records/Dashboard/DashboardHeat.hpp"
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"
#include "RoamCore/Records/Usage/UsageLedger.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

// ---- metric tiles

struct MetricTile {
    std::string title;
    std::string value;
    std::optional<std::string> detail;  // the third line; none shows a blank line of the same height
    ThemeToken valueColor = ThemeToken::text;
    bool small = false;  // the value at the text size rather than the large size

    bool operator==(const MetricTile&) const = default;
};

// The ten tiles, two rows of five, in reading order.
std::vector<MetricTile> metricTiles(const DashboardStats& stats, const L10n& l10n);
// The change line of a metric against the period before; none without a previous period above 0.
std::optional<std::string> metricDelta(const DashboardStats& stats, DashboardMetric metric, const L10n& l10n);

// ---- shared wording

// A day key as a date, or the key itself when it is no date.
std::string dayLabel(const L10n& l10n, std::string_view dayKey, bool full);
// How a series or tool is named: the catch-all is "other", a client its tool's display name.
std::string seriesName(const L10n& l10n, std::string_view name);
std::string modelName(const L10n& l10n, std::string_view name);
// The index of a tool's series colour; none (the catch-all colour) when it has no colour of its own.
std::optional<std::size_t> toolColorIndex(std::string_view name, const std::vector<std::string>& tools,
                                          std::size_t colorCount);
// Halves away from zero, the dashboard's one rounding.
std::int64_t roundedAway(double value);

// ---- trend card

std::string trendTitleKey(const DashboardTrend& trend);
struct TrendReadoutLine {
    std::string label;
    std::string total;
    std::vector<std::string> series;  // "name value", largest first

    bool operator==(const TrendReadoutLine&) const = default;
};
// The line above the chart for the hovered bucket (none: the highest); none when there is nothing.
std::optional<TrendReadoutLine> trendReadout(const DashboardTrend& trend, DashboardMetric metric,
                                             const std::optional<std::string>& hovered, const L10n& l10n);
struct TrendLegendEntry {
    std::string name;  // the series name
    std::string label;
    std::string figure;  // value and share

    bool operator==(const TrendLegendEntry&) const = default;
};
std::vector<TrendLegendEntry> trendLegend(const DashboardTrend& trend, DashboardMetric metric,
                                          const L10n& l10n);
std::string trendAxisLabel(const DashboardTrend& trend, const std::string& key, const L10n& l10n);
// About four round values from 0 up to at least the top, for the vertical axis.
std::vector<double> trendAxisValues(double top);
// Whether a tap on the chart picks a day.
bool trendTapPicksDay(const DashboardTrend& trend);

// ---- activity card

namespace HeatGridGeometry {
inline constexpr double left = 20;  // the weekday labels' strip
inline constexpr double top = 16;   // the month labels' band
inline constexpr double gap = 2;
inline constexpr double smallestSide = 4;
inline constexpr double height = 107;
inline constexpr int rows = 7;

// The side of a day's square for the grid's width, never so large that seven rows overflow its height.
double cellSide(double width, std::int64_t weeks);
// The cell under a point in the grid's own coordinates; the gaps right of and below a cell are its.
std::optional<HeatCell> cell(double x, double y, double pitch, const std::vector<HeatCell>& cells);
}  // namespace HeatGridGeometry

// "date · value" for the hovered day, else the help text.
std::string activityReadout(const DashboardHeat& heat, const std::optional<HeatCell>& hovered,
                            DashboardMetric metric, const L10n& l10n);

namespace MiniBarsGeometry {
inline constexpr double slotHeight = 48;
inline constexpr double floor = 0.000001;
double top(const std::vector<double>& values);
double barHeight(double value, double top);
}  // namespace MiniBarsGeometry

// ---- breakdown and detail table

struct BreakdownEntry {
    std::string id;  // what a click filters by
    std::string label;
    std::int64_t value = 0;
    std::optional<ThemeToken> color;  // none: the tool's series colour, looked up by id

    bool operator==(const BreakdownEntry&) const = default;
};
inline constexpr std::size_t breakdownRows = 6;
std::vector<BreakdownEntry> breakdownTools(const UsageLedger& ledger, const L10n& l10n);
std::vector<BreakdownEntry> breakdownModels(const UsageLedger& ledger, const L10n& l10n);
std::vector<BreakdownEntry> breakdownComposition(const UsageLedger& ledger, const L10n& l10n);
double breakdownShare(std::int64_t value, std::int64_t total);
std::string breakdownShareText(double share);
// The width of a share bar over a track of that width: at least one point for any use.
int breakdownBarWidth(std::int64_t value, double share, int width);

// The eight column heads, and the eight cells of one entry.
std::vector<std::string> detailHeaders(const L10n& l10n);
std::vector<std::string> detailCells(const UsageTotals& tokens, Language language);
std::string detailName(const L10n& l10n, std::string_view name, bool models);

}  // namespace roam::app
