/*
 * Drives the travel part of JourneyEngine on hand-built journeys and checks the fuel, fund,
 * kilometres and day records left behind. On foot a million tokens make one kilometre; a bus
 * doubles that, a train multiplies it by six and the way home by ten. Flights and liners take days
 * instead of tokens: a useful day boards them, later ones complete them, and tokens arriving
 * meanwhile wait in the travel fund for the next segment. Calls that move the pet return the
 * tokens left over when the road is finished, and nothing while some remains, so an empty result
 * means still travelling.
 */
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

using Kind = LetterRouteStamp::Kind;
using Mode = JourneySegment::Mode;
using Phase = JourneyState::Phase;
using test::at;

// Useful-day call of the itinerary on `day` at noon.
std::optional<std::int64_t> step(JourneyState& journey, const test::StepContext& context, std::int64_t tokens,
                                 const std::string& day, bool newUsefulDay = true, bool first = true) {
    // The same key serves as both day arguments, and noon keeps the instant well inside that day.
    // Both optionals are dereferenced, so day must be a valid key.
    const Instant noon = *test::utc().atTime(*DayKey::date(day, test::utc()), 12, 0, 0);
    return JourneyEngine::advanceItinerary(journey, tokens, noon, day, day, newUsefulDay, first,
                                           context.surroundings());
}

