/*
 * Checks the usage events of a journey: tea notes for heavy days, tickets and notes for tools seen
 * for the first time, enabling the events, and handing over the waiting notes. Closed days put
 * their final fuel into the journey's day records, the baseline is read back from those records,
 * and settleUsageEvents compares the day being closed with it. recordFirstRoams fills the seen
 * tools, the tickets and one waiting note, and takeUsageEventNotes empties the waiting places. All
 * of this state sits in the fixture's journey, which GoogleTest builds anew for each test, so
 * within a test the order of the calls matters.
 */
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tests/RoamCore/Records/Usage/UsageEventFixture.hpp"

namespace roam {
namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

class JourneyUsageEventsTest : public ::testing::Test {
  protected:
    // The day key `offset` days after 2025-02-01 (offset 34 is 2025-03-07).
    std::string day(std::int64_t offset) const {
        return DayKey::string(*DayKey::ordinal("2025-02-01", calendar) + offset, calendar);
    }

    // Final fuels of the days before `before`, newest first; an absent value is a day never settled.
    void closeDaysBefore(std::string_view before,
                         const std::vector<std::optional<std::int64_t>>& newestFirst) {
        // The ordinal is lowered before each use, so the first value lands on the day before the
        // given one. For 2025-03-07 the first goes to 2025-03-06 and the fourteenth to 2025-02-21.
        // An absent value still creates a day record, just without a final fuel.
        std::int64_t ordinal = *DayKey::ordinal(before, calendar);
        for (const std::optional<std::int64_t>& fuel : newestFirst)
            journey.days[DayKey::string(--ordinal, calendar)].finalUsageFuel = fuel;
    }

    // Fourteen closed days before 2025-03-07 whose baseline is (100, 120).
    void closeFortnightOf100And120() {
        // Sorted, these are seven times 100 and seven times 120, so the middle pair is (100, 120)
        // and a day needs more than 220 for tea.
        closeDaysBefore("2025-03-07", {100, 120, 100, 120, 100, 120, 100, 120, 100, 120, 100, 120, 100, 120});
    }

    // value() throws when the text is no day key, so a mistyped date fails the test at once.
    CalendarDay parsed(std::string_view key) const { return DayKey::parse(key, calendar).value(); }

    static DayUsage usage(std::string date, std::int64_t fuel, std::vector<std::string> tools = {}) {
        return DayUsage(std::move(date), fuel, {}, std::nullopt, std::move(tools));
    }

    // Dereferences the optional, so a test that has reset the usage events must look at
    // journey.usageEvents directly.
    UsageEvents& events() { return *journey.usageEvents; }

