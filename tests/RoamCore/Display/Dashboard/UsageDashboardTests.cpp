/*
 * Checks how a usage board turns a list of day records and a date range into totals, streaks, a
 * peak, a comparison with the period before, trend buckets, a weekday profile and heat cells. Most
 * tests build a board through the fixture, which parses the date keys in New York's calendar, and
 * then read its fields or call its methods. Many share the days of springDays(), whose gaps and
 * amounts are worked into the expected numbers, so a change there has to be carried through those
 * tests. Dates are chosen around the leap day and the clock changes, where day arithmetic is
 * easiest to get wrong.
 */
#include "RoamCore/Display/Dashboard/UsageDashboard.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Display/Dashboard/DashboardFixture.hpp"

namespace roam {
namespace {

using test::board;
using test::newYork;

// The unnamed token fields stay 0, so a row's total tokens are input plus cacheRead. Cost and
// messages are separate metrics and do not add to the tokens.
UsageRow row(std::string client, std::string model, std::int64_t input, std::int64_t cacheRead = 0,
             double cost = 0, std::int64_t messages = 0) {
    return UsageRow{std::move(client), std::move(model),
                    UsageTotals{input, 0, cacheRead, 0, 0, cost, messages}};
}

DayDetail day(std::string date, std::int64_t input, std::int64_t activeMs = 0) {
    return DayDetail{std::move(date), {row("claude", "opus", input)}, activeMs};
}

// Hand-made usage around the leap day, the end of February and the clock change, in tokens of one row.
std::vector<DayDetail> springDays() {
    // The gaps matter as much as the amounts. Active runs are 02-26 to 03-01 (five days) and 03-09
    // to 03-11 (three), and 03-12 is left out on purpose of the list so that it can serve as an
    // unused last day.
    return {
        day("2024-02-19", 70),
        day("2024-02-21", 30),
        day("2024-02-26", 100),
        day("2024-02-27", 200),
        day("2024-02-28", 300),
        day("2024-02-29", 400),
        day("2024-03-01", 100),
        // Cost and messages alone: counted in the ledger, but not an active day.
        DayDetail{"2024-03-03", {row("codex", "gpt", 0, 0, 1.5, 3)}, 0},
        day("2024-03-04", 50),
        day("2024-03-09", 500),
        day("2024-03-10", 500),
        day("2024-03-11", 250),
    };
}

// Adds up the series within each bucket, so trends can be compared without regard to how usage is
// split between series.
std::vector<double> totals(const std::vector<TrendBucket>& buckets) {
    std::vector<double> out;
    for (const TrendBucket& bucket : buckets) {
        out.push_back(bucket.total());
    }
    return out;
}

// Each case is one range over the same days, with the figures worked out by hand. The peak is
// compared without asking whether there is one, so a case needs at least one active day in its
// range.
TEST(UsageDashboard, FiguresOfHandMadeRanges) {
    struct Case {
        const char* what;
        const char* start;
        const char* end;
        std::int64_t calendarDays;
        std::int64_t activeDays;
        // Counted back from the end of the range and allowed to run past its start, while
        // longestStreak stays inside. For the leap day alone that gives 4 (02-26 to 02-29) against
        // 1.
        std::int64_t currentStreak;
        std::int64_t longestStreak;
        const char* peakDate;
        std::int64_t peakTotal;
        // Holds no value where there is nothing to compare with: a range too short for a previous
        // period, or a previous period without usage.
        std::optional<double> change;  // tokens, percent
        std::size_t buckets;
        const char* firstBucket;
        // May be shorter than the list of buckets but never longer, since that many totals are
        // read from the front.
        std::vector<double> firstTotals;  // of the first buckets
    };
    // In the 133-day case 11 of the 12 recorded days are active, because 03-03 has no tokens, and
    // the longest run is the five days from 02-26 to 03-01.
    const std::array cases{
        // 02-23…02-29: 26, 27, 28, 29 used; before it 02-16…02-22 held 70 + 30 = 100.
        Case{"week ending on the leap day",
             "2024-02-23",
             "2024-02-29",
             7,
             4,
             4,
             4,
             "2024-02-29",
             400,
             (1000.0 / 100.0 - 1) * 100,
             7,
             "2024-02-23",
             {0, 0, 0, 100, 200, 300, 400}},
        // 02-27…03-04 crosses the end of February; 03-03 has cost only and breaks the run 27…01.
        // Before it, 02-20…02-26: 30 + 100 = 130; now 200 + 300 + 400 + 100 + 50 = 1050.
        Case{"week across the month end",
             "2024-02-27",
             "2024-03-04",
             7,
             5,
             1,
             4,
             "2024-02-29",
             400,
             (1050.0 / 130.0 - 1) * 100,
             7,
             "2024-02-27",
             {200, 300, 400, 100, 0, 0, 50}},
        // 03-06…03-12 holds the 23-hour day 03-10; today (03-12) unused keeps the streak 09…11. The peak
        // ties at 500 and the earlier day wins. Before it, 02-28…03-05: 300 + 400 + 100 + 50 = 850.
        Case{"week across the clock change",
             "2024-03-06",
             "2024-03-12",
             7,
             3,
             3,
             3,
             "2024-03-09",
             500,
             (1250.0 / 850.0 - 1) * 100,
             7,
             "2024-03-06",
             {0, 0, 0, 500, 500, 250, 0}},
        // 133 days (Nov 30 + Dec 31 + Jan 31 + Feb 29 + Mar 12) are weekly from Monday 2023-10-30 through
        // the Monday 2024-03-11: 133 / 7 + 1 = 20 buckets; the previous 133 days hold nothing.
        Case{"weeks over the leap day and both clock changes",
             "2023-11-01",
             "2024-03-12",
             133,
             11,
             3,
             5,
             "2024-03-09",
             500,
             std::nullopt,
             20,
             "2023-10-30",
             {0, 0, 0}},
        // One day: no previous period, one daily bucket.
        Case{"the leap day alone",
             "2024-02-29",
             "2024-02-29",
             1,
             1,
             4,
             1,
             "2024-02-29",
             400,
             std::nullopt,
             1,
             "2024-02-29",
             {400}},
    };
    const std::vector<DayDetail> days = springDays();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UsageDashboard b = board(days, c.start, c.end);
        EXPECT_EQ(b.calendarDays, c.calendarDays);
        EXPECT_EQ(b.activeDays, c.activeDays);
        EXPECT_DOUBLE_EQ(b.activeRate(),
                         static_cast<double>(c.activeDays) / static_cast<double>(c.calendarDays));
        EXPECT_EQ(b.currentStreak, c.currentStreak);
        EXPECT_EQ(b.longestStreak, c.longestStreak);
        EXPECT_EQ(b.peak, (UsageDashboard::Peak{c.peakDate, c.peakTotal}));
        const std::optional<double> change = b.change(DashboardMetric::total);
        // Stops the case when just one side has a value, so the expected change can be read safely
        // inside the branch below.
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (change) {
            // The percentage comes from a division, so it is compared within a tolerance; the
            // bucket totals are whole numbers and are compared exactly.
            EXPECT_NEAR(*change, *c.change, 1e-9);
        }
        // With no series named, usage is gathered under the rest, which leaves the bucket totals
        // unchanged.
        const std::vector<TrendBucket> buckets = b.trend(DashboardMetric::total, {});
        ASSERT_EQ(buckets.size(), c.buckets);
        EXPECT_EQ(buckets.front().start, c.firstBucket);
        const std::vector<double> all = totals(buckets);
        // Compares the leading buckets alone, which keeps the 20-week case short.
        EXPECT_EQ(std::vector<double>(all.begin(), all.begin() + static_cast<long>(c.firstTotals.size())),
                  c.firstTotals);
    }
}

TEST(UsageDashboard, WeeklyBucketsCoverTheClockChangesWithoutGaps) {
    const UsageDashboard b = board(springDays(), "2023-11-01", "2024-03-12");
    const std::vector<TrendBucket> buckets = b.trend(DashboardMetric::total, {});
    // Every bucket starts on a Monday seven days after the one before, across both clock changes.
    for (std::size_t i = 1; i < buckets.size(); ++i) {
        // The difference is taken between day ordinals, not between points in time, so a week
        // holding a 23-hour or 25-hour day still measures 7.
        EXPECT_EQ(
            *DayKey::ordinal(buckets[i].start, newYork()) - *DayKey::ordinal(buckets[i - 1].start, newYork()),
            7)
            << buckets[i].start;
        EXPECT_TRUE(buckets[i].isWeek);
    }
    EXPECT_EQ(buckets[1].start, "2023-11-06");  // the week after the clocks went back
    // The week of 02-26 runs through Sunday 03-03, whose cost and messages add no tokens, so it
    // stays at 1100.
    const std::vector<double> all = totals(buckets);
    // Week of 02-19: 70 + 30; of 02-26: 100 + 200 + 300 + 400 + 100; of 03-04: 50 + 500 + 500; of 03-11: 250.
    EXPECT_EQ((std::vector<double>(all.end() - 4, all.end())), (std::vector<double>{100, 1100, 1050, 250}));
    EXPECT_EQ(buckets.back().start, "2024-03-11");
}

TEST(UsageDashboard, NinetyDaysAreDailyAndNinetyOneWeekly) {
    const std::vector<DayDetail> days = springDays();
    const UsageDashboard ninety =
        board(days, DayKey::string(*DayKey::ordinal("2024-03-12", newYork()) - 89, newYork()), "2024-03-12");
    EXPECT_EQ(ninety.calendarDays, 90);
    EXPECT_EQ(ninety.trend(DashboardMetric::total, {}).size(), 90U);
    // 91 days from Tuesday 2023-12-13: weekly from the Monday before.
    const UsageDashboard ninetyOne = board(days, "2023-12-13", "2024-03-12");
    EXPECT_EQ(ninetyOne.calendarDays, 91);
    const std::vector<TrendBucket> weeks = ninetyOne.trend(DashboardMetric::total, {});
    // The first bucket starts before the range does: weeks are kept whole from their Monday, even
    // when the range begins later in that week.
    EXPECT_EQ(weeks.front().start, "2023-12-11");
    EXPECT_TRUE(weeks.front().isWeek);
}

TEST(UsageDashboard, EmptyAndInvertedRanges) {
    // With neither a start nor a record to take one from, the range shrinks to its end day. That
    // is why it has 1 calendar day and not 0.
    const UsageDashboard empty = board({}, std::nullopt, "2024-03-12");
    EXPECT_EQ(empty.start, "2024-03-12");
    EXPECT_EQ(empty.calendarDays, 1);
    EXPECT_EQ(empty.activeDays, 0);
    EXPECT_FALSE(empty.peak);
    EXPECT_FALSE(empty.previous);
    EXPECT_EQ(empty.activeMs, 0);
    EXPECT_EQ(empty.currentStreak, 0);
    EXPECT_EQ(empty.longestStreak, 0);
    EXPECT_EQ(empty.ledger, UsageLedger());
    EXPECT_EQ(empty.activeRate(), 0);

    // The start lies after the end, so the range holds no days and everything summed over it is
    // empty.
    const UsageDashboard inverted = board(springDays(), "2024-03-12", "2024-03-10");
    EXPECT_EQ(inverted.calendarDays, 0);
    EXPECT_EQ(inverted.ledger, UsageLedger());
    EXPECT_FALSE(inverted.previous);
    EXPECT_EQ(inverted.longestStreak, 0);
    // With 0 calendar days the rate is defined as 0 instead of the result of 0 / 0.
    EXPECT_EQ(inverted.activeRate(), 0);
    EXPECT_EQ(inverted.currentStreak, 2);  // 03-10 and 03-09, counted back from the end
    EXPECT_TRUE(inverted.trend(DashboardMetric::total, {}).empty());
}

// The current streak answers how long usage has been running up to the end of the range, so it
// reads days before the start; the longest streak is a figure of the range itself.
TEST(UsageDashboard, StreaksReachBackBeforeTheRange) {
    std::vector<DayDetail> days;
    for (std::int64_t i = 0; i < 30; ++i) {
        // Fills 30 days in a row, from 03-12 back to 02-12, newest first.
        days.push_back(day(DayKey::string(*DayKey::ordinal("2024-03-12", newYork()) - i, newYork()), 10));
    }
    // Seven of the 30 days are in the range, so the longest streak is cut to 7 while the current
    // one counts them all.
    const UsageDashboard week = board(days, "2024-03-06", "2024-03-12");
    EXPECT_EQ(week.currentStreak, 30);
    EXPECT_EQ(week.longestStreak, 7);

    // Today unused: yesterday and the day before count; a gap before them stops the count.
    const std::vector<DayDetail> twoDays{day("2024-03-08", 5), day("2024-03-10", 5), day("2024-03-11", 5)};
    EXPECT_EQ(board(twoDays, "2024-03-06", "2024-03-12").currentStreak, 2);
    std::vector<DayDetail> withToday = twoDays;
    withToday.push_back(day("2024-03-12", 5));
    // Using the last day as well adds it to the two before it: 03-12, 03-11, 03-10.
    EXPECT_EQ(board(withToday, "2024-03-06", "2024-03-12").currentStreak, 3);
}

// A previous period needs both a start that was given and a range of at least 7 days. The boundary
// is tested from both sides, with 7 days and with 6.
TEST(UsageDashboard, PreviousPeriodOnlyForGivenStartsOfAWeekOrMore) {
    const std::vector<DayDetail> days = springDays();
    EXPECT_TRUE(board(days, "2024-03-06", "2024-03-12").previous);
    EXPECT_FALSE(board(days, "2024-03-07", "2024-03-12").previous);  // 6 days
    EXPECT_FALSE(board(days, "2024-03-12", "2024-03-12").previous);
    // Without a given start the range begins at the earliest record, 02-19. Its 23 days would be
    // long enough, but a start found this way gets no previous period.
    const UsageDashboard all = board(days, std::nullopt, "2024-03-12");
    EXPECT_EQ(all.start, "2024-02-19");
    EXPECT_FALSE(all.previous);

    // Nothing now after something before gives -100; nothing before gives no change at all.
    const std::vector<DayDetail> before{day("2024-02-28", 40)};
    // The seven days before 03-06 are 02-28 to 03-05 and hold the 40, so the change is (0 / 40 -
    // 1) * 100 = -100.
    EXPECT_EQ(board(before, "2024-03-06", "2024-03-12").change(DashboardMetric::total), -100.0);
    // Here the 40 falls on the day after the range, and 02-14 to 02-20 before it is empty. A
    // percentage of zero has no meaning, so the result is no value, not 0 or infinity.
    EXPECT_EQ(board(before, "2024-02-21", "2024-02-27").change(DashboardMetric::total), std::nullopt);
}

TEST(UsageDashboard, CostOnlyDaysCountInTheLedgerButAreNotActive) {
    const UsageDashboard b = board(springDays(), "2024-03-02", "2024-03-03");
    EXPECT_EQ(b.activeDays, 0);
    EXPECT_FALSE(b.peak);
    EXPECT_EQ(b.ledger.totals.cost, 1.5);
    EXPECT_EQ(b.ledger.totals.messages, 3);
    // The profile starts on Monday, so the 3 messages of Sunday 03-03 are in the last slot. It
    // follows the requested metric and includes days that are not active.
    EXPECT_EQ(b.weekdayProfile(DashboardMetric::messages), (std::vector<double>{0, 0, 0, 0, 0, 0, 3}));
}

// Active time is recorded for a day as a whole, not by client or model, so no part of it can be
// assigned to a filtered view. It then has no value, which differs from a measured 0.
TEST(UsageDashboard, FilterNarrowsRowsAndDropsActiveTime) {
    const std::vector<DayDetail> days{
        DayDetail{"2024-03-11", {row("claude", "opus", 10), row("codex", "gpt", 20)}, 1000},
        DayDetail{"2024-03-12", {row("codex", "opus", 5)}, 2000},
    };
    const UsageDashboard all = board(days, "2024-03-11", "2024-03-12");
    EXPECT_EQ(all.activeMs, 3000);
    // Models are ranked over all clients and days: gpt has 20, opus 10 + 5 = 15.
    EXPECT_EQ(all.topModel(), "gpt");
    const UsageDashboard opus =
        board(days, "2024-03-11", "2024-03-12", DashboardFilter{std::nullopt, "opus"});
    EXPECT_EQ(opus.activeMs, std::nullopt);
    EXPECT_EQ(opus.ledger.totals.input, 15);
    EXPECT_EQ(opus.topModel(), "opus");
    // Both conditions must match in the same row. On 03-11 codex used gpt and opus was used by
    // claude, so just the 5 of 03-12 remains, with one active day and a streak of 1.
    const UsageDashboard codexOpus =
        board(days, "2024-03-11", "2024-03-12", DashboardFilter{"codex", "opus"});
    EXPECT_EQ(codexOpus.activeDays, 1);
    EXPECT_EQ(codexOpus.currentStreak, 1);
    // Filtered-out days stay in the map, without rows.
    EXPECT_TRUE(codexOpus.days.at(*DayKey::ordinal("2024-03-11", newYork())).rows.empty());
}

TEST(UsageDashboard, SeriesKeysAndMetrics) {
    // The rows are made to differ by metric: the first has tokens alone, the second tokens and
    // cost, the third messages alone. Each metric thus shows which series it picks up.
    const std::vector<DayDetail> days{
        DayDetail{"2024-03-12",
                  {row("claude", "opus", 600'000, 400'000), row("codex", "gpt", 3, 0, 0.5),
                   row("claude", "x", 0, 0, 0, 2)},
                  0}};
    const UsageDashboard b = board(days, "2024-03-12", "2024-03-12");
    const std::string other(UsageDashboard::otherSeries);
    EXPECT_EQ(other.size(), 11U);
    // Cache reads are part of the dashboard's fuel: 600,000 + 400,000 tokens make 1 km.
    EXPECT_EQ(value(DashboardMetric::fuel, days[0].rows[0].tokens), 1.0);
    // The values are copied out, because the list returned by trend() ends with this statement.
    const std::map<std::string, double> fuel = b.trend(DashboardMetric::fuel, {}).front().values;
    ASSERT_EQ(fuel.size(), 1U);
    // The first two rows make 1,000,000 + 3 tokens, or 1.000003 km. The row with messages alone
    // adds nothing.
    EXPECT_NEAR(fuel.at(other), 1.000003, 1e-12);
    // Usage of a client that is not listed goes to the rest. A series whose value is 0 for the
    // metric gets no entry: cost has no rest, and messages have no codex.
    const std::vector<std::string> series{"codex"};
    EXPECT_EQ(b.trend(DashboardMetric::cost, series).front().values,
              (std::map<std::string, double>{{"codex", 0.5}}));
    EXPECT_EQ(b.trend(DashboardMetric::messages, series).front().values,
              (std::map<std::string, double>{{other, 2}}));
}

TEST(UsageDashboard, HeatLevelsByQuartile) {
    // Wednesday 2024-03-13 as the last day: one week column holds Monday to Wednesday.
    const UsageDashboard one = board({day("2024-03-12", 9)}, "2024-03-13", "2024-03-13");
    const std::vector<HeatCell> cells = one.heatCells(DashboardMetric::total, 1);
    ASSERT_EQ(cells.size(), 3U);
    EXPECT_EQ(cells[0], (HeatCell{"2024-03-11", 0, 0, 0, 0}));
    // A lone used day gets the top level 4, while days without usage get 0. The fields are date,
    // week column, weekday from Monday, value and level.
    EXPECT_EQ(cells[1], (HeatCell{"2024-03-12", 0, 1, 9, 4}));
    EXPECT_EQ(cells[2], (HeatCell{"2024-03-13", 0, 2, 0, 0}));
    EXPECT_TRUE(one.heatCells(DashboardMetric::total, 0).empty());

    // Four different amounts fall into one quarter each, so 1, 2, 3 and 4 get the levels 1 to 4.
    // Unused days get 0 and do not push the others up.
    const std::vector<DayDetail> four{day("2024-03-04", 1), day("2024-03-05", 2), day("2024-03-06", 3),
                                      day("2024-03-07", 4)};
    std::vector<int> levels;
    for (const HeatCell& cell :
         board(four, "2024-03-07", "2024-03-07").heatCells(DashboardMetric::total, 2)) {
        levels.push_back(cell.level);
    }
    // Two weeks from Monday 2024-02-26 to Thursday 2024-03-07.
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));

    // 53 weeks across the leap day and both clock changes: whole weeks, Monday first.
    const std::vector<HeatCell> year =
        board(springDays(), "2024-03-12", "2024-03-12").heatCells(DashboardMetric::total, 53);
    // 52 full weeks plus Monday and Tuesday of the last one; the days after the end get no cells.
    EXPECT_EQ(year.size(), 52U * 7 + 2);
    EXPECT_EQ(year.front().date, "2023-03-13");
    EXPECT_EQ(year.back().date, "2024-03-12");
    EXPECT_EQ(year.back().week, 52);
    EXPECT_EQ(year.back().weekday, 1);
}

