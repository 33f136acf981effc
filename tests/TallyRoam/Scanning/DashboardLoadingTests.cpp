/*
 * Drives the run loop through usage scans and dashboard loads, then checks which reads reach the
 * usage tool, in what order, and what the dashboard is left holding. A typical test starts the
 * loop, settles it, drains the recorded reads and then changes one thing: the clock, the log, the
 * tool's mode or the dashboard's visibility. Scans and dashboard loads share one lane, so many
 * expectations concern who waits for whom. Read stamps kept with the dashboard data decide what a
 * later load may skip, which makes the clock's position part of the expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

constexpr double hour = 3600;
// The day the fixture's clock starts on. The expected reads below spell their dates out from it,
// so they have to move together with it.
const std::string today = "2026-03-14";
const std::string readDayList = "daily - 2026-03-14";
const std::string readTodayHours = "hours 2026-03-14 2026-03-14";
// The month ends yesterday, so today's hours come from their own read. February 13 to 28 is 16
// days and March 1 to 13 is 13, which gives the 29 day stamps checked after the first load.
const std::string readMonth = "hours 2026-02-13 2026-03-13";

// Keeps the dashboard's own reads in their order, so a test that lets time pass can ignore the
// scans that ran meanwhile.
std::vector<std::string> dashboardReads(const std::vector<std::string>& reads) {
    // The dashboard reads the day list without a lower bound and hours by whole days; the scan's
    // day list always has one.
    std::vector<std::string> kept;
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test.
    for (const std::string& read : reads)
        if (read.rfind("daily -", 0) == 0 || read.rfind("hours", 0) == 0)
            kept.push_back(read);
    return kept;
}

// Usage is appended before the start so that the first scan already finds it. At least four reads
// are required, one scan and three dashboard reads, before the last three are cut off by iterator.
TEST(DashboardLoading, TheFirstLoadFollowsTheFirstScanAndReadsTheDayListTodayAndTheMonthInTurn) {
    LoopFixture app;
    app.appendUsage({{.hour = "2026-03-14T07", .input = 1000, .output = 10, .client = "claude"}});
    app.loop->start();
    app.settle();
    const std::vector<std::string> reads = app.reads->taken();
    ASSERT_GE(reads.size(), 4u);
    EXPECT_EQ(reads.front().rfind("daily 20", 0), 0u) << reads.front();  // the scan first
    const std::vector<std::string> loads(reads.end() - 3, reads.end());
    EXPECT_EQ(loads, (std::vector<std::string>{readDayList, readTodayHours, readMonth}));
    // The highest number of reads in progress together: the scan and the three dashboard reads ran
    // one after another.
    EXPECT_EQ(app.reads->mostAtOnce, 1);

    ASSERT_TRUE(app.dashboard.days.has_value());
    EXPECT_EQ(app.dashboard.days->back().date, today);
    EXPECT_GT(app.dashboard.prepares, 0);
    ASSERT_FALSE(app.dashboard.written.empty());
    const DashboardData& copy = app.dashboard.written.back();
    // The last copy written must equal what the loop holds, stamps included. Settling does not
    // move the clock, so the stamps are exactly the start time.
    EXPECT_EQ(copy, app.loop->dashboardData());
    EXPECT_EQ(copy.historyReadAt, loopStart());
    EXPECT_EQ(copy.monthHoursReadAt, loopStart());
    EXPECT_EQ(copy.monthDaysReadAt.size(), 29u);
    EXPECT_FALSE(app.loop->dashboardError());
}

// A report that holds a day no person could have used (2.5 × 10¹⁵ tokens each of input and output) and a
// day from before any coding assistant: the dashboard shows the other days and says why these are not
// there; the journey never counts them.
TEST(DashboardLoading, DaysThatAreNoUsageAreLeftOutAndTheLoadSaysSo) {
    LoopFixture app;
    app.appendUsage({{.hour = "2019-05-01T10", .input = 500, .output = 0, .client = "claude"},
                     {.hour = "2026-03-12T10",
                      .input = 2'500'000'000'000'000,
                      .output = 2'500'000'000'000'000,
                      .client = "claude"},
                     {.hour = "2026-03-14T07", .input = 1000, .output = 10, .client = "claude"}});
    app.loop->start();
    app.settle();
    ASSERT_TRUE(app.dashboard.days.has_value());
    std::vector<std::string> shown;
    for (const DayDetail& day : *app.dashboard.days)
        shown.push_back(day.date);
    EXPECT_EQ(shown, std::vector<std::string>{today});
    // Rethrowing an empty exception pointer is undefined, so the test has to stop here when there
    // is no error.
    ASSERT_TRUE(app.loop->dashboardError());
    try {
        std::rethrow_exception(app.loop->dashboardError());
    } catch (const UsageError& error) {
        EXPECT_EQ(error.kind(), UsageError::Kind::refusedDays);
        // Two days are refused, 2019-05-01 and 2026-03-12, and the expected status is 2. The
        // message takes one date, the earlier of them.
        EXPECT_EQ(error.status(), 2);
        EXPECT_EQ(error.message(L10n(Language::en)),
                  L10n(Language::en)("error.refusedUsageDays", std::string("2019-05-01")));
    } catch (...) {
        ADD_FAILURE() << "another error";
    }
    // The day of 5 × 10¹⁵ tokens would break this bound at once, while today's 1010 stays far
    // below it.
    for (const auto& [day, record] : app.model->state()->days)
        EXPECT_LT(record.tokens, 1'000'000) << day;
}

// One wait after a complete first load, with the dashboard shown or hidden, and the dashboard
// reads that the wait should cause.
struct StalenessCase {
    const char* name;
    bool visible;
    double after;  // seconds after the first load
    std::vector<std::string> expectReads;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const StalenessCase& c, std::ostream* out) {
    *out << c.name;
}

class DashboardStaleness : public ::testing::TestWithParam<StalenessCase> {};

TEST_P(DashboardStaleness, OnlyStaleInputsAreReadAgain) {
    const StalenessCase& c = GetParam();
    LoopFixture app;
    app.loop->start();
    app.settle();
    // Taking the reads also empties the record, so what is compared below happened after the first
    // load.
    app.reads->taken();
    app.dashboardVisible = c.visible;
    app.advance(c.after);
    EXPECT_EQ(dashboardReads(app.reads->taken()), c.expectReads);
    EXPECT_EQ(app.reads->mostAtOnce, 1);
}

// The shown cases pin the five-minute limit from both sides: 299 s reads nothing, 300 s reads the
// day list and today's hours but not the month. Past midnight even a hidden dashboard reads. The
// month then asks for 2026-03-14 alone, the one day that has joined it, because its days are
// stamped one by one.
INSTANTIATE_TEST_SUITE_P(
    Stamps, DashboardStaleness,
    ::testing::Values(StalenessCase{"HiddenTenMinutesLater", false, 600, {}},
                      StalenessCase{"HiddenAllDay", false, 15 * hour, {}},
                      StalenessCase{"ShownJustBeforeFiveMinutes", true, 299, {}},
                      StalenessCase{"ShownAtFiveMinutes", true, 300, {readDayList, readTodayHours}},
                      StalenessCase{"HiddenPastMidnight",
                                    false,
                                    16 * hour + 30,
                                    {"daily - 2026-03-15", "hours 2026-03-15 2026-03-15",
                                     "hours 2026-03-14 2026-03-14"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DashboardLoading, AScanAskedForDuringADashboardReadRunsAsSoonAsTheReportIsIn) {
    LoopFixture app;
    app.loop->start();
    app.settle();
    app.reads->taken();
    app.dashboardVisible = true;
    // At 300 s the day list and today's hours are stale and the month is not, which is why no
    // month read is expected at the end.
    app.clock.jumpTo(loopStart().advanced(300));
    app.loop->scheduleDashboardRefresh();
    ASSERT_TRUE(waitUntil([&] { return app.loop->scanOwner() == RunLoop::ScanOwner::dashboard; },
                          std::chrono::seconds(60)));
    // Nothing runs the event loop between the wait and this call, so the dashboard still owns the
    // lane and the scan can only be noted as pending.
    app.loop->scan();
    EXPECT_TRUE(app.loop->journeyScanPending());
    // Repeated asks collapse into one pending refresh. They add no reads either: once the running
    // load has stamped its inputs, nothing is stale.
    app.loop->scheduleDashboardRefresh();
    app.loop->scheduleDashboardRefresh();
    EXPECT_TRUE(app.loop->dashboardRefreshPending());
    app.settle();

    const std::vector<std::string> reads = app.reads->taken();
    ASSERT_EQ(reads.size(), 3u) << ::testing::PrintToString(reads);
    // The day list, then the scan that waited for it, and only then today's hours.
    EXPECT_EQ(reads[0], readDayList);
    EXPECT_EQ(reads[1].rfind("daily 20", 0), 0u) << reads[1];
    EXPECT_EQ(reads[2], readTodayHours);
    EXPECT_EQ(app.reads->mostAtOnce, 1);
    EXPECT_FALSE(app.loop->journeyScanPending());
    EXPECT_FALSE(app.loop->dashboardRefreshPending());
    // The scan at the start and the one that waited; the dashboard's own reads are not counted as
    // scans.
    EXPECT_EQ(app.loop->scansRead(), 2);
}

TEST(DashboardLoading, ADashboardReadWaitsForAScanThatWaitsOutItsGap) {
    LoopFixture app;
    app.loop->start();
    app.settle();
    app.reads->taken();
    app.loop->scheduleScan(false);  // 180 s after the first
    ASSERT_TRUE(app.loop->isScanScheduled());
    app.loop->forgetRun();  // every input stale
    app.loop->scheduleScan(false);
    // Stale inputs alone do not start a load: with a scan scheduled, the call returns without
    // refreshing or reading anything.
    app.loop->loadDashboard(false);
    EXPECT_FALSE(app.loop->dashboardRefreshing());
    EXPECT_TRUE(app.reads->taken().empty());
}

TEST(DashboardLoading, AFailedReadOfTodaysHoursKeepsTheNewDayListAndSkipsTheMonth) {
    LoopFixture app;
    {
        // Makes the tool's hour reads fail while its day list still works. The loop must settle
        // inside this block, because leaving it restores the variable.
        ScopedEnvironment mode("RAZIZUZI_DOUBLE_MODE", "hourly-exit:3");
        app.loop->start();
        app.settle();
    }
    EXPECT_TRUE(app.loop->dashboardError());
    const std::vector<std::string> loads = dashboardReads(app.reads->taken());
    EXPECT_EQ(loads, (std::vector<std::string>{readDayList, readTodayHours}));
    ASSERT_TRUE(app.dashboard.days.has_value());
    ASSERT_FALSE(app.dashboard.written.empty());
    EXPECT_TRUE(app.dashboard.written.back().days.has_value());
    // A failed read leaves no stamp, whereas the day list read before it keeps its own. The retry
    // below therefore starts at today's hours and does not repeat the day list.
    EXPECT_FALSE(app.loop->dashboardData().todayHoursReadAt.has_value());

    // Nothing stamped, so the next refresh reads again; a load that completes clears the error.
    app.loop->loadDashboard(false);
    app.settle();
    EXPECT_FALSE(app.loop->dashboardError());
    EXPECT_EQ(dashboardReads(app.reads->taken()), (std::vector<std::string>{readTodayHours, readMonth}));
}

TEST(DashboardLoading, AFailingToolWaitsOutTheScansGapBeforeTheTicksReadAgain) {
    LoopFixture app;
    {
        ScopedEnvironment mode("RAZIZUZI_DOUBLE_MODE", "hourly-exit:3");
        app.loop->start();
        app.settle();
        ASSERT_TRUE(app.loop->dashboardError());
        app.reads->taken();

        // Five ticks inside the gap find today's hours still unstamped, and read nothing.
        app.advance(RunLoop::scanGap - 30);
        EXPECT_EQ(dashboardReads(app.reads->taken()), std::vector<std::string>{});
        // The tick at the gap reads again, fails again, and the next tick waits anew.
        app.advance(60);
        EXPECT_EQ(dashboardReads(app.reads->taken()), std::vector<std::string>{readTodayHours});
        EXPECT_TRUE(app.loop->dashboardError());
    }

    // The dashboard's retry is the user's own ask and is not held back.
    app.loop->loadDashboard(false);
    app.settle();
    EXPECT_FALSE(app.loop->dashboardError());
    EXPECT_EQ(dashboardReads(app.reads->taken()), (std::vector<std::string>{readTodayHours, readMonth}));
}

TEST(DashboardLoading, AScanMovesARereadDayToTheEndOfALoadedDayList) {
    LoopFixture app;
    app.appendUsage({{.hour = "2026-03-13T10", .input = 2000, .output = 0, .client = "claude"},
                     {.hour = "2026-03-14T07", .input = 1000, .output = 0, .client = "claude"}});
    app.loop->start();
    app.settle();
    ASSERT_TRUE(app.loop->dashboardDays().has_value());
    app.appendUsage({{.hour = "2026-03-14T09", .input = 500, .output = 0, .client = "codex"}});
    // Passing true runs the scan without waiting out the gap; with false it would stay scheduled,
    // since the clock does not move here.
    app.loop->scheduleScan(true);
    app.settle();
    const std::vector<DayDetail>& days = *app.loop->dashboardDays();
    // The reread day must replace its old entry. Appending it alone would list today twice, once
    // with the claude row and once with both claude and codex.
    EXPECT_EQ(std::count_if(days.begin(), days.end(), [](const DayDetail& day) { return day.date == today; }),
              1);
    EXPECT_EQ(days.back().date, today);
    EXPECT_EQ(days.back().rows.size(), 2u);
    EXPECT_EQ(app.dashboard.days, app.loop->dashboardDays());
}

// No time passes between the two loads, so the three reads cannot come from inputs growing old.
TEST(DashboardLoading, ForgettingTheRunClearsTheDiskCopyAndTheNextLoadReadsEverything) {
    LoopFixture app;
    app.loop->start();
    app.settle();
    app.reads->taken();
    app.loop->forgetRun();
    EXPECT_EQ(app.dashboard.clears, 1);
    EXPECT_FALSE(app.dashboard.days.has_value());
    app.loop->loadDashboard(true);
    app.settle();
    EXPECT_EQ(dashboardReads(app.reads->taken()),
              (std::vector<std::string>{readDayList, readTodayHours, readMonth}));
}

// The token count repeats the hour, so rows of different hours also differ in usage. The parameter
// hides the 3600 constant of the same name.
HourUsage hourOf(const std::string& date, std::int64_t hour) {
    return HourUsage{.date = date, .hour = hour, .tokens = UsageTotals{.input = hour}};
}

// The stored month and today rows, and the single list they should be joined into.
struct HoursCase {
    const char* name;
    std::vector<HourUsage> month;
    std::vector<HourUsage> today;
    std::vector<HourUsage> expect;
};
void PrintTo(const HoursCase& c, std::ostream* out) {
    *out << c.name;
}

class DashboardHours : public ::testing::TestWithParam<HoursCase> {};

TEST_P(DashboardHours, TodaysHoursFollowTheMonthsWithoutCountingAnHourTwice) {
    LoopFixture app;
    // Restoring hands both lists straight to the loop, so the joining is tested without starting
    // it or reading from the tool. The result is checked in the loop and in what the dashboard
    // received.
    app.loop->restoreDashboard({.days = std::vector<DayDetail>{},
                                .todayHours = GetParam().today,
                                .monthHours = GetParam().month,
                                .monthDaysReadAt = {},
                                .updatedAt = loopStart(),
                                .historyReadAt = {},
                                .todayHoursReadAt = {},
                                .monthHoursReadAt = {}});
    EXPECT_EQ(app.loop->dashboardHours(), GetParam().expect);
    EXPECT_EQ(app.dashboard.hours, GetParam().expect);
}

// In the last case midnight has passed but today's list still holds March 13. Hour 4 of that day
// is in both lists and hour 5 only in today's, so two rows and two rows join into three, not four.
INSTANTIATE_TEST_SUITE_P(Hours, DashboardHours,
                         ::testing::Values(HoursCase{"NoTodayHours",
                                                     {hourOf("2026-03-12", 3), hourOf("2026-03-13", 4)},
                                                     {},
                                                     {hourOf("2026-03-12", 3), hourOf("2026-03-13", 4)}},
                                           HoursCase{"Today",
                                                     {hourOf("2026-03-13", 4)},
                                                     {hourOf("2026-03-14", 9)},
                                                     {hourOf("2026-03-13", 4), hourOf("2026-03-14", 9)}},
                                           HoursCase{"YesterdaysRowsStillTodaysAfterMidnight",
                                                     {hourOf("2026-03-12", 3), hourOf("2026-03-13", 4)},
                                                     {hourOf("2026-03-13", 4), hourOf("2026-03-13", 5)},
                                                     {hourOf("2026-03-12", 3), hourOf("2026-03-13", 4),
                                                      hourOf("2026-03-13", 5)}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace roam::app