    const Calendar calendar = Calendar::gregorian("UTC");
    const UsageEventContent content = test::fourLineUsageEventContent();
    JourneyState journey = test::journeyWithUsageEvents();
};

// ---- tea

TEST(TeaBaseline, ServesTeaAboveTheSumWithoutOverflowing) {
    struct Case {
        TeaBaseline baseline;
        std::int64_t fuel;
        bool tea;
    };
    // Tea needs fuel strictly above the sum of the pair: 100 + 120 = 220 gives none at 220 and tea
    // at 221. In the last case the sum is int64Max - 1, the largest one a fuel can still exceed.
    // The pair before it adds up to more than an int64 can hold, so a plain addition would not do.
    constexpr std::array cases{
        Case{{100, 120}, 220, false},
        Case{{100, 120}, 221, true},
        Case{{100, 120}, 100, false},
        Case{{100, 120}, 0, false},
        Case{{100, 120}, -500, false},
        // The sum of the two would overflow; the fuel cannot exceed it.
        Case{{5'000'000'000'000'000'000, 5'000'000'000'000'000'000}, int64Max, false},
        Case{{1, int64Max - 2}, int64Max, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.baseline.servesTea(c.fuel), c.tea)
            << c.baseline.lower << "/" << c.baseline.upper << " fuel " << c.fuel;
}

TEST_F(JourneyUsageEventsTest, BaselineIsTheMiddlePairOfTheNewestFourteenPositiveClosedDays) {
    using Fuels = std::vector<std::optional<std::int64_t>>;
    struct Case {
        const char* name;
        Fuels newestFirst;
        std::optional<TeaBaseline> baseline;
    };
    // In each case with a baseline the fourteen values that count are 10 to 140 in steps of ten,
    // so the seventh and eighth in sorted order are 70 and 80. The first case mixes high and low
    // to show that values are sorted, not days. Zero and negative fuels are skipped and the walk
    // goes on to older days, but an absent fuel ends the walk: with thirteen values found before
    // it, there is no baseline.
    const std::array cases{
        Case{"fourteen days",
             {140, 10, 130, 20, 120, 30, 110, 40, 100, 50, 90, 60, 80, 70},
             TeaBaseline{70, 80}},
        Case{"thirteen days", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130}, std::nullopt},
        Case{"a day without fuel is passed over",
             {10, 20, 30, 40, 50, 60, 0, 70, 80, 90, 100, 110, 120, 130, 140},
             TeaBaseline{70, 80}},
        Case{"a negative final fuel is passed over too",
             {10, 20, -5, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140},
             TeaBaseline{70, 80}},
        Case{"only the newest fourteen count",
             {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 1000, 2000},
             TeaBaseline{70, 80}},
        Case{"an unsettled day before the fourteenth value",
             {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, std::nullopt, 140},
             std::nullopt},
        Case{"an unsettled day after the fourteenth value",
             {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, std::nullopt},
             TeaBaseline{70, 80}},
    };
    for (const Case& c : cases) {
        // Without this the days of a longer case would leak into a shorter one. The thirteen-day
        // case would find the fourteenth day of the case before it and get a baseline.
        journey.days.clear();
        closeDaysBefore("2025-03-07", c.newestFirst);
        EXPECT_EQ(teaBaseline(journey, "2025-03-07"), c.baseline) << c.name;
    }
}

TEST_F(JourneyUsageEventsTest, DaysNotYetClosedNeverCountInTheBaseline) {
    // Day 30 is 2025-03-03. The open date is the first day that is not closed, so the fourteen
    // values below fall on days 16 to 29.
    journey.openDate = day(30);
    closeDaysBefore(day(30), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140});
    // Open days with a final fuel (an impossible state, but the baseline must not read them).
    for (std::int64_t offset = 30; offset < 34; ++offset)
        journey.days[day(offset)].finalUsageFuel = 5;

    // If the four open days counted, the newest fourteen values would be 5 four times and 10 to
    // 100, with 30 and 40 in the middle instead of 70 and 80.
    EXPECT_EQ(teaBaseline(journey, day(34)), (TeaBaseline{70, 80}));
    EXPECT_EQ(teaBaseline(journey, day(30)), (TeaBaseline{70, 80}));
    // The day asked about bounds the walk as well.
    EXPECT_EQ(teaBaseline(journey, day(29)), std::nullopt);
}

