/*
 * Checks UsageScan's two date calculations against a fixed clock and a hand-built JourneyState.
 * The function since answers with one day key: today, the week candidate, the date of the
 * fourteenth newest recent record or the journey's start date, with an earlier open day taking the
 * place of the first three. The function hourlyDates reduces observed usage to the past days whose
 * total exceeds the recorded one. Tests adjust the open day and records on the fixture's state and
 * then call, so the results hang on that state, the history date and the calendar's idea of today.
 */
#include "RoamCore/Rules/Usage/UsageScan.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

struct Day {
    std::string key;
    std::int64_t fuel = 0;
    std::optional<std::int64_t> tokens;
};

// "Now" is 2025-03-20 12:00 UTC: the week candidate is 2025-03-14, the hourly floor 2025-02-19.
class UsageScanTest : public ::testing::Test {
  protected:
    // The default open day lies between the week candidate and today, so an answer of 2025-03-14
    // shows that the week won, and 2025-01-01 shows that the start date did.
    UsageScanTest() {
        state.startDate = "2025-01-01";
        state.openDate = "2025-03-18";
    }

    void setDays(const std::vector<Day>& days) {
        // Clearing first keeps one table case's records out of the next. A key given twice keeps
        // its last record.
        state.days.clear();
        for (const Day& d : days) {
            DayRecord record;
            record.fuel = d.fuel;
            record.tokens = d.tokens;
            state.days[d.key] = record;
        }
    }

    // Consecutive days ending on `last`, newest last, each with fuel and tokens of 10.
    static std::vector<Day> daysEndingOn(std::string_view last, int count, const Calendar& calendar) {
        std::vector<Day> days;
        // The result is dereferenced unchecked, so `last` must be a valid day key. Counting in
        // ordinals carries the run across month ends: 20 days ending on 2025-03-19 begin on
        // 2025-02-28.
        const std::int64_t end = *DayKey::ordinal(last, calendar);
        for (std::int64_t o = end - count + 1; o <= end; ++o)
            days.push_back({DayKey::string(o, calendar), 10, 10});
        return days;
    }

    // Must stay declared before `now`, whose initializer uses it; members are initialized in
    // declaration order.
    const Calendar calendar = Calendar::gregorian("UTC");
    const Instant now = *calendar.date(2025, 3, 20, 12, 0, 0);
    JourneyState state;
};

TEST_F(UsageScanTest, SinceWithAHistory) {
    struct Case {
        const char* name;
        std::string openDate;
        std::optional<std::string> historyDate;
        std::string since;
    };
    // A history of today gives the earlier of the open day and today; an older one gives the
    // earlier of the open day and 2025-03-14. An open day in the future therefore never becomes
    // the answer.
    const std::array cases{
        Case{"history of today: the open day", "2025-03-18", "2025-03-20", "2025-03-18"},
        Case{"history of today, open day far back", "2025-02-01", "2025-03-20", "2025-02-01"},
        Case{"history of today, clock set back", "2025-03-25", "2025-03-20", "2025-03-20"},
        Case{"older history: the week", "2025-03-18", "2025-03-19", "2025-03-14"},
        Case{"older history, open day before the week", "2025-03-01", "2025-03-19", "2025-03-01"},
        Case{"older history, clock set back", "2025-03-25", "2025-03-19", "2025-03-14"},
    };
    // Records lacking their totals would reach back to the start; with a history they are never looked at.
    setDays(
        {{"2025-03-01", 50, std::nullopt}, {"2025-03-19", 0, std::nullopt}, {"2025-03-20", 5, std::nullopt}});
    for (const Case& c : cases) {
        state.openDate = c.openDate;
        EXPECT_EQ(UsageScan::since(state, now, c.historyDate, calendar), c.since) << c.name;
    }
}

TEST_F(UsageScanTest, SinceWithoutAHistoryFillsInMissingTotals) {
    // Index 0 is the oldest day, so the fourteenth newest of twenty is index 6, 2025-03-06. A gap
    // at index 17 falls within those fourteen and moves the answer to that date; one at index 5
    // falls just outside and leaves the week in place.
    std::vector<Day> twenty = daysEndingOn("2025-03-19", 20, calendar);  // 2025-02-28 … 2025-03-19
    twenty[17].tokens.reset();                                           // the third newest
    std::vector<Day> twentyOldGap = daysEndingOn("2025-03-19", 20, calendar);
    twentyOldGap[5].tokens.reset();  // the fifteenth newest: beyond the records examined
    std::vector<Day> five = daysEndingOn("2025-03-19", 5, calendar);
    five[0].tokens.reset();

    struct Case {
        const char* name;
        std::vector<Day> days;
        std::string since;
    };
    // A record is recent when it is dated before today and its total, or its fuel if it has no
    // total, is above zero. A recent record without a total reaches back to the fourteenth newest,
    // or to the start date when there are fewer than fourteen. Only when nothing is recent do the
    // remaining records decide, today's included.
    const std::vector<Case> cases{
        {"every record with usage has its total", daysEndingOn("2025-03-19", 20, calendar), "2025-03-14"},
        {"twenty records, the third newest lacks its total", twenty, "2025-03-06"},
        {"a gap beyond the fourteen newest is not examined", twentyOldGap, "2025-03-14"},
        {"five records, one lacks its total", five, "2025-01-01"},
        {"today's record is never among the recent ones",
         {{"2025-03-18", 10, 10}, {"2025-03-20", 10, std::nullopt}},
         "2025-03-14"},
        {"a record without a total and without fuel is not recent",
         {{"2025-03-17", 10, 10}, {"2025-03-18", 0, std::nullopt}},
         "2025-03-14"},
        {"a total of zero hides the fuel",
         {{"2025-03-17", 50, 0}, {"2025-03-18", 0, std::nullopt}},
         "2025-01-01"},
        {"nothing recent: any record without a total reaches back",
         {{"2025-03-18", 0, 0}, {"2025-03-20", 10, std::nullopt}},
         "2025-01-01"},
        {"nothing recent, every total present", {{"2025-03-18", 0, 0}, {"2025-03-20", 10, 10}}, "2025-03-14"},
        {"no records at all", {}, "2025-03-14"},
        {"fuel counts where the total is missing", {{"2025-03-10", 3, std::nullopt}}, "2025-01-01"},
    };
    for (const Case& c : cases) {
        setDays(c.days);
        EXPECT_EQ(UsageScan::since(state, now, std::nullopt, calendar), c.since) << c.name;
    }
}

