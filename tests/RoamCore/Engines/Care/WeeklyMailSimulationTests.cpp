// A year of synthetic usage through the day step, with the weekly letter written after each day's
// last scan and the logbook taken over the same days: both must agree with what the journey itself
// recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// Runs the simulation once as part of construction, so a finished Year already holds the whole
// journey and its letters. The callback works on the journey while the run is still going, which
// is why the letters depend on how the days arrived and not on a single pass at the end.
struct Year {
    // Must stay declared before the simulation: members are initialised in declaration order, and
    // both the simulation's initialiser and the callback use the catalogue.
    CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    fixtures::JourneySimulation simulation{catalog, {}};

    Year() {
        simulation.run([this](fixtures::JourneySimulation& run, const std::string&) {
            CareEngine::writeWeeklyMail(run.journey(), catalog, run.calendar(), DeliveryTime{9, 0});
        });
    }
};

// The static is built on the first call and then reused, so the tests in this file that ask for it
// share one run. It is handed out as const because a change made by one test would leak into the
// next.
const Year& year() {
    static const Year shared;
    return shared;
}

// Weekday numbers start at 1 for Sunday, so 7 is Saturday. The key has to be a valid date, as the
// parsed result is dereferenced without a check.
bool isWeekend(const std::string& key, const Calendar& calendar) {
    const int weekday = calendar.weekday(*DayKey::date(key, calendar));
    return weekday == 1 || weekday == 7;
}

TEST(WeeklyMailSimulation, EverySundayWithAnActiveWeekGetsOneLetterThatAddsUp) {
    const JourneyState& journey = year().simulation.journey();
    const Calendar& calendar = year().simulation.calendar();
    ASSERT_TRUE(journey.weeklyMailEligibleFrom);

    // Keyed by date so that emplace fails on a second letter for the same Sunday. The pointers
    // stay good because the journey is const and lives as long as the process.
    std::map<std::string, const Letter*> weekly;
    for (const Letter& letter : journey.letters) {
        if (letter.kind == Letter::Kind::weekly) {
            EXPECT_TRUE(weekly.emplace(letter.date, &letter).second) << "two letters for " << letter.date;
        }
    }

    std::size_t expected = 0;
    const std::string& last = year().simulation.days().back().date;
    // A new journey may write from its first day on, so the first Sunday is the one on or after it.
    std::string first = *journey.weeklyMailEligibleFrom;
    // Moves at most six days forward, and not at all when the first eligible day is itself a
    // Sunday.
    while (calendar.weekday(*DayKey::date(first, calendar)) != 1)
        first = *DayKey::next(first, calendar);
    // Day keys are zero-padded year-month-day strings, so comparing them as text compares them in
    // time. The step adds seven calendar days rather than a fixed number of seconds, which keeps
    // it on Sundays when a clock change makes a day shorter or longer.
    for (std::string sunday = first; sunday <= last;
         sunday = DayKey::string(*calendar.addingDays(7, *DayKey::date(sunday, calendar)), calendar)) {
        std::int64_t fuel = 0;
        std::map<std::string, std::int64_t> byClient;
        bool active = false;
        // Starts at the Sunday before and takes seven keys, ending on Saturday. For the letter of
        // 2026-12-20 that is the 13th to the 19th, so the letter's own Sunday is left out.
        std::string key = DayKey::string(*calendar.addingDays(-7, *DayKey::date(sunday, calendar)), calendar);
        for (int i = 0; i < 7; ++i, key = *DayKey::next(key, calendar)) {
            const auto found = journey.days.find(key);
            if (found == journey.days.end())
                continue;
            fuel += found->second.fuel;
            // Fuel stands in only when the day has no token count at all; a recorded count of 0
            // stays 0. Opening the main window makes the week active even without usage.
            active = active || found->second.tokens.value_or(found->second.fuel) >= 1 ||
                     found->second.mainWindowOpened;
            // Zero entries are skipped because the maps are compared whole below, and a client
            // with 0 would count as a difference.
            for (const auto& [client, tokens] : found->second.byClient)
                if (tokens > 0)
                    byClient[client] += tokens;
        }
        const auto letter = weekly.find(sunday);
        if (!active) {
            EXPECT_EQ(letter, weekly.end()) << sunday;
            continue;
        }
        ++expected;
        ASSERT_NE(letter, weekly.end()) << "no letter for " << sunday;
        EXPECT_EQ(letter->second->weeklySummary->fuel, fuel) << sunday;
        EXPECT_EQ(letter->second->weeklySummary->byClient, byClient) << sunday;
    }
    // Catches letters the loop never looked up, such as one dated on a weekday or before the first
    // eligible Sunday.
    EXPECT_EQ(weekly.size(), expected);
    EXPECT_GE(expected, 45u);  // a year of mostly working weeks
}

