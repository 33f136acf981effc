/*
 * Checks how a journey's state becomes the figures and lines of its trip: km, progress, ends,
 * legs, transfers and the vehicle aboard. The tests build a JourneyState by hand, several from one
 * shared plan of three segments, then change its phase, plan, segment index or fuel and ask
 * TripRoute again. Fuel over cost is the share done of the current leg. Cost also gives a leg's km
 * where no plan does, at 1,000,000 a km, or 100,000 on the way home. An outbound trip with a plan
 * takes its length from the segments' own km.
 */
#include "RoamCore/Rules/Rides/TripRoute.hpp"

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

using Phase = JourneyPhase;
using Mode = JourneySegment::Mode;
using Line = TripRouteLeg::Line;

// Latitude comes first, then longitude. The distances matter to the expected lines: home to kA is
// about 52 km, under the 600 km where a single leg turns into an arc, while kC lies well over 600
// km from both home and kA.
const Coordinate kHome{31.2, 121.5};
const Coordinate kA{31.0, 122.0};
const Coordinate kB{35.0, 135.0};
const Coordinate kC{35.7, 139.7};

// The km is overwritten after make, so the sums in the tests stay round and do not follow from the
// coordinates.
JourneySegment segment(const Coordinate& from, const Coordinate& to, Mode mode, double km,
                       std::optional<std::string> vehicleId = std::nullopt) {
    JourneySegment s = JourneySegment::make(from, to, mode);
    s.km = km;
    s.vehicleId = std::move(vehicleId);
    return s;
}

// Three segments of 100, 900 and 1000 km; the pet is a quarter into the second.
struct PlannedTrip {
    std::vector<JourneySegment> segments{segment(kHome, kA, Mode::walk, 100),
                                         segment(kA, kB, Mode::flight, 900, "sky-1"),
                                         segment(kB, kC, Mode::train, 1000, "rail-1")};
    // Returns a fresh state on each call, so a test may change its copy and still compare with the
    // untouched segments. Leg and plan must agree: the leg runs from kA to kB like segment 1, its
    // cost is that segment's 900 km at 1,000,000 a km, and 225 of 900 million fuel makes the
    // quarter.
    JourneyState journey() const {
        JourneyState j;
        j.phase = Phase::outbound;
        j.homeCoordinate = kHome;
        j.setLegFrom(kA);
        j.setLegTo(kB);
        j.legCost = 900'000'000;
        j.legFuel = 225'000'000;
        j.outboundSegments = segments;
        j.segmentIndex = 1;
        return j;
    }
};

TEST(TripRoute, AtHomeThereIsNoTrip) {
    // A pending trip has its leg and cost set already, yet counts as not begun: nothing is drawn
    // and progress is 0, while the 5,000,000 cost still reads as 5 km.
    for (const Phase phase : {Phase::home, Phase::pending}) {
        JourneyState j;
        j.phase = phase;
        j.homeCoordinate = kHome;
        j.setLegFrom(kHome);
        j.setLegTo(kB);
        j.legCost = 5'000'000;
        EXPECT_TRUE(TripRoute::tripRouteLegs(j).empty());
        EXPECT_TRUE(TripRoute::tripTransfers(j).empty());
        EXPECT_EQ(TripRoute::tripProgress(j), 0);
        EXPECT_EQ(TripRoute::tripOrigin(j), kHome);
        EXPECT_EQ(TripRoute::tripKm(j), 5);
        EXPECT_EQ(TripRoute::tripRemainingKm(j), 5);  // the whole leg is still to go
        EXPECT_EQ(TripRoute::tripDestination(j), kB);
    }
}