TEST_F(UsageScanTest, SinceReachIsNeverLaterThanTheOpenDay) {
    // Reaching back to the fourteenth newest record still leaves an even earlier open day in charge.
    std::vector<Day> twenty = daysEndingOn("2025-03-19", 20, calendar);
    // The gap is in the newest record, 2025-03-19, which by itself would give 2025-03-06.
    twenty[19].tokens.reset();
    setDays(twenty);
    state.openDate = "2025-02-10";
    EXPECT_EQ(UsageScan::since(state, now, std::nullopt, calendar), "2025-02-10");
}

TEST_F(UsageScanTest, HourlyDatesAreThePastMonthsDaysThatGrew) {
    // With the open day this far back, the 29-day floor is what turns 2025-02-18 away.
    state.openDate = "2025-01-01";
    // The 13th has fuel of 100 but no total, and an observed 1 is still kept: unlike in since,
    // fuel does not stand in for the missing total.
    setDays({{"2025-03-12", 100, 100}, {"2025-03-13", 100, std::nullopt}, {"2025-03-14", 0, 0}});
    struct Case {
        std::string date;
        std::int64_t observed;
        bool kept;
    };
    const std::array cases{
        Case{"2025-03-20", 500, false},                               // today
        Case{"2025-03-21", 500, false},                               // later than today
        Case{"2025-02-18", 500, false},                               // older than 29 days
        Case{"2025-02-19", 500, true},                                // exactly 29 days before
        Case{"2025-03-12", 100, false},                               // no more than recorded
        Case{"2025-03-12", 101, true},  Case{"2025-03-13", 1, true},  // a record without a total counts as 0
        Case{"2025-03-15", 5, true},                                  // no record
        Case{"2025-03-16", 0, false},                                 // nothing observed
    };
    for (const Case& c : cases) {
        const DayUsage usage(c.date, 0, {}, c.observed);
        const std::vector<std::string> expected =
            c.kept ? std::vector<std::string>{c.date} : std::vector<std::string>{};
        EXPECT_EQ(UsageScan::hourlyDates(std::span(&usage, 1), state, now, calendar), expected)
            << c.date << " observed " << c.observed;
    }
}

TEST_F(UsageScanTest, HourlyDatesSkipClosedDaysAndComeSorted) {
    // Here the open day is later than the 29-day floor and sets the lower bound, inclusively: the
    // 10th stays and the 9th goes. The 11th comes out twice because duplicates are sorted but not
    // merged.
    state.openDate = "2025-03-10";
    setDays({});
    const std::vector<DayUsage> days{
        DayUsage("2025-03-15", 0, {}, 9), DayUsage("2025-03-09", 0, {}, 9), DayUsage("2025-03-11", 0, {}, 9),
        DayUsage("2025-03-10", 0, {}, 9), DayUsage("2025-03-11", 0, {}, 9),
    };
    EXPECT_EQ(UsageScan::hourlyDates(days, state, now, calendar),
              (std::vector<std::string>{"2025-03-10", "2025-03-11", "2025-03-11", "2025-03-15"}));
    EXPECT_TRUE(UsageScan::hourlyDates({}, state, now, calendar).empty());
}

TEST_F(UsageScanTest, WindowsFollowTheCalendarsDays) {
    // 2025-03-20 02:00 UTC is still the 19th in New York: the days of the window shift with it.
    const Calendar newYork = Calendar::gregorian("America/New_York");
    const Instant early = *calendar.date(2025, 3, 20, 2, 0, 0);
    state.openDate = "2025-03-19";
    // In New York today is the 19th, so that history counts as today's. The history of the 18th is
    // older, and the week candidate moves back a day to the 13th.
    EXPECT_EQ(UsageScan::since(state, early, "2025-03-19", newYork), "2025-03-19");
    EXPECT_EQ(UsageScan::since(state, early, "2025-03-18", newYork), "2025-03-13");
    const DayUsage usage("2025-03-19", 0, {}, 5);
    // The same usage belongs to today in New York and is dropped, but to yesterday in UTC and is
    // kept. No records are set, so 5 is compared with 0.
    EXPECT_TRUE(UsageScan::hourlyDates(std::span(&usage, 1), state, early, newYork).empty());
    EXPECT_EQ(UsageScan::hourlyDates(std::span(&usage, 1), state, early, calendar),
              (std::vector<std::string>{"2025-03-19"}));
}

}  // namespace
}  // namespace roam
