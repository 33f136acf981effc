#include "RoamCore/Records/Memory/Logbook.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

const Calendar shanghai = Calendar::gregorian("Asia/Shanghai");

UsageTotals fuelTokens(std::int64_t input) {
    UsageTotals totals;
    totals.input = input;
    return totals;
}

UsageTotals cacheOnly(std::int64_t tokens) {
    UsageTotals totals;
    totals.cacheRead = tokens;
    return totals;
}

UsageRow row(std::string client, UsageTotals tokens) {
    return UsageRow{std::move(client), "model", tokens};
}

// `count` consecutive days from `first`, none with usage.
std::vector<DayDetail> emptyDays(const std::string& first, int count) {
    std::vector<DayDetail> days;
    std::string key = first;
    for (int i = 0; i < count; ++i, key = *DayKey::next(key, shanghai))
        days.push_back(DayDetail{key, {}, 0});
    return days;
}

DayDetail& dayOf(std::vector<DayDetail>& days, const std::string& key) {
    for (DayDetail& day : days)
        if (day.date == key)
            return day;
    ADD_FAILURE() << key << " is not in the period";
    return days.front();
}

HourUsage hour(std::string date, std::int64_t at, std::int64_t tokens = 10) {
    return HourUsage{std::move(date), at, fuelTokens(tokens)};
}

TEST(Logbook, NothingWithoutDaysAValidPeriodOrAnyUse) {
    EXPECT_FALSE(Logbook::summarize({}, {hour("2026-03-02", 9)}, shanghai));
    std::vector<DayDetail> days = emptyDays("2026-03-01", 30);
    EXPECT_FALSE(Logbook::summarize(days, {}, shanghai));  // thirty quiet days
    dayOf(days, "2026-03-02").rows = {row("codex", fuelTokens(5))};
    days.push_back(DayDetail{"2026-13-01", {}, 0});  // the last key is not a day
    EXPECT_FALSE(Logbook::summarize(days, {}, shanghai));
    days.back().date = "2026-3-31";
    EXPECT_FALSE(Logbook::summarize(days, {}, shanghai));
}

