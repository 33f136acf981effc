/*
 * Checks the three builders that turn a usage board, or the heat cells taken from one, into values
 * ready for display: stats, a trend and a heat grid. The tests write days by hand, make a board
 * over New York dates through the fixture, hand it to a builder's from() and compare the fields of
 * the result. The stats and trend builders read the board itself, while the heat builder takes a
 * list of cells, written by hand or produced by heatCells(). No test changes state that another
 * test reads.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Display/Dashboard/DashboardStats.hpp"
#include "RoamCore/Display/Dashboard/DashboardTrend.hpp"
#include "RoamCore/Records/Dashboard/DashboardHeat.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Display/Dashboard/DashboardFixture.hpp"

namespace roam {
namespace {

using test::board;
using test::newYork;

DayDetail day(std::string date, std::vector<UsageRow> rows, std::int64_t activeMs = 0) {
    return DayDetail{std::move(date), std::move(rows), activeMs};
}

// The model is fixed and input is the one non-zero figure, so the total of a row equals the number
// given.
UsageRow row(std::string client, std::int64_t input) {
    return UsageRow{std::move(client), "opus", UsageTotals{input, 0, 0, 0, 0, 0, 0}};
}

// Held as a std::string so that it can be joined to "02-" and placed in the expected marks and
// series.
const std::string other(UsageDashboard::otherSeries);

TEST(DashboardStats, CopiesTheBoard) {
    // The first day lies outside the range 03-06 to 03-12 but inside the seven days before it,
    // 02-28 to 03-05. Its 40 therefore shows up as the previous total and stays out of the current
    // one.
    const std::vector<DayDetail> days{day("2024-03-01", {row("claude", 40)}, 10),
                                      day("2024-03-09", {row("claude", 7)}, 20)};
    const UsageDashboard b = board(days, "2024-03-06", "2024-03-12");
    const DashboardStats stats = DashboardStats::from(b);
    EXPECT_EQ(stats.totals.input, 7);
    EXPECT_EQ(stats.previous->input, 40);
    EXPECT_EQ(stats.calendarDays, 7);
    EXPECT_EQ(stats.activeDays, 1);
    // Neither the end day 03-12 nor the day before it was used, so no streak is running; 03-09
    // still makes a longest run of 1.
    EXPECT_EQ(stats.currentStreak, 0);
    EXPECT_EQ(stats.longestStreak, 1);
    EXPECT_EQ(stats.activeMs, 20);
    EXPECT_EQ(stats.peak, (DashboardStats::Peak{"2024-03-09", 7}));
    EXPECT_EQ(stats.topModel, "opus");
}

TEST(DashboardTrend, ASingleDayIsShownByHour) {
    const UsageDashboard b = board({}, "2024-03-10", "2024-03-10");
    // The slots go by clock hour and number 24 even on this 23-hour day, so index 2 becomes bucket
    // "02". No tools are named, so the 5 falls to the series for the rest.
    std::vector<double> hours(24, 0.0);
    hours[2] = 5;
    const DashboardTrend trend =
        DashboardTrend::from({.board = b, .hours = hours, .metric = DashboardMetric::total, .tools = {}});
    EXPECT_TRUE(trend.isSingleDay);
    EXPECT_FALSE(trend.filtered);
    ASSERT_EQ(trend.buckets.size(), 24U);
    EXPECT_EQ(trend.buckets.front().start, "00");
    EXPECT_EQ(trend.buckets.back().start, "23");
    ASSERT_EQ(trend.marks.size(), 1U);
    EXPECT_EQ(trend.marks[0], (DashboardTrend::Mark{"02", other, 5}));
    EXPECT_EQ(trend.marks[0].id(), "02-" + other);
    EXPECT_EQ(trend.highest->start, "02");
    EXPECT_EQ(trend.legend, (std::vector<DashboardTrend::Series>{{other, 5}}));

    // Filtered, a day has no hourly data at all.
    const UsageDashboard filtered =
        board({}, "2024-03-10", "2024-03-10", DashboardFilter{"claude", std::nullopt});
    const DashboardTrend empty =
        DashboardTrend::from({.board = filtered, .hours = {}, .metric = DashboardMetric::total, .tools = {}});
    EXPECT_TRUE(empty.filtered);
    EXPECT_TRUE(empty.buckets.empty());
    EXPECT_TRUE(empty.marks.empty());
    EXPECT_TRUE(empty.labels.empty());
    EXPECT_TRUE(empty.legend.empty());
    // Without marks the total is a tiny positive number instead of zero, so a share divided by it
    // stays finite.
    EXPECT_EQ(empty.legendTotal, 0.000001);
    EXPECT_FALSE(empty.highest);
}

TEST(DashboardTrend, SeriesMarksLegendAndReadouts) {
    const std::vector<DayDetail> days{
        day("2024-03-09", {row("claude", 5), row("codex", 3), row("amp", 2)}),
        day("2024-03-10", {row("codex", 8)}),
        day("2024-03-11", {row("claude", 1), row("codex", 9)}),
    };
    // The order differs from that of the rows, so an order taken from the tools can be told from
    // one taken from the data. "amp" is not listed and lands in the rest.
    const std::vector<std::string> tools{"codex", "claude"};
    const DashboardTrend trend = DashboardTrend::from({.board = board(days, "2024-03-09", "2024-03-11"),
                                                       .hours = {},
                                                       .metric = DashboardMetric::total,
                                                       .tools = tools});
    EXPECT_EQ(trend.keys, (std::vector<std::string>{"2024-03-09", "2024-03-10", "2024-03-11"}));
    // Bucket order, then series order: the tools in their order, the rest last.
    const std::vector<DashboardTrend::Mark> marks{{"2024-03-09", "codex", 3}, {"2024-03-09", "claude", 5},
                                                  {"2024-03-09", other, 2},   {"2024-03-10", "codex", 8},
                                                  {"2024-03-11", "codex", 9}, {"2024-03-11", "claude", 1}};
    // A series without usage in a bucket gets no mark: 03-10 has codex alone.
    EXPECT_EQ(trend.marks, marks);
    // Sums over the whole range: codex 3 + 8 + 9 = 20, claude 5 + 1 = 6, the rest 2. The legend
    // keeps the series order, whereas the readout further down sorts by value.
    EXPECT_EQ(trend.legend, (std::vector<DashboardTrend::Series>{{"codex", 20}, {"claude", 6}, {other, 2}}));
    EXPECT_EQ(trend.legendTotal, 28);
    // Two buckets of 10: the earlier is the highest.
    EXPECT_EQ(trend.highest->start, "2024-03-09");
    EXPECT_EQ(trend.readouts.at("2024-03-09").series,
              (std::vector<DashboardTrend::Series>{{"claude", 5}, {"codex", 3}, {other, 2}}));
}

TEST(DashboardTrend, ReadoutKeepsTheLargestFourByValueThenName) {
    const std::vector<DayDetail> days{
        day("2024-03-09", {row("a", 5), row("b", 5), row("c", 9), row("d", 1), row("e", 7)})};
    const std::vector<std::string> tools{"a", "b", "c", "d", "e"};
    // The range has two days because a single day would be drawn from the hours, which are empty
    // here.
    const DashboardTrend trend = DashboardTrend::from({.board = board(days, "2024-03-08", "2024-03-09"),
                                                       .hours = {},
                                                       .metric = DashboardMetric::total,
                                                       .tools = tools});
    const DashboardTrend::Readout& readout = trend.readouts.at("2024-03-09");
    // The total covers all five tools, 5 + 5 + 9 + 1 + 7 = 27, although "d" with 1 is dropped from
    // the list. The tie at 5 is settled by name.
    EXPECT_EQ(readout.total, 27);
    EXPECT_EQ(readout.series, (std::vector<DashboardTrend::Series>{{"c", 9}, {"e", 7}, {"a", 5}, {"b", 5}}));
}

// Up to 15 keys are all labelled; 16 keys get every second one and 30 every third, both starting
// from index 1. The last key is thus labelled at 16 days (index 15) but not at 30 (28 of 29).
TEST(DashboardTrend, AxisLabels) {
    struct Case {
        std::int64_t days;
        std::vector<std::size_t> indices;  // of the labelled keys; empty: every key
    };
    const std::array cases{
        Case{7, {}},
        Case{15, {}},
        Case{16, {1, 3, 5, 7, 9, 11, 13, 15}},
        Case{30, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const std::int64_t end = *DayKey::ordinal("2024-03-12", newYork());
        // Both ends count, hence the + 1: 7 days ending on 03-12 start on 03-06. Ordinals count
        // calendar days, so the short day in between does not shift the start.
        const UsageDashboard b = board({}, DayKey::string(end - c.days + 1, newYork()), "2024-03-12");
        const DashboardTrend trend =
            DashboardTrend::from({.board = b, .hours = {}, .metric = DashboardMetric::total, .tools = {}});
        // Has to hold before the test goes on, because the indices below are applied to the keys
        // unchecked.
        ASSERT_EQ(trend.keys.size(), static_cast<std::size_t>(c.days));
        std::vector<std::string> expected;
        if (c.indices.empty()) {
            expected = trend.keys;
        }
        for (std::size_t i : c.indices) {
            expected.push_back(trend.keys[i]);
        }
        EXPECT_EQ(trend.labels, expected);
    }
}

// An unused Monday: the three zeros are weekday, value and level. Month labels are placed by these
// cells.
HeatCell topCell(const char* date, std::int64_t week) {
    return HeatCell{date, week, 0, 0, 0};
}

TEST(DashboardHeat, MonthLabelsAndCounts) {
    EXPECT_EQ(DashboardHeat::from({}), DashboardHeat{});
    EXPECT_EQ(DashboardHeat::from({}).weeks, 1);

    // March in columns 0 and 1, April from column 2: the March label would overlap and goes.
    const DashboardHeat close = DashboardHeat::from({topCell("2024-03-18", 0), topCell("2024-03-25", 1),
                                                     topCell("2024-04-01", 2), topCell("2024-04-08", 3)});
    EXPECT_EQ(close.months, (std::vector<DashboardHeat::Month>{{2, 4}}));
    EXPECT_EQ(close.weeks, 4);

    // Here the two months start three columns apart, which leaves room for both labels; two
    // columns did not.
    const DashboardHeat apart = DashboardHeat::from({topCell("2024-03-11", 0), topCell("2024-03-18", 1),
                                                     topCell("2024-03-25", 2), topCell("2024-04-01", 3)});
    EXPECT_EQ(apart.months, (std::vector<DashboardHeat::Month>{{0, 3}, {3, 4}}));

    // A grid starting mid-week: column 0 has no Monday, so column 1's month is not labelled.
    const DashboardHeat midWeek = DashboardHeat::from(
        {HeatCell{"2024-03-14", 0, 3, 2, 1}, topCell("2024-03-18", 1), topCell("2024-03-25", 2),
         topCell("2024-04-01", 3), topCell("2024-04-08", 4), HeatCell{"2024-04-09", 4, 1, 5, 4}});
    EXPECT_EQ(midWeek.months, (std::vector<DashboardHeat::Month>{{3, 4}}));
    // The Thursday and the Tuesday carry usage and are counted, the unused Mondays are not. The
    // number of weeks is the highest column, 4, plus one.
    EXPECT_EQ(midWeek.activeCount, 2);
    EXPECT_EQ(midWeek.weeks, 5);
}

TEST(DashboardHeat, FiftyThreeWeeksOfABoard) {
    const std::vector<DayDetail> days{day("2024-02-29", {row("claude", 9)})};
    // The board's range is a single day, yet the cells reach back 53 weeks, so the usage on 02-29
    // is still found.
    const DashboardHeat heat =
        DashboardHeat::from(board(days, "2024-03-12", "2024-03-12").heatCells(DashboardMetric::total, 53));
    EXPECT_EQ(heat.weeks, 53);
    EXPECT_EQ(heat.activeCount, 1);
    // Column 0 starts Monday 2023-03-13; April's first Monday 2023-04-03 is column 3; the last label is
    // March 2024, first on Monday 2024-03-04 in column 51.
    EXPECT_EQ(heat.months.front(), (DashboardHeat::Month{0, 3}));
    EXPECT_EQ(heat.months[1], (DashboardHeat::Month{3, 4}));
    EXPECT_EQ(heat.months.back(), (DashboardHeat::Month{51, 3}));
    // March 2023 to March 2024, both included: the same month at either end keeps a label of its
    // own.
    EXPECT_EQ(heat.months.size(), 13U);
}

}  // namespace
}  // namespace roam