TEST(LogbookSimulation, CountsAgreeWithTheJourneysOwnDays) {
    const fixtures::JourneySimulation& simulation = year().simulation;
    const JourneyState& journey = simulation.journey();
    const Calendar& calendar = simulation.calendar();

    // The usage report of the last thirty days, as the first run would read it.
    const std::vector<fixtures::SyntheticDay>& days = simulation.days();
    std::vector<DayDetail> details;
    std::vector<HourUsage> hours;
    // Needs at least thirty simulated days, because the subtraction is unsigned and would wrap
    // round below zero.
    for (std::size_t i = days.size() - 30; i < days.size(); ++i) {
        DayDetail detail{days[i].date, {}, 0};
        // Folds the hours of the day together, so the report gets one row per tool however many
        // hours the tool was used in.
        std::map<std::string, UsageTotals> byTool;
        for (const auto& [hour, tools] : days[i].hours)
            for (const auto& [tool, totals] : tools)
                byTool[tool] += totals;
        for (const auto& [tool, totals] : byTool)
            detail.rows.push_back(UsageRow{tool, "model", totals});
        details.push_back(detail);
        // Held in a variable so that begin and end belong to the same vector.
        const std::vector<HourUsage> hourly = days[i].hourly();
        hours.insert(hours.end(), hourly.begin(), hourly.end());
    }
    const std::optional<Logbook> logbook = Logbook::summarize(details, hours, calendar);
    ASSERT_TRUE(logbook);

    // The same counts from the journey's day records of those thirty days: a weekend day is worked
    // from a quarter of the median working day that saw use.
    const auto tokensOf = [&](const std::string& date) {
        const auto record = journey.days.find(date);
        // A day without a record and a record without a token count both read as 0, and so are not
        // working days below.
        return record == journey.days.end() ? std::int64_t{0} : record->second.tokens.value_or(0);
    };
    std::vector<std::int64_t> workdays;
    for (const DayDetail& detail : details)
        if (!isWeekend(detail.date, calendar) && tokensOf(detail.date) > 0)
            workdays.push_back(tokensOf(detail.date));
    std::sort(workdays.begin(), workdays.end());
    // The index picks the upper of the two middle values when the count is even: 8, 12, 20, 40
    // gives 20, and a quarter of that is 5. The floor of 1 keeps a weekend day with no tokens from
    // counting as worked.
    const std::int64_t workedFrom =
        workdays.empty() ? 1 : std::max<std::int64_t>(1, workdays[workdays.size() / 2] / 4);
    std::int64_t weekendDays = 0;
    std::int64_t activeWeekendDays = 0;
    std::map<std::string, std::int64_t> fuelByTool;
    for (const DayDetail& detail : details) {
        const auto record = journey.days.find(detail.date);
        if (isWeekend(detail.date, calendar)) {
            ++weekendDays;
            activeWeekendDays += tokensOf(detail.date) >= workedFrom ? 1 : 0;
        }
        if (record != journey.days.end())
            for (const auto& [tool, fuel] : record->second.byClient)
                if (fuel > 0)
                    fuelByTool[tool] += fuel;
    }
    // Also guards the division that follows.
    ASSERT_GT(weekendDays, 0);
    EXPECT_EQ(logbook->weekendActivePercent,
              static_cast<std::int64_t>(std::llround(100.0 * static_cast<double>(activeWeekendDays) /
                                                     static_cast<double>(weekendDays))));
    std::vector<std::pair<std::string, std::int64_t>> ranked(fuelByTool.begin(), fuelByTool.end());
    // The pairs come out of the map in name order, and the stable sort keeps that order among
    // equal amounts, so ties go to the name that sorts first.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> top;
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i)
        top.push_back(ranked[i].first);
    EXPECT_EQ(logbook->topClients, top);

    // The start hour: the upper median of each working day's first hour with tokens.
    std::vector<std::int64_t> firsts;
    // Takes the first hour in which some tool has a total above zero and then leaves the day;
    // hours holding only zero totals are passed over, and a day without tokens adds nothing.
    for (std::size_t i = days.size() - 30; i < days.size(); ++i)
        if (!isWeekend(days[i].date, calendar))
            for (const auto& [hour, tools] : days[i].hours)
                if (std::any_of(tools.begin(), tools.end(),
                                [](const auto& t) { return t.second.total() > 0; })) {
                    firsts.push_back(hour);
                    break;
                }
    std::sort(firsts.begin(), firsts.end());
    ASSERT_FALSE(firsts.empty());
    // With an even count this is the later of the two middle hours: 8, 9, 10, 11 gives 10.
    EXPECT_EQ(logbook->workdayStartHour, firsts[firsts.size() / 2]);
}

}  // namespace
}  // namespace roam