TEST(Logbook, ThirtyDaysOfDailyRecordsAlone) {
    // 2–31 March 2026 holds eight weekend days (7/8, 14/15, 21/22, 28/29).
    std::vector<DayDetail> days = emptyDays("2026-03-02", 30);
    struct Case {
        std::vector<std::string> activeWeekendDays;
        std::int64_t percent;
        bool quiet;
    };
    const std::array cases{
        Case{{"2026-03-07"}, 13, true},  // 12.5 rounds away from zero
        Case{{"2026-03-07", "2026-03-22"}, 25, true},
        Case{{"2026-03-07", "2026-03-08", "2026-03-22"}, 38, false},
        Case{{}, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<DayDetail> period = days;
        dayOf(period, "2026-03-03").rows = {row("Claude Code", fuelTokens(100))};
        for (const std::string& key : c.activeWeekendDays)
            dayOf(period, key).rows = {row("codex", fuelTokens(60))};
        const std::optional<Logbook> logbook = Logbook::summarize(period, {}, shanghai);
        ASSERT_TRUE(logbook);
        EXPECT_FALSE(logbook->workdayStartHour);
        EXPECT_EQ(logbook->weekendActivePercent, c.percent);
        EXPECT_EQ(logbook->isWeekendQuiet(), c.quiet);
    }
}

// Weekends are judged against the working days: a Saturday and Sunday of light use every week (a tenth
// of a working day, say) is a quiet weekend, not a busy one.
TEST(Logbook, AWeekendDayIsWorkedFromAQuarterOfTheUsualWorkingDay) {
    // 2–29 March 2026: twenty working days, eight weekend days.
    struct Case {
        const char* name;
        std::int64_t workday;  // tokens of every working day
        std::int64_t weekend;  // tokens of every weekend day
        std::int64_t percent;
    };
    const std::array cases{
        Case{"a tenth", 1'000'000, 100'000, 0},
        Case{"eight in a hundred", 1'000'000, 80'000, 0},
        Case{"just under a quarter", 1'000'000, 249'999, 0},
        Case{"a quarter", 1'000'000, 250'000, 100},
        Case{"as much as a working day", 1'000'000, 1'000'000, 100},
        Case{"weekend use alone", 0, 5, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DayDetail> days = emptyDays("2026-03-02", 28);
        for (DayDetail& day : days) {
            const bool weekend = shanghai.isWeekend(*DayKey::date(day.date, shanghai));
            if (const std::int64_t tokens = weekend ? c.weekend : c.workday; tokens > 0)
                day.rows = {row("codex", cacheOnly(tokens))};  // all tokens count, cache reads too
        }
        const std::optional<Logbook> logbook = Logbook::summarize(days, {}, shanghai);
        ASSERT_TRUE(logbook);
        EXPECT_EQ(logbook->weekendActivePercent, c.percent);
    }

    // The usual working day is the median one: one huge Monday does not make the weekends look light.
    std::vector<DayDetail> days = emptyDays("2026-03-02", 7);
    for (const char* key : {"2026-03-03", "2026-03-04", "2026-03-05", "2026-03-06"})
        dayOf(days, key).rows = {row("codex", fuelTokens(100))};
    dayOf(days, "2026-03-02").rows = {row("codex", fuelTokens(100'000))};
    dayOf(days, "2026-03-07").rows = {row("codex", fuelTokens(40))};
    dayOf(days, "2026-03-08").rows = {row("codex", fuelTokens(10))};
    EXPECT_EQ(Logbook::summarize(days, {}, shanghai)->weekendActivePercent, 50);

    // A day's rows are its measure; a weekend day known from its hours alone is measured by them.
    const std::vector<HourUsage> hours{hour("2026-03-08", 10, 20), hour("2026-03-08", 11, 20)};
    EXPECT_EQ(Logbook::summarize(days, hours, shanghai)->weekendActivePercent, 50);
    dayOf(days, "2026-03-08").rows.clear();
    EXPECT_EQ(Logbook::summarize(days, hours, shanghai)->weekendActivePercent, 100);
}

TEST(Logbook, StartHourIsTheUpperMedianOfWorkingDaysFirstHours) {
    std::vector<DayDetail> days = emptyDays("2026-03-02", 5);  // Monday to Friday: no weekend at all
    const std::vector<HourUsage> hours{
        hour("2026-03-02", 14),   hour("2026-03-02", 9),   // first hour 9
        hour("2026-03-03", 10),                            // 10
        hour("2026-03-04", 8),                             // 8
        hour("2026-03-05", 22),                            // 22
        hour("2026-03-06", 3, 0),                          // no tokens: ignored
        hour("2026-03-06", 24),   hour("2026-03-06", -1),  // not an hour of the day
        hour("2026-03-07", 1),                             // after the period
    };
    const std::optional<Logbook> logbook = Logbook::summarize(days, hours, shanghai);
    ASSERT_TRUE(logbook);
    EXPECT_EQ(logbook->workdayStartHour, 10);  // 8, 9, 10, 22: position 2
    EXPECT_FALSE(logbook->weekendActivePercent);
    EXPECT_FALSE(logbook->isWeekendQuiet());
    EXPECT_TRUE(logbook->topClients.empty());  // hours carry no clients
}

TEST(Logbook, WeekendHoursCountAsActiveButNotTowardsTheStartHour) {
    std::vector<DayDetail> days = emptyDays("2026-03-02", 7);  // Monday to Sunday
    const std::optional<Logbook> logbook =
        Logbook::summarize(days, {hour("2026-03-07", 6), hour("2026-03-04", 11)}, shanghai);
    ASSERT_TRUE(logbook);
    EXPECT_EQ(logbook->workdayStartHour, 11);
    EXPECT_EQ(logbook->weekendActivePercent, 50);
}

TEST(Logbook, ClientsRankByFuelAndCacheReadsOnlyMakeADayActive) {
    std::vector<DayDetail> days = emptyDays("2026-03-02", 7);
    dayOf(days, "2026-03-02").rows = {row("zed", fuelTokens(50)), row("aider", fuelTokens(30)),
                                      row("aider", fuelTokens(20))};
    dayOf(days, "2026-03-03").rows = {row("codex", fuelTokens(10))};
    dayOf(days, "2026-03-08").rows = {row("cursor", cacheOnly(1'000'000))};  // a Sunday, cache reads only
    const std::optional<Logbook> logbook = Logbook::summarize(days, {}, shanghai);
    ASSERT_TRUE(logbook);
    EXPECT_EQ(logbook->topClients, (std::vector<std::string>{"aider", "zed"}));  // 50 each: by name
    EXPECT_EQ(logbook->weekendActivePercent, 50);
}

TEST(Logbook, PeriodIsTheSpanOfTheKeysInAnyOrder) {
    // The days arrive out of order; the walk still covers 28 Feb to 8 Mar (4 weekend days).
    std::vector<DayDetail> days{DayDetail{"2026-03-08", {row("codex", fuelTokens(1))}, 0},
                                DayDetail{"2026-02-28", {}, 0}};
    const std::optional<Logbook> logbook = Logbook::summarize(days, {}, shanghai);
    ASSERT_TRUE(logbook);
    EXPECT_EQ(logbook->weekendActivePercent, 25);
}

TEST(Logbook, TheLastDayCountsWhereAClockChangeSkipsMidnight) {
    // Santiago's clocks jump from 00:00 to 01:00 on Sunday 6 September 2026.
    const Calendar santiago = Calendar::gregorian("America/Santiago");
    std::vector<DayDetail> days{DayDetail{"2026-09-05", {}, 0},
                                DayDetail{"2026-09-06", {row("codex", fuelTokens(1))}, 0}};
    const std::optional<Logbook> logbook = Logbook::summarize(days, {}, santiago);
    ASSERT_TRUE(logbook);
    EXPECT_EQ(logbook->weekendActivePercent, 50);
}

TEST(Logbook, TheWeekendIsTheOneOfTheUsersLocale) {
    // Monday 2 to Sunday 8 March 2026, used on Thursday from 10, Friday from 8 and Saturday from 6.
    const std::vector<DayDetail> days = emptyDays("2026-03-02", 7);
    const std::vector<HourUsage> hours{hour("2026-03-05", 10), hour("2026-03-06", 8), hour("2026-03-07", 6)};
    struct Case {
        const char* locale;
        std::int64_t percent;
        std::int64_t startHour;
    };
    const std::array cases{
        Case{"", 50, 10},        // Saturday and Sunday; of Thursday and Friday the upper one
        Case{"en_GB", 50, 10},   // the same
        Case{"ar_SA", 100, 10},  // Friday and Saturday: Friday's early start is a weekend one
        Case{"hi_IN", 0, 8},     // Sunday alone: Saturday is a working day
    };
    for (const Case& c : cases) {
        const Calendar calendar(Calendar::Identifier::gregorian, "Asia/Shanghai", c.locale);
        const std::optional<Logbook> logbook = Logbook::summarize(days, hours, calendar);
        ASSERT_TRUE(logbook) << c.locale;
        EXPECT_EQ(logbook->weekendActivePercent, c.percent) << c.locale;
        EXPECT_EQ(logbook->workdayStartHour, c.startHour) << c.locale;
    }
}

}  // namespace
}  // namespace roam