TEST(UsageDashboard, WeekdayProfileSumsTheRangeByWeekday) {
    // Exactly two weeks, Monday to Sunday, so each weekday occurs twice and a day without usage
    // adds 0.
    const UsageDashboard b = board(springDays(), "2024-02-26", "2024-03-10");
    // Mondays 02-26 100 + 03-04 50; Tue 200; Wed 300; Thu 400; Fri 100; Sat 03-09 500; Sun 03-10 500.
    EXPECT_EQ(b.weekdayProfile(DashboardMetric::total),
              (std::vector<double>{150, 200, 300, 400, 100, 500, 500}));
}

// A bad part is dropped on its own: the row with -50 goes but its neighbour with 30 stays, and the
// active time of -5 is ignored without losing the day.
TEST(UsageDashboard, BadRecordsAreLeftOutAndCounted) {
    const std::vector<DayDetail> days{
        day("2024-03-10", 100),
        DayDetail{"2024-03-11", {row("claude", "opus", -50), row("claude", "opus", 30)}, -5},
        day("2024-02-30", 999),  // no such day
        day("garbage", 999),
        day("2024-03-10", 70, 40),  // the same day again: this later record stands
    };
    const UsageDashboard b = board(days, std::nullopt, "2024-03-12");
    // The start comes from the earliest day that was kept; the impossible 02-30 has no say in it.
    EXPECT_EQ(b.start, "2024-03-10");
    EXPECT_EQ(b.ledger.totals.input, 100);  // 70 + 30, never 100 + 70 - 50 + 30
    EXPECT_EQ(b.activeDays, 2);
    EXPECT_EQ(b.activeMs, 40);
    // The replaced record with 100 leaves no trace, so the peak of 03-10 is the 70 of the later
    // one.
    EXPECT_EQ(b.peak, (UsageDashboard::Peak{"2024-03-10", 70}));
    EXPECT_EQ(b.skippedRows, 1);
    // Two dates that do not parse and one earlier record replaced by a later one for the same day.
    EXPECT_EQ(b.skippedDays, 3);
    EXPECT_EQ(b.skippedActiveTimes, 1);
    // 03-10 and 03-11 remain, one entry per calendar day.
    EXPECT_EQ(b.days.size(), 2U);
    // A range can only be given as days that exist: the key that names none stops at its parse.
    EXPECT_EQ(DayKey::parse("2024-02-30", newYork()), std::nullopt);
}

