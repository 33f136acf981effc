/*
 * Drives journeys through the token-fuelled cycle of home, pending, outbound, staying and
 * returning, and checks the phases, dates, leg fuel, travel fund and distance that result. Some
 * tests feed usage readings through test::SyncCall; others set a phase by hand and call checkTime,
 * advance, saveFund or departNow directly. The state lives in the JourneyState a test hands from
 * call to call, so the order of the calls and their rising times matter. Two rates are in play:
 * 100,000 tokens pay for one kilometre of a leg, while 1,000,000 tokens add one kilometre to
 * totalKm.
 */
#include "RoamCore/Engines/Journey/TravelFuel.hpp"

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Engines/Journey/OutboundTravel.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"

namespace roam {
namespace {

using Phase = JourneyState::Phase;
using JourneyEngine::TokenSource;
using test::at;
using test::usage;

// Must stay the same date as the at(2025, 3, 5, ...) moments below. It also serves as the
// exclusive upper bound when the median of earlier days is taken, so tokens of this day do not
// raise their own cap.
constexpr const char* kDay = "2025-03-05";

TEST(TravelFuel, TokensAtHomeStartATripThatDepartsThirtyMinutesLater) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far");
    test::SyncCall sync{catalog, {}};

    sync(journey, usage(kDay, 0), at(2025, 3, 5, 9, 0));
    EXPECT_EQ(journey.phase, Phase::home) << "no tokens, no trip";

    sync(journey, usage(kDay, 400'000), at(2025, 3, 5, 10, 0));
    EXPECT_EQ(journey.phase, Phase::pending);
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 10, 0));
    EXPECT_EQ(journey.legFuel, 400'000);

    // Readings are totals for the day, not increments: 700,000 after 400,000 brings 300,000 new
    // tokens. The second reading leaves the departure timer as it was, still counted from 10:00.
    sync(journey, usage(kDay, 700'000), at(2025, 3, 5, 10, 20));
    EXPECT_EQ(journey.phase, Phase::pending);
    EXPECT_EQ(journey.legFuel, 700'000) << "tokens while waiting are buffered";

    // The total is unchanged, so this call brings no tokens and only the timer can move the
    // journey.
    sync(journey, usage(kDay, 700'000), at(2025, 3, 5, 10, 45));
    EXPECT_EQ(journey.phase, Phase::outbound);
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 10, 30)) << "dated at the due moment, not at the check";
    EXPECT_EQ(journey.legFuel, 700'000) << "everything buffered is spent at the departure";
}

TEST(TravelFuel, ATimerDueBeforeANewReadingFiresBeforeItsTokensAreApplied) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far");
    test::SyncCall sync{catalog, {}};
    sync(journey, usage(kDay, 400'000), at(2025, 3, 5, 10, 0));

    // The timer fell due at 10:30, before this reading. Applying the 600,000 new tokens first
    // would buffer them for a departure that had already passed.
    sync(journey, usage(kDay, 1'000'000), at(2025, 3, 5, 11, 0));

    EXPECT_EQ(journey.phase, Phase::outbound);
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 10, 30));
    EXPECT_EQ(journey.legFuel, 1'000'000) << "the buffered 400,000 at 10:30, then the new 600,000 on the leg";
    // The whole 1,000,000 counts as distance, at 1,000,000 tokens per kilometre, whether it was
    // buffered or spent on the leg.
    EXPECT_NEAR(journey.totalKm, 1.0, 1e-9);
}

TEST(TravelFuel, ALateCheckDepartsArrivesAndTurnsHomeAtTheDueMoments) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "near");
    test::SyncCall sync{catalog, {}};
    sync(journey, usage(kDay, 20'000'000), at(2025, 3, 5, 9, 0));
    ASSERT_EQ(journey.phase, Phase::pending);

    // Nothing runs between 09:00 and 20:00; the one check at 20:00 catches up in order.
    sync(journey, usage(kDay, 20'000'000), at(2025, 3, 5, 20, 0));

    // One call passes three due moments: the departure at 09:30, the arrival in the same instant
    // because the buffered tokens cover the leg, and the turn home at 09:30 plus six hours. Dating
    // any of them by the 20:00 check would lengthen the stay and shift all that follows.
    EXPECT_EQ(journey.phase, Phase::returning);
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 15, 30)) << "arrived 09:30, turned home six hours later";
    const DayRecord& record = journey.days.at(kDay);
    EXPECT_EQ(record.arrivals, std::vector<std::string>{"near"});
    ASSERT_TRUE(record.arrivalTimes);
    EXPECT_EQ(record.arrivalTimes->front(), at(2025, 3, 5, 9, 30));
    EXPECT_EQ(journey.targetCityId, "home");
}

TEST(TravelFuel, AStayTurnsHomeExactlySixHoursAfterTheArrival) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::homeJourney(catalog, "near");
    journey.phase = Phase::staying;
    journey.phaseSince = at(2025, 3, 5, 12, 0);
    journey.currentCityId = "near";