TEST(TripRoute, OutboundPlanProgressAndLegs) {
    const PlannedTrip trip;
    const JourneyState j = trip.journey();
    EXPECT_EQ(TripRoute::tripKm(j), 2000);
    // The walk counts in full and the flight by its quarter: 100 + 225 = 325 of 2000 km, or
    // 0.1625.
    EXPECT_DOUBLE_EQ(TripRoute::tripProgress(j), (100 + 900 * 0.25) / 2000);
    EXPECT_DOUBLE_EQ(TripRoute::tripRemainingKm(j), 2000 - 325);
    EXPECT_EQ(TripRoute::tripDestination(j), kC);  // no city coordinate: the plan's end
    EXPECT_EQ(TripRoute::tripOrigin(j), kHome);

    const std::vector<TripRouteLeg> legs = TripRoute::tripRouteLegs(j);
    ASSERT_EQ(legs.size(), 3u);
    // Segments before the current index are done (1), the current one carries the fuel share
    // (0.25) and later ones are at 0. The train stays solid although its km is set to 1000.
    EXPECT_EQ(legs[0], (TripRouteLeg{Line::solid, kHome, kA, 1, false}));
    EXPECT_EQ(legs[1], (TripRouteLeg{Line::arc, kA, kB, 0.25, true}));
    EXPECT_EQ(legs[2], (TripRouteLeg{Line::solid, kB, kC, 0, false}));
    // Transfers are the inner joints of the plan, so three segments give two, and neither home nor
    // the final end is among them.
    EXPECT_EQ(TripRoute::tripTransfers(j), (std::vector<Coordinate>{kA, kB}));
}

TEST(TripRoute, PlanWithKmBeforeItAndACityCoordinate) {
    const PlannedTrip trip;
    JourneyState j = trip.journey();
    j.outboundDistanceBeforePlan = 500;
    j.outboundCityCoordinate = Coordinate{36, 140};
    // Distance covered before the plan was made counts both as length and as done: 500 + 2000 km
    // in all, 825 of them behind the pet, which is 0.33.
    EXPECT_EQ(TripRoute::tripKm(j), 2500);
    EXPECT_DOUBLE_EQ(TripRoute::tripProgress(j), (500 + 100 + 225) / 2500.0);
    EXPECT_EQ(TripRoute::tripDestination(j), (Coordinate{36, 140}));

    // A one-segment plan walked to its end.
    const std::vector<JourneySegment> last{segment(kB, kC, Mode::walk, 2000)};
    j.outboundSegments = last;
    j.segmentIndex = 0;
    j.legFuel = j.legCost;
    // 0.1 has no exact binary form, so a sum rounded differently above and below the division
    // could miss 1 by a hair. The two checks that follow ask for exactly 1 and exactly 0.
    j.outboundDistanceBeforePlan = 0.1;
    EXPECT_EQ(TripRoute::tripProgress(j), 1);
    EXPECT_EQ(TripRoute::tripRemainingKm(j), 0);
    EXPECT_TRUE(TripRoute::tripTransfers(j).empty());
    EXPECT_EQ(TripRoute::tripRouteLegs(j).size(), 1u);
}

TEST(TripRoute, StayingShowsEveryLegDone) {
    const PlannedTrip trip;
    JourneyState j = trip.journey();
    j.phase = Phase::staying;
    // The plan is still present with its 2000 km, but during a stay the length is read from the
    // leg's cost, 3 km here. The fuel left over from the flight does not lower the progress
    // either.
    j.legCost = 3'000'000;
    EXPECT_EQ(TripRoute::tripProgress(j), 1);
    EXPECT_EQ(TripRoute::tripKm(j), 3);  // the stay's own leg
    for (const TripRouteLeg& leg : TripRoute::tripRouteLegs(j)) {
        EXPECT_EQ(leg.progress, 1);
        EXPECT_FALSE(leg.isCurrent);
    }
    EXPECT_EQ(TripRoute::tripTransfers(j).size(), 2u);

    // Without a plan, and with a leg that starts and ends at kA, the city's coordinate supplies
    // the far end, so the finished trip is still drawn as a line to kC and not as a point.
    j.outboundSegments.reset();
    j.setLegFrom(kA);
    j.setLegTo(kA);
    j.outboundCityCoordinate = kC;
    EXPECT_EQ(TripRoute::tripRouteLegs(j), (std::vector<TripRouteLeg>{{Line::arc, kA, kC, 1, false}}));
    EXPECT_TRUE(TripRoute::tripTransfers(j).empty());
}

TEST(TripRoute, ReturningIsOneLegAtTheHomeRate) {
    JourneyState j;
    j.phase = Phase::returning;
    j.homeCoordinate = kHome;
    j.setLegFrom(kC);
    j.setLegTo(kHome);
    // At the outbound rate the same cost would be only 200 km, so this figure shows which rate the
    // phase picks.
    j.legCost = 200'000'000;  // 2000 km at 100,000 a km
    j.legFuel = 50'000'000;
    EXPECT_EQ(TripRoute::tripKm(j), 2000);
    EXPECT_EQ(TripRoute::tripProgress(j), 0.25);
    EXPECT_EQ(TripRoute::tripRemainingKm(j), 1500);
    EXPECT_EQ(TripRoute::tripOrigin(j), kC);
    EXPECT_EQ(TripRoute::tripDestination(j), kHome);
    EXPECT_EQ(TripRoute::tripRouteLegs(j), (std::vector<TripRouteLeg>{{Line::arc, kC, kHome, 0.25, true}}));
}