TEST(UsageDashboard, SumsDoNotDependOnTheReportOrder) {
    std::vector<DayDetail> days = springDays();
    for (DayDetail& d : days) {
        // Each of these days has exactly one row, so front() exists. The 1.5 of 03-03 is
        // overwritten too.
        d.rows.front().tokens.cost = 0.1;
    }
    std::vector<DayDetail> reversed(days.rbegin(), days.rend());
    const UsageDashboard forward = board(days, std::nullopt, "2024-03-12");
    const UsageDashboard backward = board(reversed, std::nullopt, "2024-03-12");
    // Compared for exact equality, with no tolerance for the cost, between the same days given
    // oldest first and newest first.
    EXPECT_EQ(forward.ledger, backward.ledger);
    EXPECT_EQ(forward.trend(DashboardMetric::cost, {}), backward.trend(DashboardMetric::cost, {}));
}

TEST(UsageDashboard, ReportsEachComputationToTheCountersItIsHanded) {
    using Event = DashboardMeasurementCounters::Event;
    const std::vector<DayDetail> days = springDays();
    for (const bool enabled : {true, false}) {
        // New for each pass, so counts do not carry over, and declared before the boards that are
        // given its address.
        DashboardMeasurementCounters counters(enabled);
        const UsageDashboard::Input input{.days = days,
                                          .start = std::nullopt,
                                          .end = *DayKey::parse("2024-03-12", newYork()),
                                          .filter = {},
                                          .calendar = newYork(),
                                          .counters = &counters};
        const UsageDashboard first(input);
        const UsageDashboard second(input);
        const std::map<Event, DashboardMeasurementCounters::Sample> values = counters.snapshot();
        if (enabled) {
            EXPECT_EQ(values.size(), 1u);
            // Two boards built from the same input count as two computations; nothing is shared or
            // skipped because the input repeats.
            EXPECT_EQ(values.at(Event::usageDashboardInit).count, 2);
        } else {
            // Switched off, the counters leave no entry at all, not one with a count of 0.
            EXPECT_TRUE(values.empty());
        }
    }
}

}  // namespace
}  // namespace roam