    // One second short of six hours must leave the stay alone; the next call shows that the limit
    // itself already counts as due.
    JourneyEngine::checkTime(journey, at(2025, 3, 5, 17, 59, 59), context.surroundings());
    EXPECT_EQ(journey.phase, Phase::staying);

    JourneyEngine::checkTime(journey, at(2025, 3, 5, 18, 0, 0), context.surroundings());
    EXPECT_EQ(journey.phase, Phase::returning);
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 18, 0, 0));
    EXPECT_EQ(journey.legFrom(), catalog.city("near").coordinate());
    EXPECT_EQ(journey.legTo(), journey.homeCoordinate);
    // Home lies at {0, 0}, so this is the straight way back at 100,000 tokens per kilometre. The
    // cast drops the fraction, and the expected value has to truncate in the same way to match.
    EXPECT_EQ(journey.legCost,
              static_cast<std::int64_t>(catalog.city("near").coordinate().distanceKm({0, 0}) * 100'000));
    EXPECT_FALSE(journey.targetCountryCode);
}

TEST(TravelFuel, AShortWayHomeCostsAtLeastOneKilometre) {
    const CityCatalog catalog =
        test::journeyCatalog({test::onEquator("home", 0), test::onEquator("corner", 0.5)});
    test::StepContext context(catalog);
    JourneyState journey = test::homeJourney(catalog, "corner");
    journey.phase = Phase::staying;
    journey.phaseSince = at(2025, 3, 5, 0, 0);
    journey.currentCityId = "corner";

    JourneyEngine::checkTime(journey, at(2025, 3, 5, 6, 0), context.surroundings());

    EXPECT_EQ(journey.phase, Phase::returning);
    EXPECT_EQ(journey.legCost, 100'000) << "0.5 km would be 50,000";
}

TEST(TravelFuel, TheFundCapIsTheUpperMedianOfTheRecentDaysWithTokens) {
    struct Case {
        std::vector<std::pair<std::string, std::int64_t>> days;
        std::optional<std::string> before;
        std::size_t limit;
        std::int64_t cap;
    };
    // The upper median is the element at index size / 2 of the sorted values: 1, 5, 9 gives 5, and
    // 1, 2, 3, 4 gives 3, not 2.5. The bound is exclusive, so a day equal to it is left out;
    // without a bound the limit alone picks the days. No days at all give 0.
    const std::array cases{
        Case{{{"2025-03-01", 5}, {"2025-03-02", 1}, {"2025-03-03", 9}}, "2025-03-05", 14, 5},
        Case{{{"2025-03-01", 1}, {"2025-03-02", 2}, {"2025-03-03", 3}, {"2025-03-04", 4}},
             "2025-03-05",
             14,
             3},
        Case{{{"2025-03-01", 7}, {"2025-03-04", 0}, {"2025-03-05", 99}},
             "2025-03-05",
             14,
             7},  // 0 and later days out
        Case{{{"2025-03-01", 1}, {"2025-03-02", 100}, {"2025-03-03", 200}},
             std::nullopt,
             2,
             200},  // latest two
        Case{{}, "2025-03-05", 14, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JourneyEngine::recentDailyTokens(c.days, c.before, c.limit), c.cap);
        // The same days go through the overload that reads a journey's records, so the two sources
        // cannot drift apart.
        JourneyState journey;
        for (const auto& [day, tokens] : c.days) {
            journey.days[day].tokens = tokens;
        }
        EXPECT_EQ(JourneyEngine::recentDailyTokens(journey, c.before, c.limit), c.cap)
            << "the day records agree";
    }
}

TEST(TravelFuel, TheRecentDaysAreTheLatestFourteen) {
    JourneyState journey;
    // Fifteen days: 1,000 on the oldest, then 1 … 14; the oldest falls out of the window.
    test::addHistory(journey, {1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, kDay);
    EXPECT_EQ(JourneyEngine::recentDailyTokens(journey, std::string(kDay), 14), 8);
}

TEST(TravelFuel, TheFundKeepsUpToTheCapAndTheRestIsDistance) {
    JourneyState journey;
    test::addHistory(journey, {100, 100, 100}, kDay);

    // With a cap of 100, the fund takes 100 of the 250 tokens and the other 150 become 150 /
    // 1,000,000 = 0.00015 km.
    JourneyEngine::saveFund(journey, 250, kDay);
    EXPECT_EQ(journey.travelFund, 100);
    EXPECT_DOUBLE_EQ(journey.totalKm, 0.00015);

    // A lowered cap moves the difference into distance on the next call, even without tokens.
    journey.days.clear();
    test::addHistory(journey, {40, 40, 40}, kDay);
    JourneyEngine::saveFund(journey, 0, kDay);
    EXPECT_EQ(journey.travelFund, 40);
    EXPECT_DOUBLE_EQ(journey.totalKm, 0.00021);
}

TEST(TravelFuel, AtHomeZeroTokensOnlyTrimTheFund) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::homeJourney(catalog);
    // The fund starts above the median of 200, so the trim to the cap is visible although no token
    // arrives.
    journey.travelFund = 500;
    test::addHistory(journey, {200, 200, 200}, kDay);

    JourneyEngine::advance(journey, 0, at(2025, 3, 5, 12, 0), context.surroundings(), TokenSource::usage);

    EXPECT_EQ(journey.phase, Phase::home);
    EXPECT_EQ(journey.travelFund, 200);
    EXPECT_FALSE(journey.days.contains(kDay)) << "no tokens, no trip number";
}

TEST(TravelFuel, ASurplusOnTheWayHomeStartsTheNextTrip) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::homeJourney(catalog, "near");
    journey.phase = Phase::staying;
    journey.phaseSince = at(2025, 3, 5, 0, 0);
    journey.currentCityId = "near";
    JourneyEngine::checkTime(journey, at(2025, 3, 5, 6, 0), context.surroundings());
    ASSERT_EQ(journey.phase, Phase::returning);
    // Read only after checkTime has started the return, since that step sets the cost of the way
    // home.
    const std::int64_t wayHome = journey.legCost;

    // The first part of these tokens pays off the leg exactly, and the 5,000 left over are
    // buffered for a new trip in the same call. The homecoming and the new pending phase therefore
    // share the moment 08:00.
    JourneyEngine::advance(journey, wayHome + 5'000, at(2025, 3, 5, 8, 0), context.surroundings(),
                           TokenSource::usage);

    EXPECT_EQ(journey.phase, Phase::pending);
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 8, 0));
    EXPECT_EQ(journey.legFuel, 5'000);
    EXPECT_EQ(journey.tripCount, 1);
    ASSERT_TRUE(journey.homecoming);
    EXPECT_EQ(journey.homecoming->cityId, "near");
    EXPECT_EQ(journey.homecoming->returnedAt, at(2025, 3, 5, 8, 0));
}