TEST_F(JourneyUsageEventsTest, ThirteenPositiveDaysGiveNoTeaHoweverHeavyTheDay) {
    closeDaysBefore("2025-03-07", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    // The live check reads this record's fuel, while closing reads the fuel of the usage passed
    // in. Both get the largest possible number, so it is the missing baseline alone that prevents
    // tea. The final fuel is still written.
    journey.days["2025-03-07"].fuel = int64Max;

    EXPECT_FALSE(servesTeaSoFar(journey, *DayKey::date("2025-03-07", calendar), calendar));
    settleUsageEvents(journey, usage("2025-03-07", int64Max), parsed("2025-03-07"), content);
    EXPECT_EQ(events().pendingTea, std::nullopt);
    EXPECT_EQ(journey.days["2025-03-07"].finalUsageFuel, int64Max);
}

TEST_F(JourneyUsageEventsTest, LiveTeaReadsTodaysFuelSoFar) {
    closeFortnightOf100And120();
    const Instant noon = *calendar.date(2025, 3, 7, 12, 0, 0);

    EXPECT_FALSE(servesTeaSoFar(journey, noon, calendar)) << "no day record for today yet";
    // 220 equals the sum of the baseline pair and is not enough; one more is.
    journey.days["2025-03-07"].fuel = 220;
    EXPECT_FALSE(servesTeaSoFar(journey, noon, calendar));
    journey.days["2025-03-07"].fuel = 221;
    EXPECT_TRUE(servesTeaSoFar(journey, noon, calendar));

    // The fuel stays at 221, so the first day of tea is what turns the answer to false here, and
    // below it is the absence of the usage events.
    events().eligibleFrom = "2025-03-08";
    EXPECT_FALSE(servesTeaSoFar(journey, noon, calendar)) << "before the first day of tea";
    journey.usageEvents.reset();
    EXPECT_FALSE(servesTeaSoFar(journey, noon, calendar));
}

TEST_F(JourneyUsageEventsTest, ClosingAHeavyDaySetsTheSeededTeaNote) {
    closeFortnightOf100And120();
    settleUsageEvents(journey, usage("2025-03-07", 220), parsed("2025-03-07"), content);
    EXPECT_EQ(events().pendingTea, std::nullopt);

    // Closing the same day again works because its earlier final fuel of 220 is not in its own
    // baseline. The limit is still 220, 221 exceeds it, and the later closing replaces the stored
    // fuel.
    settleUsageEvents(journey, usage("2025-03-07", 221), parsed("2025-03-07"), content);
    ASSERT_TRUE(events().pendingTea.has_value());
    // Seed 7 on 2025-03-07 draws position 0 of the tea pool in id order.
    EXPECT_EQ(events().pendingTea->id, "tea-1");
    EXPECT_EQ(events().pendingTea->contentVersion, 3);
    EXPECT_EQ(events().pendingTea->texts.at("en"), "Tea 1.");
    EXPECT_EQ(journey.days["2025-03-07"].finalUsageFuel, 221);
}

TEST_F(JourneyUsageEventsTest, ClosingADayWithoutARecordCreatesIt) {
    settleUsageEvents(journey, usage("2025-03-05", 42), parsed("2025-03-05"), content);
    ASSERT_EQ(journey.days.count("2025-03-05"), 1u);
    // Comparing with a default record that has one field set proves that closing fills in nothing
    // else.
    DayRecord expected;
    expected.finalUsageFuel = 42;
    EXPECT_EQ(journey.days["2025-03-05"], expected);

    // An existing record keeps everything else; its final fuel is what the closing saw.
    journey.days["2025-03-05"].fuel = 50;
    // The stored 0 comes from the usage, not from the record's own 50. Zero still means a settled
    // day: the baseline skips it, whereas an absent value would end the walk.
    settleUsageEvents(journey, usage("2025-03-05", 0), parsed("2025-03-05"), content);
    EXPECT_EQ(journey.days["2025-03-05"].fuel, 50);
    EXPECT_EQ(journey.days["2025-03-05"].finalUsageFuel, 0);
}

TEST_F(JourneyUsageEventsTest, APendingTeaNoteIsNeverReplaced) {
    closeFortnightOf100And120();
    // Id and version differ from those the fixture's content draws, so a replaced note could not
    // pass for this one. The fuel below is far above 220, so tea would be due if the place were
    // free.
    const UsageEventNote waiting{"tea-earlier", 1, {{"en", "Earlier tea."}, {"zh-Hans", "早些的茶"}}};
    events().pendingTea = waiting;
    settleUsageEvents(journey, usage("2025-03-07", 1'000'000), parsed("2025-03-07"), content);
    EXPECT_EQ(events().pendingTea, waiting);
}

TEST_F(JourneyUsageEventsTest, ClosingADayBeforeTeaIsPossibleOnlyRecordsItsFuel) {
    closeFortnightOf100And120();
    events().eligibleFrom = "2025-03-08";
    settleUsageEvents(journey, usage("2025-03-07", 1'000'000), parsed("2025-03-07"), content);
    EXPECT_EQ(events().pendingTea, std::nullopt);
    EXPECT_EQ(journey.days["2025-03-07"].finalUsageFuel, 1'000'000);

    // Closing writes the final fuel even without usage events, and it does not switch them on.
    journey.usageEvents.reset();
    settleUsageEvents(journey, usage("2025-03-06", 7), parsed("2025-03-06"), content);
    EXPECT_EQ(journey.days["2025-03-06"].finalUsageFuel, 7);
    EXPECT_EQ(journey.usageEvents, std::nullopt);
}

TEST_F(JourneyUsageEventsTest, TeaIsNotLimitedPerWeek) {
    closeFortnightOf100And120();
    settleUsageEvents(journey, usage("2025-03-07", 500), parsed("2025-03-07"), content);
    // The first note has to be taken, because a waiting one would block the next and the check
    // below would pass on the old note.
    ASSERT_TRUE(takeUsageEventNotes(journey).has_value());
    // The 7th now counts as closed, and its 500 pushes the oldest 120 out of the fourteen. Seven
    // 100s, six 120s and one 500 still have 100 and 120 in the middle, so 500 is above 220 again.
    // Both days lie in one Monday to Sunday week.
    journey.openDate = "2025-03-08";
    settleUsageEvents(journey, usage("2025-03-08", 500), parsed("2025-03-08"), content);
    EXPECT_TRUE(events().pendingTea.has_value());
}

// ---- first-journey tickets

TEST_F(JourneyUsageEventsTest, NewToolsOfOneDayEachGetATicketAndTheFirstByIdGetsTheNote) {
    // Client names are reduced to tool ids first, "Claude Code" to "claude". The ids are then
    // taken in sorted order, so "claude" comes before "codex" although it was reported second.
    recordFirstRoams(journey, usage("2025-03-07", 10, {"codex", "Claude Code"}), parsed("2025-03-07"),
                     content);
    EXPECT_EQ(events().seenTools, (std::vector<std::string>{"claude", "codex"}));
    EXPECT_EQ(events().tickets, (std::vector<ToolTicket>{{"claude", "2025-03-07"}, {"codex", "2025-03-07"}}));
    EXPECT_EQ(events().pendingFirstRoamTicket, (ToolTicket{"claude", "2025-03-07"}));
    ASSERT_TRUE(events().pendingFirstRoam.has_value());
    // Drawing is repeatable: the same kind, seed, day and tool give the same note, so the expected
    // one can be drawn again here.
    EXPECT_EQ(*events().pendingFirstRoam,
              content.note(UsageEventContent::firstRoamKind, 7, parsed("2025-03-07"), "claude"));
    // The note names the tool by its display name in every language.
    const std::string suffix = events().pendingFirstRoam->id.substr(6);
    // The suffix is the drawn id without its first six characters. The fixture's texts repeat it,
    // so the check holds whichever note of the pool was drawn.
    EXPECT_EQ(events().pendingFirstRoam->texts.at("en"),
              "First ride with " + Vehicle::toolName("claude") + " " + suffix + ".");
    EXPECT_EQ(events().pendingFirstRoam->texts.at("zh-Hans"),
              "第一次坐" + Vehicle::toolName("claude") + suffix);
}

TEST_F(JourneyUsageEventsTest, ThePendingNoteAlwaysCelebratesTheEarliestTicket) {
    recordFirstRoams(journey, usage("2025-03-07", 10, {"gemini"}), parsed("2025-03-07"), content);
    ASSERT_EQ(events().pendingFirstRoamTicket, (ToolTicket{"gemini", "2025-03-07"}));
    // A copy, because the calls below may replace the waiting note in place.
    const UsageEventNote geminiNote = *events().pendingFirstRoam;

    // A later day's new tool gets its ticket; the earlier note stays.
    recordFirstRoams(journey, usage("2025-03-09", 10, {"aider"}), parsed("2025-03-09"), content);
    EXPECT_EQ(events().pendingFirstRoamTicket, (ToolTicket{"gemini", "2025-03-07"}));
    EXPECT_EQ(events().pendingFirstRoam, geminiNote);

    // A day applied late with a new tool dated earlier takes the note; so does an earlier id on the same day.
    recordFirstRoams(journey, usage("2025-03-06", 10, {"qwen-code"}), parsed("2025-03-06"), content);
    EXPECT_EQ(events().pendingFirstRoamTicket, (ToolTicket{"qwen", "2025-03-06"}));
    // "qwen" already has its ticket from "qwen-code" and gets no second one. "amp" ties on the
    // date and wins by id.
    recordFirstRoams(journey, usage("2025-03-06", 10, {"amp", "qwen"}), parsed("2025-03-06"), content);
    EXPECT_EQ(events().pendingFirstRoamTicket, (ToolTicket{"amp", "2025-03-06"}));
    EXPECT_EQ(*events().pendingFirstRoam, content.note("firstRoam", 7, parsed("2025-03-06"), "amp"));

    // Tickets are ordered by date and then by id, not by arrival: "gemini" came first but stands
    // third. The seen tools below are ordered by id alone.
    EXPECT_EQ(events().tickets, (std::vector<ToolTicket>{{"amp", "2025-03-06"},
                                                         {"qwen", "2025-03-06"},
                                                         {"gemini", "2025-03-07"},
                                                         {"aider", "2025-03-09"}}));
    EXPECT_EQ(events().seenTools, (std::vector<std::string>{"aider", "amp", "gemini", "qwen"}));
}

TEST_F(JourneyUsageEventsTest, AfterTheLetterTookTheNotesALaterToolGetsTheNote) {
    recordFirstRoams(journey, usage("2025-03-07", 10, {"gemini"}), parsed("2025-03-07"), content);
    // Taking clears the waiting ticket too. If it stayed, gemini's earlier date would beat
    // aider's, as in the test above.
    ASSERT_TRUE(takeUsageEventNotes(journey).has_value());
    recordFirstRoams(journey, usage("2025-03-09", 10, {"aider"}), parsed("2025-03-09"), content);
    EXPECT_EQ(events().pendingFirstRoamTicket, (ToolTicket{"aider", "2025-03-09"}));
    EXPECT_TRUE(events().pendingFirstRoam.has_value());
}

TEST_F(JourneyUsageEventsTest, AWaitingNoteWithoutItsTicketIsKept) {
    const UsageEventNote waiting = content.note("firstRoam", 7, parsed("2025-03-08"), "codex");
    events().pendingFirstRoam = waiting;
    // The new tool is dated a week before the waiting note's day, but without a ticket there is
    // nothing to compare it with, so the note stays. The tool still gets its own ticket.
    recordFirstRoams(journey, usage("2025-03-01", 10, {"claude"}), parsed("2025-03-01"), content);
    EXPECT_EQ(events().pendingFirstRoam, waiting);
    EXPECT_EQ(events().pendingFirstRoamTicket, std::nullopt);
    EXPECT_EQ(events().tickets, (std::vector<ToolTicket>{{"claude", "2025-03-01"}}));
}

TEST_F(JourneyUsageEventsTest, KnownToolsAndSpellingsOfOneToolGetNoSecondTicket) {
    // Makes sure that the blank name used below really has an empty id, so that the test covers a
    // name without a tool.
    ASSERT_EQ(Vehicle::normalizeClientID("  \n"), "");
    events().seenTools = {"codex"};
    // Of the four names one is known already, two are spellings of "claude" and one is blank,
    // which leaves a single ticket.
    recordFirstRoams(journey, usage("2025-03-07", 10, {"Codex CLI", "claude", "Claude Code", "  \n"}),
                     parsed("2025-03-07"), content);
    EXPECT_EQ(events().tickets, (std::vector<ToolTicket>{{"claude", "2025-03-07"}}));
    EXPECT_EQ(events().seenTools, (std::vector<std::string>{"claude", "codex"}));

    // Comparing the whole value shows that a day without new tools touches neither the lists nor
    // the waiting note.
    const UsageEvents before = events();
    recordFirstRoams(journey, usage("2025-03-08", 10, {"claude", "codex"}), parsed("2025-03-08"), content);
    EXPECT_EQ(events(), before);
}

TEST_F(JourneyUsageEventsTest, NoTicketsWhileUsageEventsAreNotEnabled) {
    journey.usageEvents.reset();
    // Recording tools does not enable the events; an absent value stays absent.
    recordFirstRoams(journey, usage("2025-03-07", 10, {"claude"}), parsed("2025-03-07"), content);
    EXPECT_EQ(journey.usageEvents, std::nullopt);
}

TEST_F(JourneyUsageEventsTest, AnUnsortedSavedToolListStillStopsRepeats) {
    // A search that relies on sorted order could miss "claude" behind "zed" and hand out a second
    // ticket. Adding "amp" also leaves the list sorted.
    events().seenTools = {"zed", "claude"};
    recordFirstRoams(journey, usage("2025-03-07", 10, {"claude", "amp"}), parsed("2025-03-07"), content);
    EXPECT_EQ(events().seenTools, (std::vector<std::string>{"amp", "claude", "zed"}));
    EXPECT_EQ(events().tickets, (std::vector<ToolTicket>{{"amp", "2025-03-07"}}));
}

TEST_F(JourneyUsageEventsTest, AReportDateThatIsNoKeyChangesNothing) {
    // Dates of the usage report are unchecked text; a note cannot be drawn for one that is not a day key.
    closeFortnightOf100And120();
    journey.openDate = "2025-03-20";
    const JourneyState before = journey;
    // The events take the day parsed: a date that is no key stops at its parse and reaches nothing.
    EXPECT_EQ(DayKey::parse("2025/03/10", calendar), std::nullopt);
    EXPECT_EQ(journey, before);
}

// ---- enabling and taking the notes

TEST_F(JourneyUsageEventsTest, EnablingSeesEveryToolOfTheHistory) {
    journey.usageEvents.reset();
    // A client with zero usage on a day does not count as seen, which keeps "gemini" out, and the
    // blank name has no id whatever its usage.
    journey.days["2025-03-01"].byClient = {{"Claude Code", 5}, {"gemini", 0}};
    journey.days["2025-03-02"].byClient = {{"claude", 3}, {"  ", 9}};
    Letter letter;
    // Vehicles of a letter count even at zero, unlike the clients of a day, so "aider" is seen.
    letter.vehicles = {{"Codex CLI", 100}, {"aider", 0}};
    journey.letters.push_back(letter);

    enableUsageEvents(journey, "2025-03-07");
    // The expected value has no tickets: tools from the history are marked as seen without being
    // celebrated.
    UsageEvents expected("2025-03-07");
    expected.seenTools = {"aider", "claude", "codex"};
    EXPECT_EQ(journey.usageEvents, expected);

    // Enabled once: a later day and new history change nothing.
    journey.days["2025-03-08"].byClient = {{"gemini", 5}};
    // The second call must neither move the first eligible day to the 9th nor mark "gemini" as
    // seen, which would cost it its ticket later.
    enableUsageEvents(journey, "2025-03-09");
    EXPECT_EQ(journey.usageEvents, expected);
}

TEST_F(JourneyUsageEventsTest, EnablingAnEmptyJourneySeesNoTool) {
    journey.usageEvents.reset();
    enableUsageEvents(journey, "2025-03-07");
    EXPECT_EQ(journey.usageEvents, UsageEvents("2025-03-07"));
}

TEST(JourneyUsageEvents, ANewJourneyStartsWithFreshUsageEvents) {
    const CityCatalog catalog = test::makeCatalog({test::onEquator("home", 0), test::onEquator("away", 500)});
    const JourneyState journey = JourneyState::newJourney(7, "home", PetID{"cat"}, "2025-03-07", Instant{0},
                                                          std::nullopt, std::nullopt, catalog);
    // No enabling call is needed here; the start day is the first eligible day and no tool has
    // been seen.
    EXPECT_EQ(journey.usageEvents, UsageEvents("2025-03-07"));
}

TEST_F(JourneyUsageEventsTest, TakingTheNotesGivesTeaFirstAndClearsEverything) {
    closeFortnightOf100And120();
    settleUsageEvents(journey, usage("2025-03-07", 1000), parsed("2025-03-07"), content);
    recordFirstRoams(journey, usage("2025-03-07", 1000, {"claude"}), parsed("2025-03-07"), content);
    // Both notes are copied first because taking them empties their places.
    const UsageEventNote tea = *events().pendingTea;
    const UsageEventNote firstRoam = *events().pendingFirstRoam;

    EXPECT_EQ(takeUsageEventNotes(journey), (std::vector<UsageEventNote>{tea, firstRoam}));
    EXPECT_EQ(events().pendingTea, std::nullopt);
    EXPECT_EQ(events().pendingFirstRoam, std::nullopt);
    EXPECT_EQ(events().pendingFirstRoamTicket, std::nullopt);
    EXPECT_EQ(events().tickets.size(), 1u) << "the ticket itself is kept";
    // With nothing left the answer is an absent value, not an empty list, so callers can tell the
    // two apart by has_value().
    EXPECT_EQ(takeUsageEventNotes(journey), std::nullopt);
}

TEST_F(JourneyUsageEventsTest, TakingWithNothingWaitingClearsALeftoverTicket) {
    // The ticket describes a waiting note, so it is removed even when there is no note to hand
    // over.
    events().pendingFirstRoamTicket = ToolTicket{"claude", "2025-03-01"};
    EXPECT_EQ(takeUsageEventNotes(journey), std::nullopt);
    EXPECT_EQ(events().pendingFirstRoamTicket, std::nullopt);

    journey.usageEvents.reset();
    // Taking from a journey without usage events gives nothing and must not create them.
    EXPECT_EQ(takeUsageEventNotes(journey), std::nullopt);
    EXPECT_EQ(journey.usageEvents, std::nullopt);
}

}  // namespace
}  // namespace roam
