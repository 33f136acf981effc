/*
 * Drives the day step through whole calls of sync and compares the journey afterwards with
 * hand-computed states. A typical test builds a catalog and a journey whose open day is known,
 * then passes today's usage, the usage of finished days and the current moment; the days from the
 * open day up to today are closed in order before today's usage is applied. The expected moments
 * rest on two waits: a trip pends for 30 minutes before it departs, and a stay lasts six hours
 * before the way home begins. Other tests check that a failing step leaves the journey as it was,
 * that extreme counts stop at their limits, and that a day ends correctly when clocks change.
 */
#include "RoamCore/Engines/Journey/DayStep.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tests/RoamCore/Support/SaveValidity.hpp"

namespace roam {
namespace {

using Phase = JourneyState::Phase;
using test::at;
using test::usage;

// Fills only the input count, which then serves as the hour's weight when a day's tokens are
// spread. Tests that need a second count set the output on the result.
HourUsage hour(const std::string& date, std::int64_t h, std::int64_t input) {
    HourUsage entry;
    entry.date = date;
    entry.hour = h;
    entry.tokens.input = input;
    return entry;
}

TEST(DayStep, TodayBeforeTheOpenDayChangesNothing) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "near", "2025-03-05");
    // Cleared because a step that runs fills it with the open day, as the next test shows. With
    // the field empty, the comparison at the end also catches a step that did only that much.
    journey.roadCluesEligibleFrom.reset();
    const JourneyState before = journey;
    test::SyncCall sync{catalog, {}};

    // Today is one day behind the open day, as after a clock set back. The large amount would show
    // at once in the fuel if the call were not ignored.
    sync(journey, usage("2025-03-04", 5'000'000), at(2025, 3, 4, 12, 0));

    EXPECT_EQ(journey, before);
}

TEST(DayStep, OnTheOpenDayOnlyTodaysUsageIsApplied) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    journey.roadCluesEligibleFrom.reset();
    test::SyncCall sync{catalog, {}};

    // The entry for the 4th lies before the open day. Were it applied, the total would be
    // 9,002,000 instead of 2,000.
    sync(journey, usage("2025-03-05", 2'000), at(2025, 3, 5, 12, 0), {usage("2025-03-04", 9'000'000)});

    EXPECT_EQ(journey.openDate, "2025-03-05");
    EXPECT_EQ(journey.roadCluesEligibleFrom, std::optional<std::string>("2025-03-05"));
    // At home the first tokens do not move the pet; they start a trip that waits, with the fuel
    // held on its leg.
    EXPECT_EQ(journey.phase, Phase::pending);
    EXPECT_EQ(journey.legFuel, 2'000);
    EXPECT_EQ(journey.totalFuel, 2'000) << "usage of days before the open day is never applied";
    EXPECT_TRUE(journey.letters.empty());
    EXPECT_EQ(journey.days.at("2025-03-05").lastObservedAt, at(2025, 3, 5, 12, 0));
}

TEST(DayStep, IdleDaysStillRunTheirTimers) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "near", "2025-03-05");
    test::SyncCall sync{catalog, {}};
    // Enough for the trip there; the pet then waits for fuel to come home.
    sync(journey, usage("2025-03-05", 10'000'000), at(2025, 3, 5, 23, 50));
    ASSERT_EQ(journey.phase, Phase::pending);

    // Only the 5th has an entry. The 6th, 7th and 8th are closed as well, without any usage, so
    // the single call runs four closings before it reaches today.
    sync(journey, usage("2025-03-09", 0), at(2025, 3, 9, 8, 0), {usage("2025-03-05", 10'000'000)});

    EXPECT_EQ(journey.openDate, "2025-03-09");
    // 23:50 + 30 min is past the day's last check at 23:59:59, so the trip departs at the 6th's
    // first check (23:59:00) dated 00:20, arrives at once, and turns home on the 6th at 06:20, where
    // it waits for fuel. The 7th is idle and the pet is on its way home: it is home at 23:59:59.
    EXPECT_EQ(journey.phase, Phase::home);
    ASSERT_TRUE(journey.homecoming);
    EXPECT_EQ(journey.homecoming->returnedAt, *DayKey::end("2025-03-07", test::utc()));
    EXPECT_EQ(journey.days.at("2025-03-06").arrivals, std::vector<std::string>{"near"});
    ASSERT_TRUE(journey.days.at("2025-03-06").arrivalTimes);
    EXPECT_EQ(journey.days.at("2025-03-06").arrivalTimes->front(), at(2025, 3, 6, 0, 20));
    // The 9th is left out because it is the open day now; the loop covers the days this call
    // closed, including those that had no usage entry.
    for (const char* day : {"2025-03-05", "2025-03-06", "2025-03-07", "2025-03-08"}) {
        EXPECT_TRUE(journey.days.contains(day)) << day << " was closed and keeps a record";
        EXPECT_TRUE(journey.days.at(day).finalUsageFuel) << day;
    }
}

// Covers the rule for a day without tokens: a pet whose stay has already lasted six hours when
// that day starts is home at 23:59:59. The normal way home would need fuel and pass through the
// returning phase.
TEST(DayStep, AnIdleDayBringsAStayingPetHomeAtItsLastSecond) {
    struct Case {
        std::int64_t tripsBefore;
        std::int64_t tripsAfter;
    };
    // A crafted save may count trips up to the largest value the checks accept; the homecoming after
    // that keeps the count, so the save still reads back.
    constexpr std::array cases{Case{0, 1},
                               Case{SaveArchiveChecks::counterLimit, SaveArchiveChecks::counterLimit}};
    // Runs the same homecoming twice: from 0 the count becomes 1, while from the limit it stays
    // where it is instead of going one past it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tripsBefore);
        const CityCatalog catalog = test::equatorCatalog();
        JourneyState journey = test::homeJourney(catalog, "near", "2025-03-06");
        journey.phase = Phase::staying;
        journey.currentCityId = "near";
        journey.tripCount = c.tripsBefore;
        // Six hours before the day starts: the last check of the day before was one second early.
        journey.phaseSince = at(2025, 3, 5, 18, 0);
        test::SyncCall sync{catalog, {}};

        sync(journey, usage("2025-03-07", 0), at(2025, 3, 7, 1, 0));

        EXPECT_EQ(journey.phase, Phase::home) << "home without passing through the returning phase";
        EXPECT_EQ(journey.phaseSince, at(2025, 3, 6, 23, 59, 59));
        EXPECT_EQ(journey.tripCount, c.tripsAfter);
        ASSERT_TRUE(journey.days.at("2025-03-06").returnedHome);
        EXPECT_EQ(journey.days.at("2025-03-06").returnedHome->returnedAt, at(2025, 3, 6, 23, 59, 59));
        EXPECT_EQ(journey.days.at("2025-03-06").returnedHome->cityId, "near");
        // Checks the whole journey, not just the count, since the homecoming also writes a day
        // record and changes the phase.
        EXPECT_TRUE(test::journeyStaysValid(journey));
    }
}