TEST(TripRoute, SingleLegsBecomeArcsFromSixHundredKm) {
    // Inverts the arc length on a sphere, about 0.009 degrees per km. The far point is set at
    // 600.01 km and not at 600, which leaves room for rounding; the two assertions confirm that
    // the points fall on either side of the limit before the lines are compared.
    const Coordinate from{0, 0};
    // Along the equator, 1 degree is 111.195 km at the 6371 km radius.
    const double degreesPerKm = 180.0 / (3.14159265358979323846 * 6371.0);
    const Coordinate near{0, 599.9 * degreesPerKm};
    const Coordinate far{0, 600.01 * degreesPerKm};
    ASSERT_LT(from.distanceKm(near), 600);
    ASSERT_GE(from.distanceKm(far), 600);
    JourneyState j;
    j.phase = Phase::returning;
    j.setLegFrom(from);
    // A cost of 1 is next to no distance at any rate, so the choice between solid and arc can only
    // come from the coordinates.
    j.legCost = 1;
    j.setLegTo(near);
    EXPECT_EQ(TripRoute::tripRouteLegs(j)[0].line, Line::solid);
    j.setLegTo(far);
    EXPECT_EQ(TripRoute::tripRouteLegs(j)[0].line, Line::arc);
}

TEST(TripRoute, AboardSegmentAndVehicle) {
    RideVehicle sky = test::validVehicle("sky-1", RideVehicle::Tier::scheduled);
    RideVehicle rail = test::validVehicle("rail-1", RideVehicle::Tier::scheduled);
    const VehicleRoster roster = test::rosterOf({sky, rail});
    const PlannedTrip trip;
    JourneyState j = trip.journey();

    EXPECT_EQ(TripRoute::aboardSegment(j), std::nullopt);  // a flight before boarding
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-05", roster), nullptr);
    // A flight counts as aboard only once boardedOn is set; until then the pet is still waiting
    // for it.
    j.boardedOn = Instant{1};
    EXPECT_EQ(TripRoute::aboardSegment(j), trip.segments[1]);
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-05", roster)->id, "sky-1");

    j.segmentIndex = 2;  // a train is aboard at once
    j.boardedOn.reset();
    EXPECT_EQ(TripRoute::aboardSegment(j), trip.segments[2]);
    CurrentRide ride{test::validVehicle("bus"), Instant{0}, "2025-05-05", false, 0};
    j.currentRide = ride;
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-05", roster)->id, "rail-1");  // the segment decides
    // The bus of the same day is no fallback: when the roster lacks the segment's vehicle, the
    // answer is null.
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-05", VehicleRoster::empty()), nullptr);

    j.segmentIndex = 0;  // walking: never aboard a segment, the day's ride counts
    j.boardedOn = Instant{1};
    EXPECT_EQ(TripRoute::aboardSegment(j), std::nullopt);
    // The bus is not in this roster; the vehicle comes from currentRide itself, and only on the
    // day that ride was boarded.
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-05", roster)->id, "bus");
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-06", roster), nullptr);  // boarded another day

    // The day's ride is still set and its date matches, but a staying pet is aboard nothing.
    j.phase = Phase::staying;
    EXPECT_EQ(TripRoute::vehicleAboard(j, "2025-05-05", roster), nullptr);
    j.phase = Phase::outbound;
    j.segmentIndex = 7;  // outside the plan: nothing aboard, no current leg
    EXPECT_EQ(TripRoute::aboardSegment(j), std::nullopt);
    for (const TripRouteLeg& leg : TripRoute::tripRouteLegs(j))
        EXPECT_FALSE(leg.isCurrent);
}