// Boarding day does not count towards the crossing: the 5th boards with 2 days to go, the 7th
// leaves 1 and the 8th completes it. The 6th is passed as no new useful day and changes only the
// fund.
TEST(OutboundTravel, ALinerTakesTwoLaterUsefulDaysAndTheTokensAboardGoIntoTheFund) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 3}, Mode::liner), test::segment({0, 3}, {0, 4}, Mode::walk)});
    test::addHistory(journey, {1'000'000, 1'000'000, 1'000'000}, "2025-03-05");

    EXPECT_FALSE(step(journey, context, 1'000, "2025-03-05"));
    EXPECT_EQ(journey.boardedOn, at(2025, 3, 5, 12, 0));
    EXPECT_EQ(journey.boardedDay, std::optional<std::string>("2025-03-05"));
    EXPECT_EQ(journey.scheduledDaysRemaining, 2);
    EXPECT_EQ(journey.travelFund, 1'000);

    EXPECT_FALSE(step(journey, context, 1'000, "2025-03-05", false))
        << "a second look the same day counts nothing";
    EXPECT_FALSE(step(journey, context, 1'000, "2025-03-06", false)) << "nor does a day without a useful day";
    EXPECT_EQ(journey.scheduledDaysRemaining, 2);
    EXPECT_FALSE(step(journey, context, 1'000, "2025-03-07"));
    EXPECT_EQ(journey.scheduledDaysRemaining, 1);
    // Four calls of 1,000 tokens each, including the two that counted no day: time aboard depends
    // on useful days, but tokens are kept in either case.
    EXPECT_EQ(journey.travelFund, 4'000);

    const double before = journey.totalKm;
    const auto left = step(journey, context, 2'000, "2025-03-08");
    EXPECT_FALSE(left) << "the walk after the crossing is not done";
    // Segments count from zero, so 1 is the walk. The boarding mark must be gone by then, or the
    // walk would look like a crossing still under way.
    EXPECT_EQ(journey.segmentIndex, 1);
    EXPECT_FALSE(journey.boardedOn);
    // The crossing adds its whole length without using tokens. The 4,000 in the fund and the day's
    // 2,000 then pay for 6,000 units of walking, which is 0.006 km.
    EXPECT_NEAR(journey.totalKm - before, journey.outboundSegments->at(0).km + 0.006, 1e-6)
        << "the crossing, then the fund and the day's tokens on the walk";
    EXPECT_EQ(journey.legFuel, 6'000);
    EXPECT_EQ(journey.travelFund, 0);
}

// A flight needs one later useful day where a liner needs two. Its completion must not end the
// call, because the day's tokens have yet to be spent on the walk behind it.
TEST(OutboundTravel, AFlightCompletedOnTheNextUsefulDayPassesItsTokensOnToTheNextSegment) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(catalog, {test::segment({0, 0}, {0, 3}, Mode::flight),
                                                          test::segment({0, 3}, {0, 3.001}, Mode::walk)});

    EXPECT_FALSE(step(journey, context, 0, "2025-03-05")) << "a call without tokens still boards";
    EXPECT_EQ(journey.scheduledDaysRemaining, 1);
    EXPECT_EQ(journey.days.at("2025-03-05").hadFlight, std::optional<bool>(true));

    const auto left = step(journey, context, 1'500'000, "2025-03-06");
    ASSERT_TRUE(left) << "the short walk after landing is reached the same call";
    // By now legCost belongs to the walk, since landing has selected that segment; the flight took
    // nothing from the tokens.
    EXPECT_EQ(*left, 1'500'000 - journey.legCost);
    EXPECT_EQ(journey.segmentIndex, 1);
}

TEST(OutboundTravel, TheFundAloneCanFinishTheLastSegment) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(catalog, {test::segment({0, 0}, {0, 0.001}, Mode::walk)});
    journey.travelFund = 5'000'000;

    // No tokens come in, yet the call must still look at the fund, otherwise a trip already paid
    // for would wait for new usage.
    const auto left = step(journey, context, 0, "2025-03-05");
    ASSERT_TRUE(left);
    // The result speaks of the call's own tokens only. What the fund does not need stays in the
    // fund, as the next check shows, and is not handed back as left over.
    EXPECT_EQ(*left, 0);
    EXPECT_EQ(journey.travelFund, 5'000'000 - journey.legCost);
}

TEST(OutboundTravel, FromTheFourthUsefulDayALongTrainIsCompletedAtOnce) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    // 2,224 km of rail then a walk: a trip that notes milestones.
    JourneyState journey = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 20}, Mode::train), test::segment({0, 20}, {0, 21}, Mode::walk)},
        "far", 100);
    // The count is set by hand and decides the outcome: 4 here and 3 for the second journey, with
    // everything else the same.
    journey.outboundUsefulDays = 4;
    // Read before the step so that the expected distance comes from the plan and not from the
    // state after travelling.
    const double km = journey.outboundSegments->at(0).km;

    const auto left = step(journey, context, 7'000, "2025-03-05");
    EXPECT_FALSE(left);
    EXPECT_EQ(journey.segmentIndex, 1) << "6 × 100 km is less than the train's remaining km";
    EXPECT_EQ(journey.days.at("2025-03-05").directRide, std::optional<bool>(true));
    // The train contributes its full length for free, so all 7,000 tokens are still there for the
    // walk and add 0.007 km.
    EXPECT_NEAR(journey.totalKm, km + 0.007, 1e-6) << "the direct ride costs no tokens";
    EXPECT_EQ(journey.legFuel, 7'000);

    // On the third useful day the same train runs at its multiplier.
    JourneyState early = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 20}, Mode::train), test::segment({0, 20}, {0, 21}, Mode::walk)},
        "far", 100);
    early.outboundUsefulDays = 3;
    EXPECT_FALSE(step(early, context, 7'000, "2025-03-05"));
    EXPECT_EQ(early.segmentIndex, 0);
    EXPECT_EQ(early.legFuel, 42'000) << "six times the tokens";
    // Fuel holds the multiplied amount, 7,000 × 6 = 42,000, while this field keeps the tokens
    // really spent; the two must not be mixed up.
    EXPECT_EQ(early.trainSpentTokens, std::optional<std::int64_t>(7'000));
}

// The catalog is built without a vehicle, so no ride can be drawn for a walk of 10 degrees, about
// 1,112 km. On the fourth useful day the pet must get ahead all the same, and the step goes on to
// the flight behind the walk.
TEST(OutboundTravel, AGuaranteedWalkWithoutAnyVehicleIsCompletedDirectly) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 10}, Mode::walk), test::segment({0, 10}, {0, 30}, Mode::flight)});
    journey.outboundUsefulDays = 4;

    EXPECT_FALSE(step(journey, context, 100, "2025-03-05"));
    EXPECT_EQ(journey.segmentIndex, 1);
    EXPECT_EQ(journey.days.at("2025-03-05").directRide, std::optional<bool>(true));
    EXPECT_EQ(journey.scheduledDaysRemaining, 1) << "the flight is boarded in the same call";
}

// A ride belongs to the day stored in it. The first step comes a day later and must drop it before
// spending tokens; the second has a ride of its own day and must use it.
TEST(OutboundTravel, ARideLastsTheDayItWasDrawn) {
    const CityCatalog catalog = test::equatorCatalog();
    RideVehicle bus = test::validVehicle("bus");
    test::StepContext context(catalog);
    JourneyState journey = test::plannedJourney(catalog, {test::segment({0, 0}, {0, 10}, Mode::walk)});
    journey.currentRide = CurrentRide{bus, at(2025, 3, 4), "2025-03-04", false, 500};
    // Indexing the map creates an empty record, so the ride's day exists in the journey as it
    // would after a real draw.
    journey.days["2025-03-04"];

    EXPECT_FALSE(step(journey, context, 1'000, "2025-03-05", true, false));
    EXPECT_FALSE(journey.currentRide);
    // The old bus would have made 2,000 of these tokens.
    EXPECT_EQ(journey.legFuel, 1'000) << "one to one without the ride";

    journey.currentRide = CurrentRide{bus, at(2025, 3, 5), "2025-03-05", false, 0};
    journey.days["2025-03-05"];
    EXPECT_FALSE(step(journey, context, 1'000, "2025-03-05", false, false));
    // The 1,000 from the first step remain, and 1,000 tokens at double pace add 2,000.
    EXPECT_EQ(journey.legFuel, 3'000) << "twice the tokens aboard the bus";
    // Counts tokens put in, not the doubled fuel; the day's rideKm is the one that reflects the
    // doubling, 2,000 units being 0.002 km.
    EXPECT_EQ(journey.currentRide->spentTokens, 1'000);
    EXPECT_EQ(journey.days.at("2025-03-05").rideKm, std::optional<double>(0.002));
}

TEST(OutboundTravel, ARideReturnsTheTokensItDoesNotNeed) {
    JourneyState journey;
    journey.phase = Phase::outbound;
    journey.restoreLeg({0, 0}, {0, 1});
    // Cost and fuel are given by hand after the endpoints, so the leg lacks exactly 1,000 units
    // whatever its real length.
    journey.legCost = 1'000'000;
    journey.legFuel = 999'000;
    journey.currentRide = CurrentRide{test::validVehicle("bus"), Instant{0}, "2025-03-05", false, 0};

    const auto left = JourneyEngine::advanceByTokens(journey, 5'000, std::nullopt);
    ASSERT_TRUE(left);
    // Tokens left over are counted before the multiplier: the division by the ride's pace has to
    // be undone in the result, or 5,000 - 1,000 would wrongly give 4,000.
    EXPECT_EQ(*left, 4'500) << "500 tokens at twice the pace cover the last 1,000";
    EXPECT_EQ(journey.legFuel, 1'000'000);
}

TEST(OutboundTravel, ARideOfTheDayBoardsOnlyOnceItCarriesThePet) {
    // A ride that moves the pet no kilometre gets no ticket, crew line or postcard.
    struct Case {
        const char* name;
        std::int64_t fund;
        std::int64_t tokens;
        bool boarded;
    };
    // The fund is spent first, on foot, and the ride gets only what road is left. In the last case
    // the walk must cost more than the 500,000 in the fund, so that the 1,000 tokens still have
    // road to cover by bus.
    const std::array cases{
        Case{"the fund pays the rest of the walk", 5'000'000, 1'000, false},
        Case{"no tokens to ride on", 0, 0, false},
        Case{"tokens beyond the fund", 500'000, 1'000, true},
    };
    // The bus is in the roster as well as in currentRide, so the catalog knows the vehicle when
    // its ticket and texts are due.
    const RideVehicle bus = test::validVehicle("bus");
    const CityCatalog catalog = test::equatorCatalog(test::rosterOf({bus}));
    test::StepContext context(catalog);
    for (const Case& c : cases) {
        JourneyState journey = test::plannedJourney(catalog, {test::segment({0, 0}, {0, 0.001}, Mode::walk)});
        journey.travelFund = c.fund;
        journey.currentRide = CurrentRide{bus, at(2025, 3, 5), "2025-03-05", false, 0};
        step(journey, context, c.tokens, "2025-03-05", true, false);
        // Indexing and not at, so that a case leaving no record for the day gives an empty one to
        // check instead of an exception.
        const DayRecord& day = journey.days["2025-03-05"];
        EXPECT_EQ(journey.rideBook.count("bus"), c.boarded ? 1u : 0u) << c.name;
        EXPECT_EQ(day.rideVehicleId.has_value(), c.boarded) << c.name;
        EXPECT_EQ(day.rideTexts.has_value(), c.boarded) << c.name;
    }
}

// The bus is there to be drawn and must not be: on landing day the scheduled flight is the ride
// shown for the day, even though a walk follows it.
TEST(OutboundTravel, TheWalkOutOfTheAirportOnLandingDayDrawsNoRide) {
    const RideVehicle bus = test::validVehicle("bus");
    const RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    const CityCatalog catalog = test::equatorCatalog(test::rosterOf({bus, jet}));
    test::StepContext context(catalog);
    JourneyState journey =
        test::plannedJourney(catalog, {test::segment({10, 20}, {10, 30}, Mode::flight, "jet"),
                                       test::segment({10, 30}, {10, 34}, Mode::walk)});
    journey.outboundUsefulDays = 1;
    test::addHistory(journey, {1'000'000, 1'000'000, 1'000'000}, "2025-03-05");
    // Boarding happens once, on the shared journey, so each landing below starts from the same
    // flight and the same fund.
    EXPECT_FALSE(step(journey, context, 300'000, "2025-03-05")) << "boarded; the tokens go into the fund";

    // Landing on any of several days (each its own ride draw), the first look of the day is the
    // flight's: the walk beyond the fund is walked, and the day's ride stays the flight.
    for (const char* day : {"2025-03-06", "2025-03-07", "2025-03-08", "2025-03-09", "2025-03-10"}) {
        // Works on a copy, so that each date is the first landing and not a further day of the
        // same walk.
        JourneyState landing = journey;
        EXPECT_FALSE(step(landing, context, 2'000'000, day));
        // The walk runs over 4 degrees of longitude, far more than the 2.3 km that fund and tokens
        // pay for, so the pet is surely still on it and the checks below see a walk under way.
        ASSERT_EQ(landing.segmentIndex, 1) << day << ": landed and walking";
        EXPECT_FALSE(landing.currentRide) << day;
        EXPECT_EQ(landing.rideBook.count("bus"), 0u) << day;
        const DayRecord& record = landing.days.at(day);
        EXPECT_FALSE(record.rideVehicleId) << day;
        // The answer comes from the flight although rideVehicleId is empty, so the two must be
        // read separately: one is the drawn ride, the other what the day shows.
        EXPECT_EQ(landing.rideToday(day), std::optional<DayRide>(DayRide{"jet", false})) << day;
    }
}

// Kilometres for a day follow the road and not the tokens. Three ways of travelling are compared:
// a bus at twice the pace, a flight that costs no tokens, and the way home at ten times the
// distance.
TEST(OutboundTravel, TheDaysTravelledKmIsTheRoadCovered) {
    const RideVehicle bus = test::validVehicle("bus");  // twice the pace of walking
    const CityCatalog catalog = test::equatorCatalog(test::rosterOf({bus}));
    test::StepContext context(catalog);

    // On a bus the road covered is twice the tokens' worth, and the ride never exceeds the day.
    JourneyState riding = test::plannedJourney(catalog, {test::segment({0, 0}, {0, 10}, Mode::walk)});
    riding.currentRide = CurrentRide{bus, at(2025, 3, 5), "2025-03-05", false, 0};
    step(riding, context, 3'000'000, "2025-03-05", true, false);
    const DayRecord& ride = riding.days.at("2025-03-05");
    // 3,000,000 tokens on the bus are 6 km. All of it was ridden, so the day's road and the ride's
    // share are equal.
    EXPECT_DOUBLE_EQ(ride.travelledKm.value_or(0), 6.0);
    EXPECT_DOUBLE_EQ(ride.rideKm.value_or(0), 6.0);

    // A flight that lands counts its whole length on the landing day, with the walk after it.
    JourneyState flying = test::plannedJourney(
        catalog, {test::segment({0, 0}, {0, 3}, Mode::flight), test::segment({0, 3}, {0, 4}, Mode::walk)});
    // A call with zero tokens is enough to board, and leaves the fund empty for the landing.
    step(flying, context, 0, "2025-03-05");
    EXPECT_FALSE(flying.days["2025-03-05"].travelledKm) << "boarding moves nothing yet";
    step(flying, context, 2'000'000, "2025-03-06");
    // The 2,000,000 tokens add 2 km of walking to the flight's length.
    EXPECT_NEAR(flying.days.at("2025-03-06").travelledKm.value_or(0), flying.outboundSegments->at(0).km + 2.0,
                1e-9);

    // On the way home one token goes ten times as far.
    JourneyState returning = test::homeJourney(catalog);
    returning.phase = Phase::returning;
    returning.restoreLeg({0, 1}, {0, 0});
    returning.legCost = 20'000'000;
    // Called directly with a day key because the record of that day is what is checked. One
    // million of the 20 million the leg costs is spent, so the journey home is not finished.
    JourneyEngine::travelOnLeg(returning, 1'000'000, std::nullopt, "2025-03-05");
    EXPECT_DOUBLE_EQ(returning.days.at("2025-03-05").travelledKm.value_or(0), 10.0);
}

// A plan may start at an airport or a station of the home city and end at one of the city it goes to,
// with no walk to or from it: the pet still leaves from home and arrives in the city, and the hop at
// either end is road the day covered, so a day's kilometres are never fewer than the way it went.
TEST(OutboundTravel, TheHopBetweenACityAndItsHubIsTheDaysRoad) {
    const CityCatalog catalog = test::equatorCatalog();
    const Coordinate city = catalog.city("far").coordinate();
    struct Case {
        const char* name;
        Coordinate start;  // where the plan's one segment begins (home is at 0, 0)
        Coordinate end;    // and where it ends
    };
    // The hubs lie on both sides: the last one is beyond the city, so its final hop leads back.
    // Distances must add up as absolute lengths and not cancel out.
    const Case cases[] = {
        {"walked from home to the city", {0, 0}, city},
        {"from a hub out of home to the city", {0, 0.2}, city},
        {"from home to a hub short of the city", {0, 0}, {0, city.lon - 0.25}},
        {"from hub to hub", {0, 0.1}, {0, city.lon + 0.15}},
    };
    for (const Case& c : cases) {
        test::StepContext context(catalog);
        JourneyState journey = test::homeJourney(catalog, "far");
        journey.outboundSegments = std::vector{test::segment(c.start, c.end, Mode::walk)};
        // Has to follow the new list of segments, as it makes the first of them the current leg in
        // place of the one planned by the fixture.
        journey.selectOutboundSegment(0);
        // The city's own position is stored only when the plan ends elsewhere; without it,
        // arriving at a hub would leave the pet there.
        if (!(c.end == city))
            journey.outboundCityCoordinate = city;
        // Departure starts from a waiting trip: pending since 8:00, leaving at 9:00, then
        // advancing at noon of the same day, so that both hops fall into one day's record.
        journey.phase = Phase::pending;
        journey.phaseSince = at(2025, 3, 5, 8, 0);
        journey.legFuel = 0;
        JourneyEngine::departNow(journey, at(2025, 3, 5, 9, 0), context.surroundings());
        ASSERT_EQ(journey.phase, Phase::outbound) << c.name;
        // 900 million tokens are worth 900 km on foot, more than the walk needs in each case, so
        // one call must bring the pet all the way.
        JourneyEngine::advance(journey, 900'000'000, at(2025, 3, 5, 12, 0), context.surroundings(),
                               JourneyEngine::TokenSource::usage);
        ASSERT_EQ(journey.phase, Phase::staying) << c.name;
        EXPECT_EQ(journey.position(), city) << c.name;
        // Zero in the first case, where the plan starts at home and ends in the city. A start at
        // 0.2 degrees adds about 22 km.
        const double hops = Coordinate{0, 0}.distanceKm(c.start) + c.end.distanceKm(city);
        EXPECT_NEAR(journey.days.at("2025-03-05").travelledKm.value_or(0), c.start.distanceKm(c.end) + hops,
                    0.01)
            << c.name;
        // The distance travelled counts every token spent (what the leg did not need among them) and
        // the hops besides.
        EXPECT_NEAR(journey.totalKm, 900 + hops, 0.01) << c.name;
    }
}

// The factor applies to kilometres and not to fuel. 100,000 tokens give 1 km instead of 0.1, yet
// fill only half of the leg's cost of 200,000, so the call must report the leg as unfinished.
TEST(OutboundTravel, TheWayHomeCountsEachFuelUnitTenTimes) {
    JourneyState journey;
    journey.phase = Phase::returning;
    journey.restoreLeg({0, 1}, {0, 0});
    journey.legCost = 200'000;
    EXPECT_FALSE(JourneyEngine::advanceByTokens(journey, 100'000, std::nullopt));
    EXPECT_DOUBLE_EQ(journey.totalKm, 1.0);
}

// Milestones depend on the length of the whole trip and on the stretch just covered, which is
// passed as the share of the segment already done before it. Noting one twice or out of order
// would spoil the list kept for the trip.
TEST(OutboundTravel, MilestonesAreNotedOnlyOnLongTripsEachOnceInOrder) {
    const CityCatalog catalog = test::equatorCatalog();
    // 1,668 km from 5 S to 10 N: over the equator but too short.
    JourneyState shortTrip = test::plannedJourney(catalog, {test::segment({-5, 20}, {10, 20}, Mode::train),
                                                            test::segment({10, 20}, {10, 21}, Mode::walk)});
    // The segment is fully travelled, so the equator has certainly been crossed; only the trip's
    // length can keep it from being noted.
    shortTrip.legFuel = shortTrip.legCost;
    JourneyEngine::recordOutboundPath(shortTrip, shortTrip.outboundSegments->at(0), 0);
    EXPECT_FALSE(shortTrip.outboundRouteMilestones);

    JourneyState longTrip = test::plannedJourney(catalog, {test::segment({-5, 20}, {20, 20}, Mode::train),
                                                           test::segment({20, 20}, {20, 21}, Mode::walk)});
    // Half of the 25 degrees puts the train at 7.5 N, beyond the equator, which lies a fifth of
    // the way along. It has done about 1,390 km, still short of the middle of the whole plan at
    // some 1,442 km, since the walk adds about 104 km.
    longTrip.legFuel = longTrip.legCost / 2;
    JourneyEngine::recordOutboundPath(longTrip, longTrip.outboundSegments->at(0), 0);
    EXPECT_EQ(longTrip.outboundRouteMilestones, (std::optional<std::vector<Kind>>{{Kind::equator}}));
    // Given out of order and with the equator a second time, the kinds must end up in their fixed
    // order with no repeat.
    JourneyEngine::recordOutboundMilestones(longTrip, {Kind::firstSea, Kind::dateLine, Kind::equator});
    EXPECT_EQ(longTrip.outboundRouteMilestones,
              (std::optional<std::vector<Kind>>{{Kind::dateLine, Kind::equator, Kind::firstSea}}));
    longTrip.legFuel = longTrip.legCost;
    // Continues from the middle of the train ride. Halfway is new and goes in before firstSea,
    // although that was noted earlier: the list follows the order of kinds, not of noting.
    JourneyEngine::recordOutboundPath(longTrip, longTrip.outboundSegments->at(0), 0.5);
    EXPECT_EQ(
        longTrip.outboundRouteMilestones,
        (std::optional<std::vector<Kind>>{{Kind::dateLine, Kind::equator, Kind::halfway, Kind::firstSea}}));
}

// A single walk of one degree takes no part in milestones. Either of two things brings it in:
// distance already travelled before the plan was made, or a second segment, even if that is just
// another walk.
TEST(OutboundTravel, OnePlainWalkOfModerateLengthNotesNoMilestones) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::plannedJourney(catalog, {test::segment({10, 20}, {10, 21}, Mode::walk)});
    EXPECT_FALSE(JourneyEngine::usesOutboundRouteMilestones(journey));
    journey.outboundDistanceBeforePlan = 5;
    EXPECT_TRUE(JourneyEngine::usesOutboundRouteMilestones(journey));
    JourneyState twoSegments = test::plannedJourney(catalog, {test::segment({10, 20}, {10, 21}, Mode::walk),
                                                              test::segment({10, 21}, {10, 22}, Mode::walk)});
    EXPECT_TRUE(JourneyEngine::usesOutboundRouteMilestones(twoSegments));
}

TEST(OutboundTravel, ArrivingStampsTheCountryOnceAndTimesEachArrival) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "near");
    journey.phase = Phase::outbound;
    // An arrival without a time, as an older record would hold it. Names and times are matched by
    // position, so the new time has to go behind an empty one.
    journey.days["2025-03-05"].arrivals = {"mid"};
    // The country of the first arrival is stamped beforehand, which must keep both the stamps and
    // the day's new countries unchanged.
    journey.stamps = {{"BB", "x", "2025-01-01"}};
    journey.targetCountryCode = "BB";

    JourneyEngine::arriveOutbound(journey, at(2025, 3, 5, 15, 0), "2025-03-05", 0);

    const DayRecord& record = journey.days.at("2025-03-05");
    EXPECT_EQ(record.arrivals, (std::vector<std::string>{"mid", "near"}));
    EXPECT_EQ(record.arrivalTimes,
              (std::optional<std::vector<std::optional<Instant>>>{{std::nullopt, at(2025, 3, 5, 15, 0)}}));
    EXPECT_EQ(record.tripNumber, std::optional<std::int64_t>(1));
    EXPECT_TRUE(record.newCountries.empty()) << "already stamped";
    EXPECT_EQ(journey.stamps.size(), 1u);
    EXPECT_EQ(journey.phase, Phase::staying);
    EXPECT_EQ(journey.currentCityId, "near");
    EXPECT_EQ(journey.route, std::vector<std::string>{"near"});

    // A second arrival on the same day, now in a country without a stamp; country and city are set
    // together because the stamp holds both.
    journey.targetCountryCode = "CC";
    journey.targetCityId = "far";
    JourneyEngine::arriveOutbound(journey, at(2025, 3, 5, 16, 0), "2025-03-05", 0);
    EXPECT_EQ(journey.days.at("2025-03-05").newCountries, std::vector<std::string>{"CC"});
    EXPECT_EQ(journey.stamps.back(), (Stamp{"CC", "far", "2025-03-05"}));
}

TEST(OutboundTravel, ThePlanOfAWaitingTripSavedBeforeItinerariesKeepsItsBufferedFuel) {
    const CityCatalog plain = test::equatorCatalog();
    JourneyState journey = test::homeJourney(plain, "far");
    journey.phase = Phase::pending;
    journey.legFuel = 123;
    const JourneyState before = journey;
    // The first call gets a catalog without hubs and must leave the journey untouched, so the same
    // journey can be used again below.
    JourneyEngine::migrateOutboundPlan(journey, plain);
    EXPECT_EQ(journey, before) << "without hubs there is nothing to plan";

    // The cities are 500 km apart. The ports lie at 0.1 and 4.4 degrees, about 11 and 489 km from
    // home, so there is one near either end for a plan to use.
    const CityCatalog withHubs =
        test::journeyCatalog({test::onEquator("home", 0), test::onEquator("far", 500)},
                             {test::makeHub("port-a", JourneyHub::Kind::port, 0, 0.1, "AA", "home"),
                              test::makeHub("port-b", JourneyHub::Kind::port, 0, 4.4, "AA", "far")});
    // A past day of trip 1 with tokens on it. The migration has to find it and count it as a
    // useful day, or the trip would lose the progress it made towards a direct ride.
    journey.days["2025-03-04"].tokens = 50;
    journey.days["2025-03-04"].tripNumber = 1;
    JourneyEngine::migrateOutboundPlan(journey, withHubs);
    EXPECT_TRUE(journey.outboundSegments);
    // The new plan selects a segment, but the fuel gathered while waiting must survive that.
    EXPECT_EQ(journey.legFuel, 123);
    EXPECT_EQ(journey.outboundUsefulDays, 1);
    EXPECT_EQ(journey.outboundLastUsefulDay, std::optional<std::string>("2025-03-04"));
}

// The sources are tried in order of worth: the median stored with the last homecoming, then the
// recent days, then a fixed 300 km when there is neither.
TEST(OutboundTravel, TheNextTripsMedianComesFromTheHomecomingElseFromRecentDays) {
    JourneyState journey;
    EXPECT_DOUBLE_EQ(JourneyEngine::nextTripMedianKm(journey, "2025-03-05"), 300.0);
    test::addHistory(journey, {5'000'000}, "2025-03-05");
    // 5,000,000 tokens are 5 km on foot, but the result is 20: a low median is raised so that the
    // next trip does not become tiny.
    EXPECT_DOUBLE_EQ(JourneyEngine::nextTripMedianKm(journey, "2025-03-05"), 20.0);
    test::addHistory(journey, {50'000'000, 50'000'000, 50'000'000}, "2025-03-05");
    // Days of 50,000,000 tokens are 50 km each, above that floor, so the median is used as it is.
    EXPECT_DOUBLE_EQ(JourneyEngine::nextTripMedianKm(journey, "2025-03-05"), 50.0);
    journey.homecoming = Homecoming{1, "x", Instant{0}, 10, 77, std::nullopt, {}};
    // The homecoming's 77 outranks the daily records, which are still there and would give 50.
    EXPECT_DOUBLE_EQ(JourneyEngine::nextTripMedianKm(journey, "2025-03-05"), 77.0);
}

}  // namespace
}  // namespace roam