TEST(DayStep, AStayThatBeganTooLateIsNotCutShortByAnIdleDay) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "near", "2025-03-06");
    journey.phase = Phase::staying;
    journey.currentCityId = "near";
    // One second later than in the test above: six hours end at 00:00:01 on the 6th, after that
    // day has begun, so the idle rule does not apply to it.
    journey.phaseSince = at(2025, 3, 5, 18, 0, 1);
    test::SyncCall sync{catalog, {}};

    sync(journey, usage("2025-03-07", 0), at(2025, 3, 7, 1, 0));

    // Not home at the idle rule, but the day's checks start the way home, which waits for fuel.
    EXPECT_EQ(journey.phase, Phase::returning);
    // The phase is dated when the six hours ran out, 18:00:01 plus 6 h, and not when the check
    // that noticed it ran.
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 6, 0, 0, 1));
}

// Entries for one day replace each other and are not summed: the 5th counts 3,000, not 4,000. The
// 50,000 listed for the 6th is ignored because that day is today, whose usage comes from the
// separate argument.
TEST(DayStep, TheLaterOfTwoEntriesForADayWinsAndTodaysKeyComesOnlyFromToday) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    test::SyncCall sync{catalog, {}};

    sync(journey, usage("2025-03-06", 100), at(2025, 3, 6, 12, 0),
         {usage("2025-03-05", 1'000), usage("2025-03-05", 3'000), usage("2025-03-06", 50'000)});

    EXPECT_EQ(journey.days.at("2025-03-05").fuel, 3'000);
    EXPECT_EQ(journey.days.at("2025-03-06").fuel, 100);
    // 3,000 for the closed day plus 100 for today.
    EXPECT_EQ(journey.totalFuel, 3'100);
}

// A day's fuel, tokens and per-client counts each keep their highest reading, and only growth
// above that reading is spent. The second argument of the usage is the fuel and the last one the
// tokens, so the two are checked apart.
TEST(DayStep, UsageThatShrinksBetweenReadingsLowersNothing) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    test::SyncCall sync{catalog, {}};
    sync(journey, DayUsage("2025-03-05", 5'000, {{"claude", 3'000}, {"codex", 2'000}}, 8'000),
         at(2025, 3, 5, 10, 0));
    // Kept to show that neither the smaller reading nor the repeated one changes the fuel on the
    // leg.
    const std::int64_t legFuel = journey.legFuel;

    sync(journey, DayUsage("2025-03-05", 1'000, {{"claude", 1'000}, {"codex", -5}}, 2'000),
         at(2025, 3, 5, 10, 10));

    const DayRecord& record = journey.days.at("2025-03-05");
    EXPECT_EQ(record.fuel, 5'000);
    EXPECT_EQ(record.tokens, std::optional<std::int64_t>(8'000));
    EXPECT_EQ(record.byClient, (std::map<std::string, std::int64_t>{{"claude", 3'000}, {"codex", 2'000}}));
    EXPECT_EQ(journey.totalFuel, 5'000);
    EXPECT_EQ(journey.legFuel, legFuel);

    // The same reading again is a no-op for fuel and distance.
    sync(journey, DayUsage("2025-03-05", 5'000, {{"claude", 3'000}, {"codex", 2'000}}, 8'000),
         at(2025, 3, 5, 10, 15));
    // This would expose a stored amount that had been lowered: coming back from 1,000 to 5,000
    // would count 4,000 tokens a second time and give a total of 9,000.
    EXPECT_EQ(journey.legFuel, legFuel);
    EXPECT_EQ(journey.totalFuel, 5'000);
}

// Closes 2025-03-05 for a pet at home heading for a leg of `legCost`, with hourly weights in hours 9
// and 10; gives the moment it arrived (the phase start of its stay), if it did.
std::optional<Instant> arrivalAfterSpreading(std::int64_t newTokens, std::int64_t weight9,
                                             std::int64_t weight10, std::int64_t legCost) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    // Replaces the cost that came with the target, so the caller can place the arrival exactly at
    // or just beyond the first hour's share.
    journey.legCost = legCost;
    test::SyncCall sync{catalog, {}};
    const JourneyEngine::HourlyUsage hourly{
        {"2025-03-05", {hour("2025-03-05", 9, weight9), hour("2025-03-05", 10, weight10)}}};
    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 0, 5),
         {DayUsage("2025-03-05", newTokens, {}, newTokens)}, hourly);
    // Both phases mean that the leg was covered. An arrival at 10:30 ends its six-hour stay at
    // 16:30, so by the time the day is closed the pet may already be on its way home.
    if (journey.phase != Phase::staying && journey.phase != Phase::returning) {
        return std::nullopt;
    }
    // Read from the day record, because the start of the phase has moved on once the pet has
    // turned home.
    return journey.days.at("2025-03-05").arrivalTimes->front();
}

TEST(DayStep, HourlyUsageIsSpentAtTheEndsOfItsHours) {
    // The first hour's share pends at 10:00 and departs at 10:30; the second hour's share follows at
    // 11:00. A leg that the first share just covers is reached at 10:30, one token more at 11:00.
    struct Case {
        std::int64_t tokens;
        std::int64_t weight9;
        std::int64_t weight10;
        // What hour 9 receives: tokens × weight9 ÷ (weight9 + weight10), rounded down. It doubles
        // as the cost of the leg in the checks below.
        std::int64_t firstShare;
    };
    const std::array cases{
        Case{10, 1, 2, 3},  // 10 × 1 ÷ 3, truncated; the last slot takes the remaining 7
        Case{10'000'000, 1, 2, 3'333'333},
        // 9e16 tokens (near the most a stored day holds) × 3e18 needs 128 bits; the share is 6.75e16.
        Case{90'000'000'000'000'000, 3'000'000'000'000'000'000, 1'000'000'000'000'000'000,
             67'500'000'000'000'000},
    };
    // Each case probes both sides of the boundary. In the first one, a leg costing 3 is covered by
    // the share of 3 when the trip departs at 10:30; a leg costing 4 has to wait for the other 7
    // tokens at 11:00.
    for (const Case& c : cases) {
        EXPECT_EQ(arrivalAfterSpreading(c.tokens, c.weight9, c.weight10, c.firstShare),
                  at(2025, 3, 5, 10, 30))
            << c.tokens;
        EXPECT_EQ(arrivalAfterSpreading(c.tokens, c.weight9, c.weight10, c.firstShare + 1),
                  at(2025, 3, 5, 11, 0))
            << c.tokens;
    }
}

TEST(DayStep, UnusableHoursLeaveTheTokensAtOneMinuteBeforeTheDayEnds) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    test::SyncCall sync{catalog, {}};
    // Each of the five entries is unusable for its own reason: another date, hour 24, hour -1, no
    // tokens, and an input of 2 with an output of -3, which add up to -1. With no usable hour
    // left, the whole 4,000 falls back to 23:59:00.
    HourUsage otherDay = hour("2025-03-04", 9, 5);
    HourUsage late = hour("2025-03-05", 24, 5);
    HourUsage early = hour("2025-03-05", -1, 5);
    HourUsage empty = hour("2025-03-05", 9, 0);
    HourUsage negative = hour("2025-03-05", 10, 0);
    negative.tokens.output = -3;
    negative.tokens.input = 2;
    const JourneyEngine::HourlyUsage hourly{{"2025-03-05", {otherDay, late, early, empty, negative}}};

    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 0, 5), {usage("2025-03-05", 4'000)}, hourly);

    EXPECT_EQ(journey.phase, Phase::pending) << "not due before 00:29 of the 6th";
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 23, 59, 0));
    EXPECT_EQ(journey.legFuel, 4'000);
}

TEST(DayStep, TheLastHourOfTheDayEndsAtItsLastSecond) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    test::SyncCall sync{catalog, {}};
    const JourneyEngine::HourlyUsage hourly{{"2025-03-05", {hour("2025-03-05", 23, 5)}}};

    // This reading of zero leaves the pet at home and marks the day as observed at 08:00. Hour 23
    // ends after that, so it can still take the tokens when the day is closed.
    sync(journey, usage("2025-03-05", 0), at(2025, 3, 5, 8, 0));
    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 0, 5), {usage("2025-03-05", 4'000)}, hourly);

    EXPECT_EQ(journey.phase, Phase::pending);
    // Hour 23 would end at 00:00 of the 6th, which is already the next day. The moment is held
    // back by a second so that the tokens stay within the day they belong to.
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 23, 59, 59)) << "not midnight";
}

// Of the final 5,000 tokens 3,000 are already spent, so only the 2,000 new ones are spread, and
// only over hours that end after the last observation. Hour 9 ended at 10:00, before 10:15. If it
// still counted, 1,200 of them would be dated to a moment the journey has already passed.
TEST(DayStep, HoursAlreadyObservedAreNotSpreadAgain) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    test::SyncCall sync{catalog, {}};
    // 3,000 seen at 10:15; the day closes with 5,000 used in hours 9 and 14.
    sync(journey, usage("2025-03-05", 3'000), at(2025, 3, 5, 10, 15));
    ASSERT_EQ(journey.phaseSince, at(2025, 3, 5, 10, 15));
    const JourneyEngine::HourlyUsage hourly{
        {"2025-03-05", {hour("2025-03-05", 9, 3'000), hour("2025-03-05", 14, 2'000)}}};

    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 0, 5), {usage("2025-03-05", 5'000)}, hourly);

    // Only the 14:00 hour is after 10:15: all 2,000 new tokens land at 15:00 on the outbound leg.
    EXPECT_EQ(journey.phase, Phase::outbound);
    // The 3,000 that waited at home and the 2,000 of the afternoon are on the same leg; departing
    // at 10:45 does not reset the fuel.
    EXPECT_EQ(journey.legFuel, 5'000);
    // Closing the day moves the observation on to its 23:59:00 check, past the 10:15 reading.
    EXPECT_EQ(journey.days.at("2025-03-05").lastObservedAt, at(2025, 3, 5, 23, 59, 0));
}

// The day keeps the first and the last moment the pet moved and where it then stood, whose skies its
// road lines are told under; a scan that moves it nowhere changes neither.
TEST(DayStep, TheDayKeepsItsFirstAndLastMovesOnTheRoad) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    test::SyncCall sync{catalog, {}};

    sync(journey, usage("2025-03-05", 3'000), at(2025, 3, 5, 10, 15));
    EXPECT_FALSE(journey.days.at("2025-03-05").firstMove) << "waiting to depart, the pet has not moved";
    // The trip has pended since 10:15 and is due at 10:45, so this is the first scan that finds
    // the pet on the road. It becomes the day's first move.
    sync(journey, usage("2025-03-05", 5'000), at(2025, 3, 5, 12, 0));
    ASSERT_EQ(journey.phase, Phase::outbound);
    const Coordinate noon = journey.position();
    sync(journey, usage("2025-03-05", 8'000), at(2025, 3, 5, 16, 0));
    const Coordinate afternoon = journey.position();
    // Without two different places the checks below could not tell the first move from the last.
    ASSERT_NE(noon, afternoon);
    // The same 8,000 tokens again: nothing new to spend, so the last move has to stay at 16:00.
    sync(journey, usage("2025-03-05", 8'000), at(2025, 3, 5, 17, 0));

    const DayRecord& day = journey.days.at("2025-03-05");
    ASSERT_TRUE(day.firstMove && day.lastMove);
    EXPECT_EQ(day.firstMove->place, noon);
    EXPECT_EQ(day.firstMove->at, at(2025, 3, 5, 12, 0));
    EXPECT_EQ(day.lastMove->place, afternoon);
    EXPECT_EQ(day.lastMove->at, at(2025, 3, 5, 16, 0));
    // The road runs east along the equator.
    EXPECT_NEAR(day.lastMove->heading.value_or(-1), 90, 1);
    // The moves also have to survive being written to JSON and read back.
    const DayRecord stored = DayRecord::fromJson(Json(day), JsonPath());
    EXPECT_EQ(stored, day);
}

TEST(DayStep, AWaitingTripShowsItsScheduledVehicleOnTheWaitingDay) {
    const RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    const CityCatalog catalog = test::equatorCatalog(test::rosterOf({jet}));
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    JourneySegment flight =
        JourneySegment::make({0, 0}, catalog.city("far").coordinate(), JourneySegment::Mode::flight,
                             std::nullopt, std::nullopt, "PK1", "jet");
    journey.outboundSegments = std::vector<JourneySegment>{flight};
    journey.outboundMedianKm = 300;
    // Makes the flight the current leg. The list has to be in place first, because the segment is
    // chosen by its index in it.
    journey.selectOutboundSegment(0);
    journey.phase = Phase::pending;
    // 30 minutes from 23:50 is 00:20 on the 6th, later than both the end of the 5th and the
    // current moment of 00:05. The pet is therefore still waiting when the day is closed, and the
    // record has to take the vehicle from the planned leg.
    journey.phaseSince = at(2025, 3, 5, 23, 50);
    test::SyncCall sync{catalog, {}};

    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 0, 5), {usage("2025-03-05", 1'000)});

    const DayRecord& record = journey.days.at("2025-03-05");
    EXPECT_EQ(record.scheduledRideVehicleId, std::optional<std::string>("jet"));
    EXPECT_EQ(record.hadFlight, std::optional<bool>(true));
    EXPECT_TRUE(record.rideTexts);
    EXPECT_EQ(journey.rideBook.at("jet").rideCount, 1)
        << "the day had a useful day, so the flight is boarded";
}

TEST(DayStep, EveryClosedDayRecordsTheLegOfItsEnd) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-04");
    test::SyncCall sync{catalog, {}};
    // This call closes the 4th, which had no tokens and ends at home, and then starts the trip on
    // the 5th. The amount is half of what the leg to "far" costs.
    sync(journey, usage("2025-03-05", 250'000'000), at(2025, 3, 5, 10, 0));
    ASSERT_EQ(journey.phase, Phase::pending);

    sync(journey, usage("2025-03-07", 0), at(2025, 3, 7, 0, 5), {usage("2025-03-05", 250'000'000)});

    const DayRecord& home = journey.days.at("2025-03-04");
    EXPECT_FALSE(home.transitLegProgress) << "at home";
    EXPECT_FALSE(home.terrain);
    // The 5th ends halfway along the leg. The 6th has no tokens, so the pet stands still and the
    // record shows the same progress of 0.5.
    for (const char* day : {"2025-03-05", "2025-03-06"}) {
        const DayRecord& travel = journey.days.at(day);
        ASSERT_TRUE(travel.transitLegProgress) << day;
        EXPECT_NEAR(*travel.transitLegProgress, 0.5, 1e-6) << day;
        EXPECT_EQ(travel.terrain, journey.legTerrain) << day;
    }
    ASSERT_EQ(journey.letters.size(), 1u) << "idle days write nothing, a day with tokens a daily letter";
    EXPECT_EQ(journey.letters.front().date, "2025-03-05");
}

TEST(DayStep, ADayKeyThatDoesNotParseStopsTheStepAndKeepsTheJourney) {
    const CityCatalog catalog = test::equatorCatalog();
    test::SyncCall sync{catalog, {}};
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    journey.openDate = "2025-02-30";
    const JourneyState before = journey;
    try {
        sync(journey, usage("2025-03-07", 500), at(2025, 3, 7, 12, 0));
        FAIL() << "an open day that names no day must not be stepped";
    } catch (const JourneyEngine::JourneyError& error) {
        EXPECT_EQ(error.kind(), JourneyEngine::JourneyError::Kind::invalidDayKey);
        EXPECT_STREQ(error.what(), "The journey's open day \"2025-02-30\" is not a valid day key.");
    }
    // The key is rejected before anything is written, so the journey needs no repair.
    EXPECT_EQ(journey, before);

    // With a valid open day again, the next error can only come from today's key.
    journey.openDate = "2025-03-05";
    EXPECT_THROW(sync(journey, usage("tomorrow", 500), at(2025, 3, 7, 12, 0)), JourneyEngine::JourneyError);
    EXPECT_EQ(journey.openDate, "2025-03-05");
}

TEST(DayStep, AnOverflowMidwayLeavesTheJourneyAsItWas) {
    const CityCatalog catalog = test::equatorCatalog();
    test::SyncCall sync{catalog, {}};
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    journey.phase = Phase::pending;
    // Departure would be due at 00:20 on the 7th, ten minutes after the current moment, so the
    // fuel stays on the waiting leg throughout the step.
    journey.phaseSince = at(2025, 3, 6, 23, 50);
    // Ten below the maximum: the 100 tokens of the 6th no longer fit, while today's 5 alone would.
    // The failure therefore comes after the 5th has been closed.
    journey.legFuel = std::numeric_limits<std::int64_t>::max() - 10;
    // The step keeps the growing lists in place and cuts them back on a failure: they come back whole.
    journey.route = {"far", "far"};
    journey.stamps.push_back(Stamp{"EQ", "far", "2025-03-01"});
    // A crew whose card falls due on the day closed before the failure: the step writes to its
    // ticket, and the ticket comes back whole, its vehicle and picture included.
    RideTicket ticket;
    ticket.vehicle = test::validVehicle("van");
    ticket.sprite = test::vehicleSprite();
    ticket.firstDate = "2025-02-01";
    ticket.rideCount = 3;
    ticket.friendSince = "2025-02-03";
    ticket.nextPostcardDate = "2025-03-06";
    journey.rideBook["van"] = ticket;
    // Copied only after the lists and the ticket are filled, so the final comparison covers them
    // too.
    const JourneyState before = journey;

    try {
        sync(journey, usage("2025-03-07", 5), at(2025, 3, 7, 0, 10), {usage("2025-03-06", 100)});
        FAIL() << "the buffered fuel cannot grow past the 64-bit range";
    } catch (const JourneyEngine::JourneyError& error) {
        EXPECT_EQ(error.kind(), JourneyEngine::JourneyError::Kind::overflow);
    }
    EXPECT_EQ(journey, before) << "a day was closed before the failure; none of it stays";
}

TEST(DayStep, AFailedStepForgetsWhatItCountedOverTheLettersItCutAway) {
    const CityCatalog catalog = test::equatorCatalog();
    test::SyncCall sync{catalog, {}};
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    // Two quiet days with the window opened each write a postcard; today's tokens then cannot start
    // another trip.
    journey.days["2025-03-05"].mainWindowOpened = true;
    journey.days["2025-03-06"].mainWindowOpened = true;
    // No further trip can be counted from here. The failure comes only with today's tokens, after
    // the two closed days have added their letters.
    journey.tripCount = std::numeric_limits<std::int64_t>::max();
    const std::int64_t next = journey.nextLetterID();
    const std::size_t letters = journey.letters.size();
    EXPECT_THROW(sync(journey, usage("2025-03-07", 500), at(2025, 3, 7, 12, 0)), JourneyEngine::JourneyError);
    // Has to hold before the next part: the new letter must land in the very place where the first
    // postcard stood.
    ASSERT_EQ(journey.letters.size(), letters);

    // A letter that takes the first postcard's place and id but does not count leaves the next id
    // where it was: the count the step kept of its postcards went with them.
    Letter memory;
    memory.id = next;
    memory.kind = Letter::Kind::memory;
    journey.letters.push_back(memory);
    EXPECT_EQ(journey.nextLetterID(), next);
}

TEST(DayStep, OutlandishUsageNumbersNeitherStopTheStepNorLowerAnything) {
    const CityCatalog catalog = test::equatorCatalog();
    test::SyncCall sync{catalog, {}};
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    // Ten below the limit, so the 4,000 tokens of the closed day would overshoot it. Unlike the
    // fuel on a leg, the total stops there without an error.
    journey.totalFuel = DayUsage::totalFuelLimit - 10;
    // Input and output are both at the maximum, so a plain 64-bit sum would overflow; the entry
    // for hour 10 does the same at the lower end.
    HourUsage huge = hour("2025-03-05", 9, std::numeric_limits<std::int64_t>::max());
    huge.tokens.output = std::numeric_limits<std::int64_t>::max();
    HourUsage negative = hour("2025-03-05", 10, std::numeric_limits<std::int64_t>::min());
    negative.tokens.output = -1;
    const JourneyEngine::HourlyUsage hourly{{"2025-03-05", {huge, negative, hour("2025-03-05", 11, 5)}}};

    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 0, 5),
         {DayUsage("2025-03-05", 4'000, {{"claude", 4'000}}, 4'000)}, hourly);

    EXPECT_EQ(journey.totalFuel, DayUsage::totalFuelLimit) << "the total stops at the limit";
    EXPECT_EQ(journey.openDate, "2025-03-06");
    EXPECT_EQ(journey.phase, Phase::outbound);
    // The tokens pend at 10:00, the end of hour 9, and the trip departs 30 minutes later.
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 10, 30)) << "the huge hour weighs all the tokens to 10:00";

    // Negative extremes for today must neither throw nor take anything away; the day's tokens
    // remain 0.
    sync(journey,
         DayUsage("2025-03-06", std::numeric_limits<std::int64_t>::min(), {{"claude", -1}},
                  std::numeric_limits<std::int64_t>::min()),
         at(2025, 3, 6, 0, 10));
    EXPECT_EQ(journey.days.at("2025-03-06").tokens, std::optional<std::int64_t>(0));
}

TEST(DayStep, AbsurdReportedCountsStayWithinWhatTheSaveArchiveAccepts) {
    // Counts up to the 64-bit limit, from several clients, on two closed days and today, twice. The
    // usage report refuses such days; the day step keeps whatever reaches it within the limits all the same.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Every day gets 120 clients with three counts at the maximum each, so sums within a row,
    // across the rows and across the days would all leave the 64-bit range if simply added.
    std::vector<DayUsage> days;
    for (const char* date : {"2025-03-05", "2025-03-06", "2025-03-07"}) {
        DayDetail detail{date, {}, 0};
        for (int client = 0; client < 120; ++client)
            detail.rows.push_back({"tool" + std::to_string(client), std::string(RazizuziGraph::unknownModel),
                                   UsageTotals{.input = max, .output = max, .cacheRead = max}});
        days.push_back(detail.usage());
    }

    const CityCatalog catalog = test::equatorCatalog();
    test::SyncCall sync{catalog, {}};
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-05");
    journey.startDate = "2025-03-05";
    // The second round repeats the same readings an hour later, when the first two days are
    // already closed. It must not push any amount further.
    for (int round = 0; round < 2; ++round)
        sync(journey, days[2], at(2025, 3, 7, 12 + round), {days[0], days[1]});

    for (const auto& [day, record] : journey.days) {
        EXPECT_TRUE(SaveArchiveChecks::validRecord(record)) << day;
        // Exactly the limit, not merely below it: the sums stop at the highest amount instead of
        // wrapping around to a small or negative one.
        EXPECT_EQ(record.fuel, DayUsage::amountLimit) << day;
        EXPECT_EQ(record.tokens, DayUsage::amountLimit) << day;
    }
    EXPECT_LE(journey.totalFuel, DayUsage::totalFuelLimit);
    // The single records can pass while the journey as a whole does not, so the complete check
    // runs as well.
    EXPECT_TRUE(SaveArchiveChecks::journeyAndLettersPass(journey, SaveArchiveChecks::DayReader()));
}

TEST(DayStep, ADayWithTokensDrawsItsRoadClueOnce) {
    RoadClueContent clues;
    for (int i = 0; i < 30; ++i) {
        clues.clues.push_back(RoadClue{"c" + std::to_string(i), {{"en", "a sign"}, {"zh-Hans", "路标"}}});
    }
    const CityCatalog equator = test::equatorCatalog();
    // A built catalog is not changed in place: its modules are copied, given the clues, and built
    // again with the same cities.
    CityCatalog::Modules modules = equator.storage().modules;
    modules.roadClues = clues;
    CityContent cities;
    cities.cities = equator.all();
    const CityCatalog catalog = CityCatalog::build(std::move(cities), std::move(modules));
    JourneyState journey = test::homeJourney(catalog, "far", "2025-03-04");
    // One day after the journey opens, so that the call closes one day with tokens before the
    // first eligible day and one on it.
    journey.roadCluesEligibleFrom = "2025-03-05";
    test::SyncCall sync{catalog, {}};

    sync(journey, usage("2025-03-06", 0), at(2025, 3, 6, 8, 0),
         {usage("2025-03-04", 10), usage("2025-03-05", 10)});

    EXPECT_FALSE(journey.days.at("2025-03-04").roadClueDecision) << "before the first eligible day";
    // The draw depends on the journey's seed and the day, so calling it again here gives the clue
    // the step must have stored.
    EXPECT_EQ(journey.days.at("2025-03-05").roadClueDecision,
              clues.draw(journey.seed, *DayKey::parse("2025-03-05", test::utc()), test::utc()));
    EXPECT_FALSE(journey.days.at("2025-03-06").roadClueDecision) << "no tokens today yet";
}

TEST(DayStep, BackfillOnlyFillsMissingTokens) {
    JourneyState journey;
    // Indexing creates the record, so this day exists without a token count, unlike the 3rd, which
    // has no record at all.
    journey.days["2025-03-01"].tokens = std::nullopt;
    journey.days["2025-03-02"].tokens = 7;

    JourneyEngine::backfillTokens(journey,
                                  {DayUsage("2025-03-01", 5, {}, 50), DayUsage("2025-03-02", 5, {}, 60),
                                   DayUsage("2025-03-03", 5, {}, 70)});

    // The value comes from the last argument, the tokens, and not from the fuel of 5.
    EXPECT_EQ(journey.days.at("2025-03-01").tokens, std::optional<std::int64_t>(50));
    EXPECT_EQ(journey.days.at("2025-03-02").tokens, std::optional<std::int64_t>(7));
    // Backfilling completes existing records and never adds a day.
    EXPECT_FALSE(journey.days.contains("2025-03-03"));
}

TEST(DayStep, TheDayEndsAtItsLastSecondAlsoAcrossAClockChange) {
    const Calendar berlin = Calendar::gregorian("Europe/Berlin");
    // 30 March 2025 has 23 hours in Berlin.
    EXPECT_EQ(DayKey::end("2025-03-30", berlin), berlin.date(2025, 3, 30, 23, 59, 59));
    // 82,799 seconds. Adding 86,399 to the start instead would land at 00:59:59 on the 31st,
    // because an hour of the 30th is skipped.
    EXPECT_EQ(DayKey::end("2025-03-30", berlin)->since(*DayKey::date("2025-03-30", berlin)), 23 * 3600 - 1);
    // There is no month 13, so the result is empty and not a neighbouring day.
    EXPECT_FALSE(DayKey::end("2025-13-01", berlin));
}

TEST(DayStep, ADayWhoseMidnightWasSkippedEndsBeforeTheNextDay) {
    // Clocks in Sao Paulo went from 00:00 straight to 01:00 on 4 November 2018.
    const Calendar saoPaulo = Calendar::gregorian("America/Sao_Paulo");
    EXPECT_EQ(DayKey::end("2018-11-04", saoPaulo), saoPaulo.date(2018, 11, 4, 23, 59, 59));
    // The day starts at 01:00 here, so its last second is 22:59:59 after its start.
    EXPECT_EQ(DayKey::end("2018-11-04", saoPaulo)->since(*DayKey::date("2018-11-04", saoPaulo)),
              23 * 3600 - 1);

    // The closed day's tokens are spent at 23:59:00 of that day, not an hour into the next one.
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "near", "2018-11-04");
    // Called directly because the helper always passes the UTC calendar, while this test depends
    // on local days.
    JourneyEngine::sync(journey, {.today = usage("2018-11-05", 0),
                                  .finalized = {usage("2018-11-04", 2'000)},
                                  .hourly = {},
                                  .now = *saoPaulo.date(2018, 11, 5, 0, 10, 0),
                                  .calendar = saoPaulo,
                                  .catalog = catalog,
                                  .wishTags = {},
                                  .wishTarget = std::nullopt,
                                  .revisitCities = {},
                                  .deliveryTime = DeliveryTime::standard});
    EXPECT_EQ(journey.phase, Phase::pending);
    EXPECT_EQ(journey.phaseSince, saoPaulo.date(2018, 11, 4, 23, 59, 0));
    // The trip is numbered on the day its tokens came in, although the pet still waits to depart.
    // Tokens that slipped past midnight would have put the number on the 5th.
    EXPECT_EQ(journey.days.at("2018-11-04").tripNumber, std::optional<std::int64_t>(1));
    EXPECT_FALSE(journey.days.at("2018-11-05").tripNumber) << "the next day had no tokens";
}

}  // namespace
}  // namespace roam