TEST(TripRoute, OutboundWithoutPlanIsTheLegItself) {
    JourneyState j;
    j.phase = Phase::outbound;
    j.homeCoordinate = kHome;
    j.setLegFrom(kHome);
    j.setLegTo(kA);
    // 40 km at the outbound rate with a quarter of the fuel spent: 10 km done and 30 to go. With
    // no plan and no city coordinate, the trip ends where the leg does.
    j.legCost = 40'000'000;
    j.legFuel = 10'000'000;
    EXPECT_EQ(TripRoute::tripKm(j), 40);
    EXPECT_EQ(TripRoute::tripProgress(j), 0.25);
    EXPECT_EQ(TripRoute::tripRemainingKm(j), 30);
    EXPECT_EQ(TripRoute::tripDestination(j), kA);
    EXPECT_EQ(TripRoute::tripRouteLegs(j), (std::vector<TripRouteLeg>{{Line::solid, kHome, kA, 0.25, true}}));
    EXPECT_EQ(j.scheduledVehicle(VehicleRoster::empty()), nullptr);
}

// The trip's figures are the journey's own leg getters, whatever the phase, the plan and the place in
// it (a missing current segment and a leg without cost included).
TEST(TripRoute, MeasuresEveryTripAsTheJourneyDoes) {
    const PlannedTrip trip;
    struct Case {
        Phase phase;
        bool planned;
        std::int64_t segmentIndex;
        std::int64_t legCost;
        std::int64_t legFuel;
    };
    // Keep the 9 in step with the rows: one row more would not compile, and one fewer would leave
    // a zeroed case that still runs.
    const std::array<Case, 9> cases{{
        {Phase::outbound, true, 1, 900'000'000, 225'000'000},
        {Phase::outbound, true, 0, 100'000'000, 0},
        {Phase::outbound, true, 7, 1'000'000'000, 500'000'000},  // past the plan's end
        {Phase::outbound, true, -1, 1'000'000'000, 500'000'000},
        {Phase::outbound, false, 0, 40'000'000, 10'000'000},
        {Phase::outbound, false, 0, 0, 0},  // a broken leg without cost
        {Phase::returning, false, 0, 20'000'000, 5'000'000},
        {Phase::staying, true, 2, 2'000'000'000, 2'000'000'000},
        {Phase::pending, true, 0, 100'000'000, 0},
    }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        JourneyState journey;
        journey.phase = c.phase;
        journey.homeCoordinate = kHome;
        journey.setLegFrom(kHome);
        journey.setLegTo(kA);
        journey.legCost = c.legCost;
        journey.legFuel = c.legFuel;
        journey.segmentIndex = c.segmentIndex;
        if (c.planned) {
            journey.outboundSegments = trip.segments;
            // A nonzero distance before the plan makes a total that forgets it differ, 2000 km
            // instead of 2050.
            journey.outboundDistanceBeforePlan = 50;
        }
        const bool outbound =
            c.phase == Phase::outbound || c.phase == Phase::home || c.phase == Phase::pending;

        if (outbound) {
            EXPECT_DOUBLE_EQ(TripRoute::tripKm(journey),
                             c.planned ? journey.outboundTripKm() : journey.legKm())
                << "case " << i;
        }
        if (c.phase == Phase::outbound) {
            // For the leg without cost this also guards the division: 0/0 would give NaN, which
            // equals nothing, so the comparison would fail.
            EXPECT_DOUBLE_EQ(TripRoute::tripProgress(journey),
                             c.planned ? journey.outboundTripProgress() : journey.legProgress())
                << "case " << i;
        }
        // A planned outbound trip is left out because its remainder spans the whole plan. In the
        // plan above that is 1675 km, not the 675 km left of the flight.
        if (c.phase != Phase::outbound || !c.planned) {
            EXPECT_DOUBLE_EQ(TripRoute::tripRemainingKm(journey), journey.remainingKm()) << "case " << i;
        }
        const std::vector<TripRouteLeg> legs = TripRoute::tripRouteLegs(journey);
        // The pending case has a full plan and must still give no legs.
        EXPECT_EQ(legs.empty(), journey.petIsHome()) << "case " << i;
        for (const TripRouteLeg& leg : legs) {
            // An index outside the plan marks no leg as current, so such a case has nothing to
            // compare here.
            if (leg.isCurrent) {
                EXPECT_DOUBLE_EQ(leg.progress, journey.legProgress()) << "case " << i;
            }
        }
        // The segment the pet rides is the journey's current one.
        if (const std::optional<JourneySegment> aboard = TripRoute::aboardSegment(journey)) {
            EXPECT_EQ(aboard, journey.currentSegment()) << "case " << i;
        }
    }
}

}  // namespace
}  // namespace roam
