/*
 * Turns dashboard statistics, trends, heat cells and ledgers into the texts, colours and sizes
 * that the widgets draw. Nothing here keeps state, so the functions can be called in any order.
 * The same helpers name days, series and models for the tiles, chart, breakdown and table, which
 * keeps their wording alike. A figure that cannot be worked out becomes an empty optional or a
 * dash instead of a misleading zero. The heat grid's two functions belong together: the side from
 * cellSide plus the gap is the pitch that the hit test in cell expects.
 */
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::app {

// The cast needs a finite value within the 64-bit range, so a zero divisor has to be ruled out
// before calling. 2.5 gives 3 and -2.5 gives -3.
std::int64_t roundedAway(double value) {
    return static_cast<std::int64_t>(std::round(value));
}

std::string dayLabel(const L10n& l10n, std::string_view dayKey, bool full) {
    return l10n.day(dayKey, full);
}

std::string seriesName(const L10n& l10n, std::string_view name) {
    if (name == UsageDashboard::otherSeries)
        return l10n("usage.other");
    return Vehicle::toolName(name);
}

std::string modelName(const L10n& l10n, std::string_view name) {
    if (name == RazizuziGraph::unknownModel)
        return l10n("usage.unknownModel");
    return text::isolated(name);  // the usage tool's text, shown among ours
}

// A tool's position in `tools` is its colour, so views agree on a tool's colour only if they pass
// the list in the same order. With five colours the tool at index 4 gets the last one, and the
// tool at index 5 gets none, just like an unknown name.
std::optional<std::size_t> toolColorIndex(std::string_view name, const std::vector<std::string>& tools,
                                          std::size_t colorCount) {
    const auto found = std::find(tools.begin(), tools.end(), name);
    if (found == tools.end())
        return std::nullopt;
    const auto index = static_cast<std::size_t>(found - tools.begin());
    if (index >= colorCount)
        return std::nullopt;
    return index;
}

// ---- metric tiles

namespace {

// The share of prompt tokens that came from the cache; output and reasoning tokens do not count.
// Input 300, cache reads 600 and cache writes 100 give 60. Without prompt tokens there is no rate,
// which differs from a rate of 0. The parts are added as doubles, so large counts cannot overflow
// an integer sum.
std::optional<double> cacheHitPercent(const UsageTotals& totals) {
    const double prompt = static_cast<double>(totals.input) + static_cast<double>(totals.cacheRead) +
                          static_cast<double>(totals.cacheWrite);
    if (prompt < 1)
        return std::nullopt;
    return static_cast<double>(totals.cacheRead) / prompt * 100;
}

constexpr const char* none = "-";

}  // namespace

std::optional<std::string> metricDelta(const DashboardStats& stats, DashboardMetric metric,
                                       const L10n& l10n) {
    if (!stats.previous)
        return std::nullopt;
    const double before = value(metric, *stats.previous);
    // Written as a negation so that a NaN is turned away together with zero and negative values,
    // none of which can serve as the base of a percentage.
    if (!(before > 0))
        return std::nullopt;
    // The difference first: (now / before - 1) loses the half of 1005 against 1000 to rounding.
    const std::int64_t change = roundedAway((value(metric, stats.totals) - before) / before * 100);
    // Tested after rounding, so small movements count as unchanged too: 1004 against 1000 is 0.4
    // percent and rounds to 0.
    if (change == 0)
        return l10n("dashboard.unchanged");
    const std::string number = Format::grouped(change);
    return l10n("dashboard.delta", change > 0 ? "+" + number : number);
}

std::vector<MetricTile> metricTiles(const DashboardStats& stats, const L10n& l10n) {
    const Language language = l10n.language();
    const UsageTotals& totals = stats.totals;
    // Five active days out of eight are 62.5 percent, shown as 63. An empty range gives 0 without
    // dividing.
    const std::int64_t rate = stats.calendarDays < 1
                                  ? 0
                                  : roundedAway(static_cast<double>(stats.activeDays) /
                                                static_cast<double>(stats.calendarDays) * 100);
    const std::string longest = language == Language::zhHans ? Format::grouped(stats.longestStreak)
                                                             : l10n.counted("days", stats.longestStreak);
    std::vector<MetricTile> tiles;
    tiles.reserve(10);
    tiles.push_back({l10n("metric.total"), Format::tokens(totals.total(), language),
                     metricDelta(stats, DashboardMetric::total, l10n)});
    tiles.push_back({l10n("dashboard.estimatedCost"), Format::cost(totals.cost),
                     metricDelta(stats, DashboardMetric::cost, l10n)});
    tiles.push_back({l10n("dashboard.counted"), Format::km(value(DashboardMetric::fuel, totals)),
                     metricDelta(stats, DashboardMetric::fuel, l10n), ThemeToken::mileageText});
    tiles.push_back({l10n("dashboard.cacheHits"), Format::percent(cacheHitPercent(totals)), std::nullopt});
    tiles.push_back({l10n("metric.messages"), Format::grouped(totals.messages),
                     metricDelta(stats, DashboardMetric::messages, l10n)});
    tiles.push_back({l10n("dashboard.activeDays"),
                     std::to_string(stats.activeDays) + " / " + std::to_string(stats.calendarDays),
                     l10n("dashboard.activeRate", Format::grouped(rate))});
    tiles.push_back({l10n("dashboard.streak"), l10n.counted("days", stats.currentStreak),
                     l10n("dashboard.longest", longest)});
    // Without a session time the tile shows a dash, and its third line carries the explanation
    // instead of staying blank.
    tiles.push_back({l10n("dashboard.sessionTime"), stats.activeMs ? l10n.duration(*stats.activeMs) : none,
                     stats.activeMs ? std::nullopt : std::optional(l10n("dashboard.filteredTime"))});
    tiles.push_back({l10n("dashboard.peakDay"),
                     stats.peak ? Format::tokens(stats.peak->total, language) : none,
                     stats.peak ? std::optional(dayLabel(l10n, stats.peak->date, false)) : std::nullopt});
    tiles.push_back({l10n("dashboard.topModel"), stats.topModel ? modelName(l10n, *stats.topModel) : none,
                     std::nullopt, ThemeToken::text, true});
    return tiles;
}

// ---- trend card

std::string trendTitleKey(const DashboardTrend& trend) {
    // The first bucket speaks for the whole chart, so buckets must not mix days and weeks. A trend
    // without buckets is titled as daily.
    if (trend.isSingleDay)
        return "trend.hourly";
    if (!trend.buckets.empty() && trend.buckets.front().isWeek)
        return "trend.weekly";
    return "trend.daily";
}

std::optional<TrendReadoutLine> trendReadout(const DashboardTrend& trend, DashboardMetric metric,
                                             const std::optional<std::string>& hovered, const L10n& l10n) {
    // Points into `trend`, so nothing is copied before the line is built. The hovered bucket is
    // tried first, then the highest one.
    const DashboardTrend::Readout* readout = nullptr;
    if (hovered) {
        const auto found = trend.readouts.find(*hovered);
        if (found != trend.readouts.end())
            readout = &found->second;
    }
    if (readout == nullptr && trend.highest)
        readout = &*trend.highest;
    if (readout == nullptr)
        return std::nullopt;

    const Language language = l10n.language();
    std::string label;
    if (trend.isSingleDay) {
        // On a single day the bucket's start holds an hour, not a date. from_chars reads its
        // leading digits, so "09" gives 9, and the hour stays -1 if the text does not begin with a
        // number.
        int hour = -1;
        std::from_chars(readout->start.data(), readout->start.data() + readout->start.size(), hour);
        label = l10n.hour(hour);
    } else if (readout->isWeek) {
        label = l10n("trend.weekOf", dayLabel(l10n, readout->start, false));
    } else {
        label = dayLabel(l10n, readout->start, false);
    }
    if (!hovered)
        label = l10n("trend.highest", label);

    TrendReadoutLine line{.label = label, .total = format(metric, readout->total, language), .series = {}};
    // The hourly view shows the total alone; days and weeks also list their series, in the order
    // the trend supplies them.
    if (!trend.isSingleDay)
        for (const auto& series : readout->series)
            line.series.push_back(l10n("chart.seriesValue", seriesName(l10n, series.name),
                                       format(metric, series.value, language)));
    return line;
}

std::vector<TrendLegendEntry> trendLegend(const DashboardTrend& trend, DashboardMetric metric,
                                          const L10n& l10n) {
    std::vector<TrendLegendEntry> entries;
    for (const auto& series : trend.legend) {
        // Each share is rounded by itself, so the legend need not add up to 100: three equal
        // series show 33 each. The raw series name is kept beside the label because the label
        // changes with the language.
        const std::int64_t share = roundedAway(series.value / trend.legendTotal * 100);
        entries.push_back({series.name, seriesName(l10n, series.name),
                           l10n("chart.valueShare", format(metric, series.value, l10n.language()),
                                Format::grouped(share))});
    }
    return entries;
}

std::string trendAxisLabel(const DashboardTrend& trend, const std::string& key, const L10n& l10n) {
    return trend.isSingleDay ? key : dayLabel(l10n, key, false);
}

std::vector<double> trendAxisValues(double top) {
    // Zero, negative, NaN and infinite tops have no usable logarithm, so the axis shows the zero
    // line alone.
    if (!(top > 0) || !std::isfinite(top))
        return {0};
    // A step of 1, 2 or 5 times a power of ten that reaches the top in about four steps.
    const double rough = top / 4;
    // For a top of 700, `rough` is 175 and the magnitude is 100. The factor 1 gives 100, which is
    // too small, and 2 gives 200, which is taken. The factor 10 covers rough steps above five
    // magnitudes: a top of 24 has a rough step of 6 and gets 10.
    const double magnitude = std::pow(10, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    std::vector<double> values;
    // Runs to the first value at or past the top: 700 with a step of 200 gives 0, 200, 400, 600
    // and 800. Using slightly less than a whole step keeps rounding in the repeated sum from
    // adding one value too many, as for a top of 100 with a step of 50, which must end at 100.
    // Since the step is at least a quarter of the top, five values are enough, and the limit of 12
    // is a backstop against an endless loop.
    for (double v = 0; v < top + step * 0.999 && values.size() < 12; v += step)
        values.push_back(v);
    return values;
}

bool trendTapPicksDay(const DashboardTrend& trend) {
    // Only daily buckets stand for one day each; hours lie within a day already chosen, and a week
    // would be ambiguous.
    return !trend.isSingleDay && !trend.buckets.empty() && !trend.buckets.front().isWeek;
}

// ---- activity card

double HeatGridGeometry::cellSide(double width, std::int64_t weeks) {
    // A range of no weeks counts as one column, which avoids dividing by zero.
    const double columns = static_cast<double>(std::max<std::int64_t>(weeks, 1));
    // The grid keeps its height on wide windows, so the side never grows past seven rows of that height:
    // wider cells would cut off the weekend rows.
    const double tallest = std::floor((height - top) / rows) - gap;
    // At a width of 500 with 26 weeks the columns would allow 16, but the height allows floor(91 /
    // 7) - 2 = 11, so 11 wins. At a width of 200 with 53 weeks the columns allow only 1, and the
    // smallest side of 4 applies even though the grid is then wider than the space given.
    return std::max(std::min(std::floor((width - left) / columns) - gap, tallest), smallestSide);
}

std::optional<HeatCell> HeatGridGeometry::cell(double x, double y, double pitch,
                                               const std::vector<HeatCell>& cells) {
    // Must come before the casts below, because converting a NaN or an infinity to an integer is
    // undefined.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // Points over the weekday strip or the month band hit no cell, and past this check neither the
    // row nor the column can be negative.
    if (x < left || !(pitch > 0) || !std::isfinite(pitch) || y < top)
        return std::nullopt;
    const auto row = static_cast<std::int64_t>(std::floor((y - top) / pitch));
    if (row >= rows)
        return std::nullopt;
    // The last cell must carry the highest week, so the list has to be in date order.
    const std::int64_t weeks = cells.empty() ? 0 : cells.back().week + 1;
    const auto column = static_cast<std::int64_t>(std::floor((x - left) / pitch));
    if (column >= weeks)
        return std::nullopt;
    // Cells lie week after week, seven to a column, so the list must start at the top row of week
    // 0 and have no holes. At a pitch of 13 the point (50, 45) falls in column 2 and row 2, which
    // is index 16.
    const std::int64_t index = column * rows + row;
    // The last week may be incomplete: its column passes the check above while its later rows have
    // no cell.
    if (index >= static_cast<std::int64_t>(cells.size()))
        return std::nullopt;
    return cells[static_cast<std::size_t>(index)];
}

std::string activityReadout(const DashboardHeat& heat, const std::optional<HeatCell>& hovered,
                            DashboardMetric metric, const L10n& l10n) {
    if (!hovered)
        return l10n("activity.help");
    // Looked up again by date, so a hover that outlives a data change shows the day's current
    // value, or the help text once the day has left the grid.
    const auto found = std::find_if(heat.cells.begin(), heat.cells.end(),
                                    [&](const HeatCell& cell) { return cell.date == hovered->date; });
    if (found == heat.cells.end())
        return l10n("activity.help");
    const std::string figure =
        found->value > 0 ? format(metric, found->value, l10n.language()) : l10n("activity.noUsage");
    return dayLabel(l10n, found->date, true) + " \u00B7 " + figure;
}

double MiniBarsGeometry::top(const std::vector<double>& values) {
    // Starts from the namespace's tiny constant, not the rounding function. Empty and all-zero
    // lists therefore still give a positive top, which barHeight can divide by.
    double top = floor;
    for (const double v : values)
        top = std::max(top, v);
    return top;
}

double MiniBarsGeometry::barHeight(double value, double top) {
    // An empty slot keeps a one-point line while any use gets at least two, so the two stay
    // distinguishable. With a top of 1000 a value of 1 rounds to 0 and is raised to 2; 30 against
    // a top of 40 gives 36.
    if (!(value > 0))
        return 1;
    return std::max<double>(static_cast<double>(roundedAway(value / top * slotHeight)), 2);
}

// ---- breakdown and detail table

namespace {

std::vector<BreakdownEntry> firstEntries(
    const std::vector<UsageLedger::Entry>& entries,
    const std::function<BreakdownEntry(const UsageLedger::Entry&)>& make) {
    std::vector<BreakdownEntry> rows;
    // Cuts the list without sorting it, so the largest entries appear only if the ledger already
    // lists them first.
    for (std::size_t i = 0; i < entries.size() && i < breakdownRows; ++i)
        rows.push_back(make(entries[i]));
    return rows;
}

}  // namespace

std::vector<BreakdownEntry> breakdownTools(const UsageLedger& ledger, const L10n&) {
    return firstEntries(ledger.byClient, [](const UsageLedger::Entry& entry) {
        return BreakdownEntry{entry.name, Vehicle::toolName(entry.name), entry.tokens.total(), std::nullopt};
    });
}

std::vector<BreakdownEntry> breakdownModels(const UsageLedger& ledger, const L10n& l10n) {
    return firstEntries(ledger.byModel, [&](const UsageLedger::Entry& entry) {
        // The id stays the raw ledger name, since the label may be a translated or wrapped form
        // that no filter would match.
        return BreakdownEntry{entry.name, modelName(l10n, entry.name), entry.tokens.total(),
                              ThemeToken::textMuted};
    });
}

// All five parts are listed in a fixed order, even at zero. Their id is the translated label, so
// it names no tool or model.
std::vector<BreakdownEntry> breakdownComposition(const UsageLedger& ledger, const L10n& l10n) {
    const UsageTotals& t = ledger.totals;
    const auto row = [&](const char* key, std::int64_t value) {
        std::string label = l10n(key);
        return BreakdownEntry{label, label, value, ThemeToken::textMuted};
    };
    return {row("usage.cacheRead", t.cacheRead), row("usage.input", t.input),
            row("usage.cacheWrite", t.cacheWrite), row("usage.output", t.output),
            row("usage.reasoning", t.reasoning)};
}

double breakdownShare(std::int64_t value, std::int64_t total) {
    return total >= 1 ? static_cast<double>(value) / static_cast<double>(total) : 0;
}

std::string breakdownShareText(double share) {
    // One decimal with a point in every language, as the tiles' percentages.
    std::array<char, 32> buffer{};
    // to_chars ignores the locale, which keeps the decimal point: a share of 0.1234 becomes
    // "12.3%". It writes no terminating zero, so the string is built up to `end`. A number too
    // long for the buffer ends as a dash.
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), share * 100, std::chars_format::fixed, 1);
    if (error != std::errc{})
        return "-";
    return std::string(buffer.data(), end) + "%";
}

