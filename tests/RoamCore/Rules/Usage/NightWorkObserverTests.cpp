/*
 * Checks the observer that turns growing token readings at night into a nightcap event, and the
 * function that decides how long its note is shown. State is split in two: the observer remembers
 * the last reading, while the journey keeps the recorded event and the weeks that already had one.
 * Replacing the observer therefore loses the comparison but not the weekly limit. Since a reading
 * is judged against the one before, the order of the observe calls is part of each test.
 */
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"
#include "RoamCore/Support/DayKey.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "tests/RoamCore/Records/Usage/UsageEventFixture.hpp"

namespace roam {
namespace {

class NightWorkObserverTest : public ::testing::Test {
  protected:
    // Berlin wall time in March 2025: the 7th is a Friday, the 9th a Sunday, the 10th a Monday.
    Instant at(int day, int hour, int minute, int second = 0) const {
        return *calendar.date(2025, 3, day, hour, minute, second);
    }

    static DayUsage usage(std::string date, std::int64_t observedTokens) {
        return DayUsage(std::move(date), observedTokens, {}, observedTokens);
    }

    void observe(const DayUsage& u, Instant t) { observer.observe(u, t, journey, content, calendar); }

    // This and weeks() dereference the usage events, so they may be called only while the events
    // are enabled.
    const std::optional<NightcapEvent>& nightcap() const { return journey.usageEvents->nightcap; }
    const std::vector<std::string>& weeks() const { return journey.usageEvents->nightcapWeeks; }