TEST(TravelFuel, TheTravelFundPaysTheWayHomeTheMomentTheReturnStarts) {
    const CityCatalog catalog =
        test::journeyCatalog({test::onEquator("home", 0), test::onEquator("two", 2.0000001)});
    test::StepContext context(catalog);
    JourneyState journey = test::homeJourney(catalog, "two");
    // A median of 400,000 keeps the cap above the fund of 300,000, so the whole fund is there to
    // pay for the return.
    test::addHistory(journey, {400'000, 400'000, 400'000}, kDay);
    journey.phase = Phase::staying;
    journey.phaseSince = at(2025, 3, 5, 3, 0);
    journey.currentCityId = "two";
    journey.travelFund = 300'000;

    JourneyEngine::checkTime(journey, at(2025, 3, 5, 9, 0), context.surroundings());

    EXPECT_EQ(journey.phase, Phase::home);
    // The stay ends at 03:00 plus six hours, and since the fund covers the leg, the journey is
    // home at that same moment without new tokens.
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 9, 0));
    EXPECT_EQ(journey.travelFund, 100'000) << "the 2 km way home cost 200,000";
}

TEST(TravelFuel, DepartingWhenNotPendingChangesNothing) {
    const CityCatalog catalog = test::equatorCatalog();
    for (const Phase phase : {Phase::home, Phase::outbound, Phase::staying, Phase::returning}) {
        JourneyState journey = test::homeJourney(catalog);
        journey.phase = phase;
        // A leftover amount that would show if the call spent or reset it; comparing the whole
        // state also catches changes to other fields.
        journey.legFuel = 12;
        const JourneyState before = journey;
        JourneyEngine::departNow(journey, at(2025, 3, 5, 12, 0), test::utc(), catalog, {}, std::nullopt, {});
        EXPECT_EQ(journey, before);
    }
}

TEST(TravelFuel, DepartingClearsTheHomecomingAndTheWishRedraw) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far");
    journey.phase = Phase::pending;
    journey.phaseSince = at(2025, 3, 5, 10, 0);
    journey.legFuel = 3'000;
    journey.homecoming = Homecoming{1, "mid", at(2025, 3, 4, 0, 0), 50, 20, std::nullopt, {}};
    journey.homecomingRevisitCities = std::vector<std::string>{"mid"};
    journey.didRedrawForWish = true;
    // An empty map rather than an unset optional, so that the departure has a place to record its
    // trip.
    journey.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{};

    JourneyEngine::departNow(journey, at(2025, 3, 5, 10, 5), test::utc(), catalog, {}, std::nullopt, {});

    EXPECT_EQ(journey.phase, Phase::outbound);
    // departNow does not wait for the timer: the trip is dated 10:05, the moment passed in,
    // although thirty minutes would end at 10:30.
    EXPECT_EQ(journey.phaseSince, at(2025, 3, 5, 10, 5));
    EXPECT_EQ(journey.legFuel, 3'000);
    EXPECT_FALSE(journey.homecoming);
    EXPECT_FALSE(journey.homecomingRevisitCities);
    EXPECT_FALSE(journey.didRedrawForWish);
    ASSERT_TRUE(journey.remoteContentByTrip);
    EXPECT_EQ(journey.remoteContentByTrip->at(1), (TripContentSnapshot{"far", std::nullopt}));
}

TEST(TravelFuel, TheHistoryMedianOfANewJourneyComesFromUsageBeforeTheDay) {
    const std::vector<DayUsage> usages{usage("2025-03-01", 5'000'000), usage("2025-03-02", 9'000'000),
                                       usage("2025-03-06", 1'000'000'000)};
    // The day of 6 March lies after the bound. Of 5,000,000 and 9,000,000 the upper one is the
    // median, which is 9.0 km at 1,000,000 tokens per kilometre.
    EXPECT_EQ(JourneyEngine::recentDailyKm(usages, kDay), std::optional<double>(9.0));
    // The bound leaves out its own day, so nothing remains. Here that gives no value, unlike
    // recentDailyTokens, which returns 0.
    EXPECT_EQ(JourneyEngine::recentDailyKm(usages, "2025-03-01"), std::nullopt);
}

TEST(TravelFuel, AShortTripIsReportedOnlyOnItsArrivalDay) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 0.5}, JourneySegment::Mode::walk)}, "far", 100);

    JourneyEngine::advance(journey, 10'000'000, at(2025, 3, 5, 12, 0), context.surroundings(),
                           TokenSource::usage);
    // The first step falls short of the arrival, so a short trip stays silent until the next day's
    // step completes it.
    EXPECT_TRUE(context.observations.empty());
    JourneyEngine::advance(journey, 60'000'000, at(2025, 3, 6, 12, 0), context.surroundings(),
                           TokenSource::usage);
    ASSERT_EQ(journey.phase, Phase::staying);
    // A single report, dated by the arrival, carries the count of 2 for the two days on which
    // tokens moved the trip.
    EXPECT_EQ(context.observations,
              (std::vector<OutboundObservation>{{"2025-03-06", false, std::optional<std::int64_t>(2)}}));
}