int breakdownBarWidth(std::int64_t value, double share, int width) {
    if (value < 1)
        return 0;
    // On a track of 200 a share of 0.375 gives 75, and 0.001 rounds to 0 but is raised to 1.
    return static_cast<int>(std::max<std::int64_t>(roundedAway(width * share), 1));
}

// Heads and cells are matched by position alone, so a column added or moved here must change in
// detailCells as well.
std::vector<std::string> detailHeaders(const L10n& l10n) {
    return {l10n("metric.total"),     l10n("usage.input"), l10n("usage.output"), l10n("table.cacheRead"),
            l10n("table.cacheWrite"), l10n("table.hit"),   l10n("metric.cost"),  l10n("metric.messages")};
}

std::vector<std::string> detailCells(const UsageTotals& t, Language language) {
    return {Format::tokens(t.total(), language),
            Format::tokens(t.input, language),
            Format::tokens(t.output, language),
            Format::tokens(t.cacheRead, language),
            Format::tokens(t.cacheWrite, language),
            Format::percent(cacheHitPercent(t)),
            Format::cost(t.cost),
            Format::grouped(t.messages)};
}

std::string detailName(const L10n& l10n, std::string_view name, bool models) {
    return models ? modelName(l10n, name) : Vehicle::toolName(name);
}

}  // namespace roam::app