    const Calendar calendar = Calendar::gregorian("Europe/Berlin");
    const UsageEventContent content = test::fourLineUsageEventContent();
    JourneyState journey = test::journeyWithUsageEvents();
    NightWorkObserver observer;
};

TEST_F(NightWorkObserverTest, TheFirstUsageIsOnlyRemembered) {
    // Two in the morning and a million tokens are not enough, because there is no earlier reading
    // to compare with. One token more is growth and records.
    observe(usage("2025-03-07", 1'000'000), at(7, 2, 0));
    EXPECT_EQ(nightcap(), std::nullopt);

    observe(usage("2025-03-07", 1'000'001), at(7, 2, 10));
    ASSERT_TRUE(nightcap().has_value());
    // Seed 7 on 2025-03-07 draws position 2 of the nightcap pool in id order.
    EXPECT_EQ(*nightcap(),
              (NightcapEvent{"2025-03-07", at(7, 2, 10),
                             content.note(UsageEventContent::nightcapKind, 7,
                                          DayKey::parse("2025-03-07", calendar).value(), std::nullopt)}));
    EXPECT_EQ(nightcap()->note.id, "nightcap-3");
    // The week is stored under its Monday: Friday the 7th belongs to 2025-03-03.
    EXPECT_EQ(weeks(), (std::vector<std::string>{"2025-03-03"}));
}

TEST_F(NightWorkObserverTest, OnlyGrowthFromElevenAtNightUntilFiveRecords) {
    struct Case {
        int day, hour, minute, second;
        bool records;
    };
    // The night includes 23:00:00 and excludes 05:00:00, so the pairs one second apart fall on
    // different sides.
    constexpr std::array cases{
        Case{7, 22, 59, 59, false}, Case{7, 23, 0, 0, true},  Case{7, 23, 59, 59, true},
        Case{7, 0, 0, 0, true},     Case{7, 4, 59, 59, true}, Case{7, 5, 0, 0, false},
        Case{7, 12, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The cases all lie in one week, so the first nightcap would block the others if the
        // events were not replaced. The new observer forgets the last case's reading.
        journey.usageEvents = UsageEvents("2025-02-01");
        observer = NightWorkObserver();
        const Instant t = at(c.day, c.hour, c.minute, c.second);
        // The remembered reading comes from earlier the same day.
        observe(usage("2025-03-07", 100), calendar.startOfDay(t));
        // In the 0:00:00 case both readings carry the same instant: growth is judged by tokens,
        // not by time passed.
        observe(usage("2025-03-07", 200), t);
        EXPECT_EQ(nightcap().has_value(), c.records) << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST_F(NightWorkObserverTest, ALowerReadingNeverCountsAsGrowthLater) {
    observe(usage("2025-03-07", 500), at(7, 1, 0));
    observe(usage("2025-03-07", 400), at(7, 1, 10));
    // 450 is more than the reading before it but less than the 500 seen earlier. The highest
    // reading of the day is the mark to beat, so 501 is the first to count.
    observe(usage("2025-03-07", 450), at(7, 1, 20));
    EXPECT_EQ(nightcap(), std::nullopt);
    observe(usage("2025-03-07", 501), at(7, 1, 30));
    EXPECT_TRUE(nightcap().has_value());
}

TEST_F(NightWorkObserverTest, OneNightcapPerMondayToSundayWeek) {
    observe(usage("2025-03-09", 100), at(9, 23, 0));
    observe(usage("2025-03-09", 200), at(9, 23, 30));  // Sunday
    ASSERT_TRUE(nightcap().has_value());
    EXPECT_EQ(nightcap()->date, "2025-03-09");

    // The first usage after midnight counts as growth over the previous day's.
    observe(usage("2025-03-10", 1), at(10, 0, 30));  // Monday: a new week
    ASSERT_TRUE(nightcap().has_value());
    EXPECT_EQ(nightcap()->date, "2025-03-10");
    EXPECT_EQ(nightcap()->observedAt, at(10, 0, 30));

    const NightcapEvent monday = *nightcap();
    // These readings all grow at night, but the week of the 10th has its nightcap, so the event
    // keeps its date, time and note.
    observe(usage("2025-03-10", 50), at(10, 1, 0));
    observe(usage("2025-03-11", 1), at(11, 0, 10));
    observe(usage("2025-03-11", 9), at(11, 2, 10));
    EXPECT_EQ(nightcap(), monday);
    // A new event replaces the one before, while the list of weeks keeps both Mondays.
    EXPECT_EQ(weeks(), (std::vector<std::string>{"2025-03-03", "2025-03-10"}));
}

TEST_F(NightWorkObserverTest, ANewDayWithoutTokensIsNoGrowth) {
    observe(usage("2025-03-09", 100), at(9, 23, 50));
    // A new day needs at least one token to count as growth; zero is not compared with yesterday's
    // 100.
    observe(usage("2025-03-10", 0), at(10, 0, 10));
    EXPECT_EQ(nightcap(), std::nullopt);
}

TEST_F(NightWorkObserverTest, UsageOfAnotherDayIsForgotten) {
    observe(usage("2025-03-07", 100), at(7, 1, 0));
    // The usage must be for the calendar day of the instant. The 900 of the 6th seen on the 7th
    // records nothing and also drops the remembered 100.
    observe(usage("2025-03-06", 900), at(7, 1, 10));  // not today's
    EXPECT_EQ(nightcap(), std::nullopt);
    observe(usage("2025-03-07", 200), at(7, 1, 20));  // remembered afresh, not compared
    EXPECT_EQ(nightcap(), std::nullopt);
    observe(usage("2025-03-07", 201), at(7, 1, 30));
    EXPECT_TRUE(nightcap().has_value());
}

TEST_F(NightWorkObserverTest, NightGrowthEnablesUsageEventsWithTheUsageDay) {
    journey.usageEvents.reset();
    journey.days["2025-03-01"].byClient = {{"codex", 10}};
    observe(usage("2025-03-07", 100), at(7, 3, 0));
    EXPECT_EQ(journey.usageEvents, std::nullopt) << "remembering alone enables nothing";
    // Growth enables the events first and then records the nightcap into them. The first eligible
    // day is the day of the usage, and tools from the history count as seen.
    observe(usage("2025-03-07", 200), at(7, 3, 5));
    ASSERT_TRUE(journey.usageEvents.has_value());
    EXPECT_EQ(journey.usageEvents->eligibleFrom, "2025-03-07");
    EXPECT_EQ(journey.usageEvents->seenTools, (std::vector<std::string>{"codex"}));
    EXPECT_TRUE(nightcap().has_value());
}

TEST_F(NightWorkObserverTest, AFreshObserverAfterAWakeStartsOver) {
    observe(usage("2025-03-07", 100), at(7, 1, 0));
    // With the old observer, going from 100 to 200 at this hour would record; the new one has
    // nothing to compare and just remembers.
    observer = NightWorkObserver();
    observe(usage("2025-03-07", 200), at(7, 1, 10));
    EXPECT_EQ(nightcap(), std::nullopt);
}

TEST_F(NightWorkObserverTest, WeekKeyIsTheMondayOnOrBefore) {
    struct Case {
        int day, hour;
        const char* monday;
    };
    // Saturday the 1st goes back five days across the end of the month to 24 February. Sunday at
    // 23:00 still belongs to the Monday six days before, and Monday at 0:00 starts its own week.
    constexpr std::array cases{
        Case{3, 0, "2025-03-03"},  Case{7, 12, "2025-03-03"},
        Case{9, 23, "2025-03-03"}, Case{10, 0, "2025-03-10"},
        Case{1, 12, "2025-02-24"}, Case{30, 12, "2025-03-24"},  // over the clock change
    };
    for (const Case& c : cases)
        EXPECT_EQ(NightWorkObserver::weekKey(at(c.day, c.hour, 0), calendar), c.monday) << c.day;
}

TEST_F(NightWorkObserverTest, TheNightcapShowsUntilFiveTheNextMorning) {
    const UsageEventNote note =
        content.note("nightcap", 7, DayKey::parse("2025-03-07", calendar).value(), std::nullopt);
    struct Case {
        const char* name;
        Instant observedAt;
        Instant shownAt;
        bool shows;
    };
    // The note shows from the observed instant up to, but not including, the next 05:00: the
    // following day's after 23:10, the same day's after 02:00. Over the clock change, 23:10 to
    // 05:00 lasts 4 h 50 min instead of 5 h 50 min, so adding a fixed length would end at 06:00.
    const std::array cases{
        Case{"before it was seen", at(7, 23, 10), at(7, 23, 9, 59), false},
        Case{"as it is seen", at(7, 23, 10), at(7, 23, 10), true},
        Case{"seen at 23:10, just before five", at(7, 23, 10), at(8, 4, 59, 59), true},
        Case{"seen at 23:10, at five next morning", at(7, 23, 10), at(8, 5, 0), false},
        Case{"seen at 02:00, just before five", at(8, 2, 0), at(8, 4, 59, 59), true},
        Case{"seen at 02:00, at five that morning", at(8, 2, 0), at(8, 5, 0), false},
        Case{"seen at 02:00, the next night", at(8, 2, 0), at(8, 23, 30), false},
        // The clocks go forward at 02:00 on 2025-03-30: the night is an hour shorter, still ending at five.
        Case{"over the clock change, just before five", at(29, 23, 10), at(30, 4, 59, 59), true},
        Case{"over the clock change, at five", at(29, 23, 10), at(30, 5, 0), false},
    };
    for (const Case& c : cases) {
        // The event's date stays the same in each case while the observed instant varies, so the
        // expected window follows the instant and not the date.
        journey.usageEvents->nightcap = NightcapEvent{"2025-03-07", c.observedAt, note};
        EXPECT_EQ(nightcapNote(journey, c.shownAt, calendar), c.shows ? std::optional(note) : std::nullopt)
            << c.name;
    }

    // A journey without a nightcap and one without usage events both give no note, even at an hour
    // of the night.
    journey.usageEvents->nightcap.reset();
    EXPECT_EQ(nightcapNote(journey, at(7, 23, 30), calendar), std::nullopt);
    journey.usageEvents.reset();
    EXPECT_EQ(nightcapNote(journey, at(7, 23, 30), calendar), std::nullopt);
}

}  // namespace
}  // namespace roam