TEST(TravelFuel, ALongTripReportsEveryStepAndADepartureFirstNamesItsBoardingDay) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 10}, JourneySegment::Mode::walk)}, "far", 100);
    journey.phase = Phase::pending;
    // Ten minutes before midnight, so the departure falls due at 00:20 on the next day and the
    // trip touches two dates.
    journey.phaseSince = at(2025, 3, 4, 23, 50);
    journey.legFuel = 5'000;
    journey.outboundUsefulDays = 1;
    journey.outboundLastUsefulDay = "2025-03-04";

    JourneyEngine::checkTime(journey, at(2025, 3, 5, 8, 0), context.surroundings());
    ASSERT_EQ(journey.phase, Phase::outbound);
    // The order matters: the boarding day, 4 March, is reported before the day of the departure
    // itself.
    EXPECT_EQ(context.observations, (std::vector<OutboundObservation>{{"2025-03-04", true, std::nullopt},
                                                                      {"2025-03-05", true, std::nullopt}}));
    // Emptied so that the next comparison sees the report of the following step alone.
    context.observations.clear();
    JourneyEngine::advance(journey, 1'000, at(2025, 3, 5, 9, 0), context.surroundings(), TokenSource::usage);
    EXPECT_EQ(context.observations, (std::vector<OutboundObservation>{{"2025-03-05", true, std::nullopt}}));
    // The count began at 1 for 4 March, and 5 March adds one, although that day was reported
    // twice.
    EXPECT_EQ(journey.outboundUsefulDays, 2);
}

}  // namespace
}  // namespace roam
