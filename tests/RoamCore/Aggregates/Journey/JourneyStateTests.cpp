/*
 * Checks how a journey is created, planned, measured and stored. Small catalogs with cities laid
 * along the equator make distances and choices easy to predict, while two tests load the bundled
 * content from the source tree and so depend on its data. Journeys in mid-trip are built in
 * layers: a bare one with round fuel figures, then one on the middle leg of a three-part
 * itinerary, then variants fit to be stored. Tests work on their own journeys, so no state passes
 * between them and their order does not matter.
 */
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using Phase = JourneyState::Phase;
using Kind = JourneyHub::Kind;
using Mode = JourneySegment::Mode;
using test::kmPerDegree;
using test::makeCatalog;
using test::makeHub;
using test::onEquator;

const PetID kPet{"mochi"};
// A fixed moment, so that phase starts, deliveries and boardings can be compared exactly.
constexpr Instant kNow{760'000'000};

// Takes the sketch by value and returns the changed copy, so a call can wrap onEquator() inline.
// The level set here is what lets a city become a first destination: in smallWorld() the 100 km
// city without it loses to the 150 km city with it.
test::PlaceSketch detailed(test::PlaceSketch sketch, std::string country) {
    sketch.level = "full";
    sketch.countryCode = std::move(country);
    return sketch;
}

// Home on the equator with one detailed city within today's reach (150 km) and others around it.
std::vector<test::PlaceSketch> smallWorld() {
    // The picker has to pass over plain, which is closer but not detailed, and far, which is out
    // of reach, so near is the expected first target. Distinct country codes show whose country
    // ends up in the stamp and whose in the target.
    return {detailed(onEquator("home", 0), "AA"), detailed(onEquator("near", 150), "BB"),
            onEquator("plain", 100), onEquator("far", 2000)};
}

// Seed, pet, day and moment are fixed and no logbook is passed, so tests using this helper differ
// just in catalog, start city and history.
JourneyState newJourney(const CityCatalog& catalog, std::string_view start = "home",
                        std::optional<double> history = std::nullopt) {
    return JourneyState::newJourney(42, start, kPet, "2025-03-05", kNow, std::nullopt, history, catalog);
}

TEST(JourneyState, ANewJourneyFromAnUnknownStartIdIsAPlaceholderHomeWithoutAStamp) {
    const CityCatalog catalog = makeCatalog(smallWorld());
    const Logbook logbook{9, 30, {"claude"}};
    const JourneyState journey =
        JourneyState::newJourney(7, "Atlantis", kPet, "2025-03-05", kNow, logbook, std::nullopt, catalog);

    EXPECT_EQ(journey.version, 9);
    EXPECT_EQ(journey.seed, 7u);
    EXPECT_EQ(journey.pet, kPet);
    // The id keeps the spelling it was given, since there is no catalog entry to take it from.
    EXPECT_EQ(journey.homeCityId, "Atlantis");
    EXPECT_EQ(journey.currentCityId, "Atlantis");
    EXPECT_EQ(journey.homeCoordinate, (Coordinate{0, 0}));
    // A stamp names a country, and a city the catalog does not know has none to give.
    EXPECT_TRUE(journey.stamps.empty());
    EXPECT_EQ(journey.phase, Phase::outbound);
    EXPECT_EQ(journey.phaseSince, kNow);
    EXPECT_EQ(journey.startDate, "2025-03-05");
    EXPECT_EQ(journey.openDate, "2025-03-05");
    EXPECT_EQ(journey.weeklyMailEligibleFrom, std::optional<std::string>("2025-03-05"));
    EXPECT_EQ(journey.roadCluesEligibleFrom, std::optional<std::string>("2025-03-05"));
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(journey.usageEvents);
    EXPECT_EQ(*journey.usageEvents, UsageEvents("2025-03-05"));
    EXPECT_TRUE(journey.route.empty());
    EXPECT_EQ(journey.tripCount, 0);

    // The placeholder stands at (0, 0), right by "home"; the first trip heads for the detailed
    // city within reach.
    EXPECT_EQ(journey.targetCityId,
              DestinationPicker::first({0, 0}, "Atlantis", {}, {}, {}, {}, std::nullopt, catalog, 7));
    // The call above shows that the journey asks the picker with its own start id and seed; the
    // literal pins the answer itself, which a change in the picker alone could alter.
    EXPECT_EQ(journey.targetCityId, "near");
    EXPECT_EQ(journey.targetCountryCode, std::optional<std::string>("BB"));

    // A journey opens with a single logbook letter that is already delivered, read and enriched.
    // It takes id 0, which leaves 1 for the next letter.
    ASSERT_EQ(journey.letters.size(), 1u);
    const Letter& first = journey.letters[0];
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.kind, Letter::Kind::logbook);
    EXPECT_EQ(first.date, "2025-03-05");
    EXPECT_EQ(first.pet, kPet);
    EXPECT_EQ(first.cityId, "Atlantis");
    EXPECT_EQ(first.deliverAt, kNow);
    EXPECT_TRUE(first.read);
    EXPECT_TRUE(first.enrichmentDone);
    EXPECT_EQ(first.logbook, logbook);
    EXPECT_EQ(first.fuel, 0);
    EXPECT_EQ(journey.nextLetterID(), 1);
}

TEST(JourneyState, ANewJourneyFromACatalogCityIsStampedAndSetsOffOnADirectLeg) {
    const CityCatalog catalog = makeCatalog(smallWorld());
    // The start is found without regard to case, and the catalog's own spelling is what gets
    // stored, in the stamp as well.
    const JourneyState journey = newJourney(catalog, "HOME");
    EXPECT_EQ(journey.homeCityId, "home");
    EXPECT_EQ(journey.stamps, (std::vector<Stamp>{{"AA", "home", "2025-03-05"}}));
    EXPECT_EQ(journey.targetCityId, "near");

    // No hubs: one direct leg from home, priced at a million tokens per km, truncated.
    EXPECT_FALSE(journey.outboundSegments);
    const Coordinate near = catalog.city("near").coordinate();
    EXPECT_EQ(journey.legFrom(), journey.homeCoordinate);
    EXPECT_EQ(journey.legTo(), near);
    EXPECT_EQ(journey.legTerrain, WorldMapData::terrain(journey.homeCoordinate, near));
    // At roughly 150 km the leg costs about 150 million tokens. The distance is computed from
    // degrees and need not be exactly 150, so the expected cost repeats the calculation. The
    // multiplication comes before the cast; casting first would drop the fraction of a kilometre.
    EXPECT_EQ(journey.legCost,
              static_cast<std::int64_t>(journey.homeCoordinate.distanceKm(near) * 1'000'000));
    EXPECT_EQ(journey.legFuel, 0);
}

TEST(JourneyState, ANewJourneyOnTheBundledWorldPlansAValidFirstTrip) {
    const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // The last seed is above the largest signed 32-bit number, so the JSON round trip below also
    // shows that the seed is kept as an unsigned value.
    for (std::uint32_t seed : {1u, 2u, 3u, 0xDEADBEEFu}) {
        const JourneyState journey = JourneyState::newJourney(seed, "shanghai", kPet, "2025-03-05", kNow,
                                                              std::nullopt, std::nullopt, catalog);
        const City target = catalog.city(journey.targetCityId);
        // These conditions hold for whichever city a seed leads to, so the content may change
        // without breaking the test as long as suitable cities remain.
        EXPECT_EQ(target.status, "active") << seed;
        EXPECT_NE(target.level, "basic") << seed;
        EXPECT_NE(target.id, "shanghai") << seed;
        // Unlike the small world without hubs, the bundled one has to yield an itinerary for each
        // of these seeds.
        ASSERT_TRUE(journey.outboundSegments) << seed;
        for (const JourneySegment& segment : *journey.outboundSegments)
            EXPECT_TRUE(segment.isValid()) << seed;
        EXPECT_EQ(journey.legFrom(), journey.outboundSegments->front().from);
        EXPECT_GE(journey.legCost, 1'000'000);
        EXPECT_EQ(decodeJsonText<JourneyState>(encodeJsonText(journey)), journey) << seed;
    }
}

TEST(JourneyState, ANewJourneyWithoutAPetTakesTheFirstSpeciesOfThePetCatalog) {
    const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const JourneyState journey = JourneyState::newJourney(1, "shanghai", std::nullopt, "2025-03-05", kNow,
                                                          std::nullopt, std::nullopt, catalog);
    EXPECT_EQ(journey.pet, catalog.pets().defaultID());
    // Pins the bundled data: putting another species first in the pet catalog breaks this line,
    // while the comparison above would still hold.
    EXPECT_EQ(journey.pet, PetID{"suitcase"});
}

TEST(JourneyState, ANewJourneyStartsAtTheDayWithoutAMomentAndNeedsAPet) {
    const CityCatalog catalog = makeCatalog(smallWorld());
    const JourneyState journey = JourneyState::newJourney(1, "home", kPet, "2025-03-05", std::nullopt,
                                                          std::nullopt, std::nullopt, catalog);
    // Without a moment the phase starts at the instant DayKey gives for the start day in the
    // current calendar. The expectation has to use the same calendar, because that instant shifts
    // with the time zone of the machine.
    EXPECT_EQ(journey.phaseSince, *DayKey::date("2025-03-05", Calendar::current()));
    EXPECT_EQ(journey.letters[0].deliverAt, journey.phaseSince);

    // 30 February is no real day, so there is no instant to fall back on when the moment is
    // missing too.
    EXPECT_THROW(JourneyState::newJourney(1, "home", kPet, "2025-02-30", std::nullopt, std::nullopt,
                                          std::nullopt, catalog),
                 JourneyEngine::JourneyError);
    // Day and moment are good here, which leaves the missing pet as the cause: this small catalog
    // has no species to take by default, unlike the bundled one.
    EXPECT_THROW(JourneyState::newJourney(1, "home", std::nullopt, "2025-03-05", kNow, std::nullopt,
                                          std::nullopt, catalog),
                 JourneyEngine::JourneyError);
}

TEST(JourneyState, TheFirstPlanUsesTheClampedHistoryMedian) {
    // With hubs the target gets an itinerary, which records the median it was planned with.
    const std::vector<JourneyHub> hubs{makeHub("a1", Kind::internationalAirport, 0, 0)};
    const CityCatalog catalog = makeCatalog(smallWorld(), hubs);
    struct Case {
        std::optional<double> history;
        double plannedKm;
    };
    // A missing history and one of 0 both count as no history and give 300. A median of 5 is
    // raised to the lower bound of 20, and 180 passes through unchanged. The 0 has to be sorted
    // out before clamping, or it would end up as 20.
    constexpr std::array cases{Case{std::nullopt, 300}, Case{0.0, 300}, Case{5.0, 20}, Case{180.0, 180}};
    for (const Case& c : cases) {
        const JourneyState journey = newJourney(catalog, "home", c.history);
        ASSERT_TRUE(journey.outboundSegments);
        EXPECT_EQ(journey.outboundMedianKm, c.plannedKm);
    }
}

TEST(JourneyState, LegCostsAreAtLeastOneKilometreAndTruncated) {
    test::PlaceSketch a = onEquator("a", 0);
    test::PlaceSketch b = onEquator("b", 0);
    test::PlaceSketch c = onEquator("c", 0.6);
    test::PlaceSketch d = onEquator("d", 2.5);
    // Cities a and b share a point, so their distance is 0, and c is 0.6 km away. Both are charged
    // a full kilometre, which keeps the cost above zero; progress is measured against that cost.
    const City ca = test::makeCity(a);
    EXPECT_EQ(JourneyState::cost(ca, test::makeCity(b)), 1'000'000);
    EXPECT_EQ(JourneyState::cost(ca, test::makeCity(c)), 1'000'000);
    // For 2.5 km the price is about 2,500,000. The lower bound checked below rules out cutting the
    // distance to whole kilometres, which would give 2,000,000.
    const double km = ca.coordinate().distanceKm(test::makeCity(d).coordinate());
    EXPECT_EQ(JourneyState::cost(ca, test::makeCity(d)), static_cast<std::int64_t>(km * 1'000'000));
    EXPECT_GT(JourneyState::cost(ca, test::makeCity(d)), 2'499'000);
    City broken = ca;
    // A latitude that is not a number makes the distance one as well, and converting that to an
    // integer is undefined in C++. The cost has to settle on the one-kilometre minimum before any
    // conversion.
    broken.lat = std::nan("");
    EXPECT_EQ(JourneyState::cost(ca, broken), 1'000'000);
}

// The base for the hand-built journeys. At 1,000,000 tokens per km the leg is 4 km long with 1 km
// done, and the fund is worth 2.5 km. The three amounts differ, so mixing up two fields shows in
// the results. The phase is left for the caller to set where it matters.
JourneyState plainJourney() {
    JourneyState journey;
    journey.seed = 5;
    journey.pet = kPet;
    journey.homeCityId = journey.currentCityId = journey.targetCityId = "home";
    journey.legCost = 4'000'000;
    journey.legFuel = 1'000'000;
    journey.travelFund = 2'500'000;
    return journey;
}

TEST(JourneyState, ProgressAndRemainingFuelDependOnThePhase) {
    JourneyState journey = plainJourney();
    // At home and while pending no leg is under way: the 1,000,000 tokens in legFuel are ignored,
    // so progress is 0 and the whole cost remains.
    for (const Phase phase : {Phase::home, Phase::pending}) {
        journey.phase = phase;
        EXPECT_TRUE(journey.petIsHome());
        EXPECT_EQ(journey.legProgress(), 0);
        EXPECT_EQ(journey.outboundTripProgress(), 0);
        EXPECT_EQ(journey.remainingFuel(), 4'000'000);
    }
    journey.phase = Phase::outbound;
    EXPECT_FALSE(journey.petIsHome());
    EXPECT_DOUBLE_EQ(journey.legProgress(), 0.25);
    EXPECT_DOUBLE_EQ(journey.outboundTripProgress(), 0.25);
    EXPECT_EQ(journey.remainingFuel(), 3'000'000);
    EXPECT_DOUBLE_EQ(journey.remainingKm(), 3);
    EXPECT_DOUBLE_EQ(journey.legKm(), 4);
    EXPECT_EQ(journey.tokensPerKm(), 1'000'000);
    journey.legFuel = 6'000'000;
    EXPECT_DOUBLE_EQ(journey.legProgress(), 1.5);  // not clamped

    // The way back costs a tenth per km, so the same 4,000,000 tokens now span 40 km. With
    // 6,000,000 burnt, the remainder is (4,000,000 - 6,000,000) / 100,000 = -20: going past the
    // end shows as a negative distance, which callers have to expect.
    journey.phase = Phase::returning;
    EXPECT_EQ(journey.tokensPerKm(), 100'000);
    EXPECT_DOUBLE_EQ(journey.legKm(), 40);
    EXPECT_DOUBLE_EQ(journey.remainingKm(), -20);
    EXPECT_DOUBLE_EQ(journey.travelFundKm(), 2.5);  // always at the outbound rate
    // Trip progress describes the way out alone. It is 0 on the way back and 1 during the stay,
    // whatever legFuel holds.
    EXPECT_EQ(journey.outboundTripProgress(), 0);
    journey.phase = Phase::staying;
    EXPECT_EQ(journey.outboundTripProgress(), 1);
}

// Stands halfway through the flight, the second of three segments. The segment index, the leg's
// ends and its terrain have to describe the same segment, because moving an end away from the
// planned one makes the journey drop its plan.
JourneyState journeyWithItinerary() {
    JourneyState journey = plainJourney();
    journey.phase = Phase::outbound;
    journey.homeCoordinate = {0, 0};
    journey.outboundSegments = std::vector<JourneySegment>{
        JourneySegment::make({0, 0}, {0, 1}, Mode::walk, std::nullopt, "a1"),
        JourneySegment::make({0, 1}, {0, 20}, Mode::flight, "a1", "a2", "PIKA 101", "jet"),
        JourneySegment::make({0, 20}, {0, 21}, Mode::walk, "a2"),
    };
    // Half a degree off the last segment's end at {0, 21}, so a test can tell whether a result
    // came from the recorded city or from the plan.
    journey.outboundCityCoordinate = Coordinate{0.5, 21};
    journey.outboundDistanceBeforePlan = 100;
    journey.segmentIndex = 1;
    journey.restoreLeg({0, 1}, {0, 20});
    journey.legTerrain = TransitTerrain::air;
    // A round figure, not the price of 19 degrees of flight. What the tests rely on is the ratio
    // of 5,000,000 to 10,000,000, one half of the segment.
    journey.legCost = 10'000'000;
    journey.legFuel = 5'000'000;
    journey.boardedOn = kNow;
    // A road ride and a boarding are set side by side so that tests can see both cleared. The
    // stored variants further down each remove one of the two.
    journey.currentRide = CurrentRide{test::validVehicle("bus"), kNow, "2025-03-05", false, 0};
    return journey;
}

TEST(JourneyState, TripLengthAndProgressFollowTheItinerary) {
    JourneyState journey = journeyWithItinerary();
    const auto& s = *journey.outboundSegments;
    // The 100 km covered before this plan count on both sides of the fraction: they, the first
    // walk and half of the flight are done, out of the 100 km and all three segments. Leaving them
    // out would make progress fall back when a trip is planned anew on the way.
    const double tripKm = 100 + s[0].km + s[1].km + s[2].km;
    EXPECT_DOUBLE_EQ(journey.outboundTripKm(), tripKm);
    EXPECT_DOUBLE_EQ(journey.outboundTripProgress(), (100 + s[0].km + s[1].km * 0.5) / tripKm);
    EXPECT_TRUE(journey.inFlight());
    EXPECT_EQ(journey.currentSegment(), s[1]);
    EXPECT_EQ(journey.outboundDestination(), (Coordinate{0.5, 21}));
    // Without a recorded city, the end of the last segment serves as the destination.
    journey.outboundCityCoordinate.reset();
    EXPECT_EQ(journey.outboundDestination(), (Coordinate{0, 21}));

    journey.legFuel = 50'000'000;  // far past the leg's end: progress stops at the whole trip
    EXPECT_EQ(journey.outboundTripProgress(), 1);

    // Being in flight takes both a boarding time and a current segment that is a flight. First the
    // boarding is missing on a flight, then it is present on a walk, and neither is enough.
    journey.boardedOn.reset();
    EXPECT_FALSE(journey.inFlight());
    journey.boardedOn = kNow;
    journey.segmentIndex = 0;
    EXPECT_FALSE(journey.inFlight());
}

TEST(JourneyState, PositionInterpolatesTheShortWayAndStaysPutAtTheDestination) {
    JourneyState journey = plainJourney();
    journey.phase = Phase::outbound;
    // Half of the cost is burnt, so each expected point is the midpoint of its leg.
    journey.legCost = 2'000'000;
    journey.legFuel = 1'000'000;
    struct Case {
        Coordinate from;
        Coordinate to;
        Coordinate halfway;
    };
    // From 170 to -170 the short way is 20 degrees east, so halfway is 180 and not 0. From -170 to
    // 170 it is 20 degrees west, and halfway comes out as -180: the longitude keeps the sign of
    // the side it started from. Both name the same meridian, but the comparison is numeric.
    constexpr std::array cases{
        Case{{10, 170}, {20, -170}, {15, 180}},
        Case{{0, -170}, {0, 170}, {0, -180}},
        Case{{-10, 10}, {30, 50}, {10, 30}},
    };
    for (const Case& c : cases) {
        journey.restoreLeg(c.from, c.to);
        EXPECT_DOUBLE_EQ(journey.position().lat, c.halfway.lat);
        EXPECT_DOUBLE_EQ(journey.position().lon, c.halfway.lon);
    }

    JourneyState planned = journeyWithItinerary();
    // During the stay the position is the destination, even though the leg on record is only half
    // done. The recorded city comes first and the plan's end second; while pending, the position
    // is home.
    planned.phase = Phase::staying;
    EXPECT_EQ(planned.position(), (Coordinate{0.5, 21}));
    planned.outboundCityCoordinate.reset();
    EXPECT_EQ(planned.position(), (Coordinate{0, 21}));
    planned.phase = Phase::pending;
    EXPECT_EQ(planned.position(), planned.homeCoordinate);
}

TEST(JourneyState, MovingALegEndOffTheItineraryDropsThePlanAndTheRide) {
    JourneyState journey = journeyWithItinerary();
    journey.setLegTo({0, 20});  // the segment's own end: the plan stays
    EXPECT_TRUE(journey.outboundSegments);
    EXPECT_FALSE(journey.legTerrain);  // any change makes the terrain unknown
    journey.setLegFrom({0, 1});
    EXPECT_TRUE(journey.outboundSegments);

    // One degree short of the segment's end, so the leg no longer matches the itinerary. Whatever
    // belongs to the plan has to go with it, since a segment index or a boarding would otherwise
    // refer to segments that are gone.
    journey.setLegTo({0, 19});
    EXPECT_FALSE(journey.outboundSegments);
    EXPECT_EQ(journey.segmentIndex, 0);
    EXPECT_FALSE(journey.currentRide);
    EXPECT_FALSE(journey.boardedOn);
    EXPECT_FALSE(journey.outboundCityCoordinate);
    EXPECT_FALSE(journey.outboundDistanceBeforePlan);
    EXPECT_EQ(journey.legTo(), (Coordinate{0, 19}));
    EXPECT_EQ(journey.legFuel, 5'000'000);  // the leg itself stays

    // A fresh journey is needed because the first has lost its plan. This time the start moves
    // while the end stays on the segment.
    JourneyState other = journeyWithItinerary();
    other.setLegFrom({1, 1});
    EXPECT_FALSE(other.outboundSegments);
}

TEST(JourneyState, SettingATargetPlansFromHomesSideOfTheWorld) {
    // Home and the island share a country, so the domestic airport by home serves the flight; the
    // arrival airport belongs to the island, so no walk follows it.
    const double home = -150;
    // Distances along the equator are turned into degrees, which puts the island near longitude
    // -123. With home at -150, the placeholder point (0, 0) used at the end of this test cannot be
    // mistaken for home.
    const double island = home + 3000 / kmPerDegree;
    test::PlaceSketch homeCity = onEquator("home", 0);
    homeCity.lon = home;
    test::PlaceSketch islandCity = onEquator("island", 0);
    islandCity.lon = island;
    const std::vector<JourneyHub> hubs{
        makeHub("d1", Kind::domesticAirport, 0, home + 5 / kmPerDegree, "AA"),
        makeHub("i1", Kind::internationalAirport, 0, home + 200 / kmPerDegree, "AA"),
        makeHub("i2", Kind::internationalAirport, 0, island - 10 / kmPerDegree, "AA", "island"),
    };
    const CityCatalog catalog = makeCatalog({homeCity, islandCity}, hubs);

    // Starting in mid-flight shows that a new target clears the old ride, boarding and earlier
    // distance. A tripCount of 2 makes the trip being planned number 3, which is what the planner
    // is given below.
    JourneyState journey = journeyWithItinerary();
    journey.homeCoordinate = {0, home};
    journey.tripCount = 2;
    journey.setTarget("Island", journey.homeCoordinate, 250, catalog);

    // The caller's capital letter is kept although the catalog holds the city as "island". The
    // start of a new journey is treated differently: there the catalog's spelling replaces the
    // given one.
    EXPECT_EQ(journey.targetCityId, "Island");
    EXPECT_EQ(journey.targetCountryCode, std::optional<std::string>("AA"));
    EXPECT_FALSE(journey.currentRide);
    EXPECT_FALSE(journey.boardedOn);
    EXPECT_FALSE(journey.outboundDistanceBeforePlan);
    // These are the values setTarget() has to gather from the journey and the catalog, including
    // the seed 5 from plainJourney(). If it passed something else, the two plans could differ in
    // route or vehicle.
    const std::vector<JourneySegment> expected = ItineraryPlanner::plan({.from = journey.homeCoordinate,
                                                                         .fromCityId = std::string("home"),
                                                                         .fromCountryCode = std::string("AA"),
                                                                         .to = catalog.city("island"),
                                                                         .medianKm = 250,
                                                                         .hubs = hubs,
                                                                         .seed = 5,
                                                                         .tripNumber = 3,
                                                                         .vehicles = catalog.vehicles(),
                                                                         .catalog = &catalog});
    ASSERT_EQ(journey.outboundSegments, expected);
    // Neither the 5 km from home to d1 nor the last 10 km to the island becomes a segment of its
    // own.
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(expected[0].mode, Mode::flight);
    EXPECT_EQ(expected[0].fromHubId, std::optional<std::string>("d1"));
    EXPECT_EQ(journey.outboundMedianKm, 250);
    // Recorded apart from the segments, because a plan may end at an airport instead of the city's
    // own coordinate.
    EXPECT_EQ(journey.outboundCityCoordinate, (Coordinate{0, island}));
    EXPECT_EQ(journey.segmentIndex, 0);
    EXPECT_EQ(journey.legFrom(), expected[0].from);
    EXPECT_EQ(journey.legTo(), expected[0].to);
    EXPECT_EQ(journey.legTerrain, TransitTerrain::air);
    EXPECT_EQ(journey.legCost,
              static_cast<std::int64_t>(expected[0].from.distanceKm(expected[0].to) * 1'000'000));
    EXPECT_EQ(journey.legFuel, 0);

    // A destination the catalog does not hold gets a direct leg and no country.
    journey.setTarget("atlantis", {0, home}, 250, catalog);
    EXPECT_FALSE(journey.outboundSegments);
    EXPECT_EQ(journey.targetCityId, "atlantis");
    EXPECT_FALSE(journey.targetCountryCode);
    EXPECT_EQ(journey.legFrom(), (Coordinate{0, home}));
    // An unknown city lies at (0, 0), the same placeholder an unknown start gets, so this leg
    // spans 150 degrees of the equator.
    EXPECT_EQ(journey.legTo(), (Coordinate{0, 0}));
    EXPECT_EQ(journey.legTerrain, WorldMapData::terrain({0, home}, {0, 0}));
    EXPECT_EQ(journey.legCost, static_cast<std::int64_t>(Coordinate{0, home}.distanceKm({0, 0}) * 1'000'000));
}

TEST(JourneyState, APlanEndingAtTheCityKeepsTheRecordedDestinationCoordinate) {
    const CityCatalog catalog = makeCatalog({onEquator("home", 0), onEquator("near", 150)}, {});
    JourneyState journey = plainJourney();
    // This point is neither the city nor the end of the plan, so an overwrite would show. The last
    // segment already stops exactly at the city, and installing such a plan leaves the recorded
    // point alone.
    journey.outboundCityCoordinate = Coordinate{1, 2};
    journey.installOutboundPlan({0, 0}, "home", "AA", catalog.city("near"), 250, catalog, false);
    ASSERT_TRUE(journey.outboundSegments);
    ASSERT_EQ(journey.outboundSegments->back().to, catalog.city("near").coordinate());
    EXPECT_EQ(journey.outboundCityCoordinate, (Coordinate{1, 2}));
}

TEST(JourneyState, APlannedFlightIsServedByTheCatalogsScheduledVehicle) {
    const double island = 3000 / kmPerDegree;
    test::PlaceSketch islandCity = onEquator("island", 0);
    islandCity.lon = island;
    const std::vector<JourneyHub> hubs{
        makeHub("i1", Kind::internationalAirport, 0, 200 / kmPerDegree, "AA"),
        makeHub("i2", Kind::internationalAirport, 0, island - 10 / kmPerDegree, "AA", "island"),
    };
    CityContent content;
    content.cities = {test::makeCity(onEquator("home", 0)), test::makeCity(islandCity)};
    CityCatalog::Modules modules;
    modules.hubs = hubs;
    // The roster holds one vehicle, of the scheduled tier, so the flight has a single possible
    // answer. Both structures are moved into build() below and must not be used after it.
    modules.vehicles = test::rosterOf({test::validVehicle("jet", RideVehicle::Tier::scheduled)});
    const CityCatalog catalog = CityCatalog::build(std::move(content), std::move(modules));

    JourneyState journey = plainJourney();
    journey.setTarget("island", {0, 0}, 250, catalog);
    ASSERT_TRUE(journey.outboundSegments);
    // The flight is searched for instead of indexed, since walks may surround it. The check
    // against end() has to stop the test before the iterator is dereferenced.
    const auto flight = std::find_if(journey.outboundSegments->begin(), journey.outboundSegments->end(),
                                     [](const JourneySegment& s) { return s.mode == Mode::flight; });
    ASSERT_NE(flight, journey.outboundSegments->end());
    EXPECT_EQ(flight->vehicleId, std::optional<std::string>("jet"));
    EXPECT_EQ(flight->serviceNumber, std::optional<std::string>("PIKA No. 7"));
}

TEST(JourneyState, TheDaysRideComesFromItsDayRecord) {
    JourneyState journey = plainJourney();
    const auto day = [](std::optional<std::string> ride, std::optional<bool> direct,
                        std::optional<std::string> scheduled) {
        DayRecord record;
        record.rideVehicleId = std::move(ride);
        record.rideDirect = direct;
        record.scheduledRideVehicleId = std::move(scheduled);
        return record;
    };
    // The first two days differ just in the direct flag: true gives the taxi, false gives way to
    // the scheduled jet. The third has no scheduled vehicle, so the taxi stands even without a
    // flag. On the fourth the flag is true but there is no ride for it to apply to, so the jet
    // comes back as not direct. The fifth has a record without vehicles and gives nothing, like a
    // day without a record.
    journey.days = {
        {"2025-03-01", day("taxi", true, "jet")},
        {"2025-03-02", day("taxi", false, "jet")},
        {"2025-03-03", day("taxi", std::nullopt, std::nullopt)},
        {"2025-03-04", day(std::nullopt, true, "jet")},
        {"2025-03-05", day(std::nullopt, std::nullopt, std::nullopt)},
    };
    EXPECT_EQ(journey.rideToday("2025-03-01"), (DayRide{"taxi", true}));
    EXPECT_EQ(journey.rideToday("2025-03-02"), (DayRide{"jet", false}));
    EXPECT_EQ(journey.rideToday("2025-03-03"), (DayRide{"taxi", false}));
    EXPECT_EQ(journey.rideToday("2025-03-04"), (DayRide{"jet", false}));
    EXPECT_EQ(journey.rideToday("2025-03-05"), std::nullopt);
    EXPECT_EQ(journey.rideToday("2025-03-06"), std::nullopt);

    journey.days["2025-03-01"].fuel = 123;
    EXPECT_EQ(journey.fuel("2025-03-01"), 123);
    EXPECT_EQ(journey.fuel("1999-01-01"), 0);
}

TEST(JourneyState, TheScheduledVehicleIsTheCurrentSegmentsVehicleInTheRoster) {
    JourneyState journey = journeyWithItinerary();
    RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    const VehicleRoster roster = test::rosterOf({jet});
    // The current segment is the flight, which names jet. Each later check breaks one link of that
    // chain: a roster without the vehicle, a segment without a vehicle id, and no itinerary at
    // all. The answer is then a null pointer, so callers have to test it.
    ASSERT_NE(journey.scheduledVehicle(roster), nullptr);
    EXPECT_EQ(journey.scheduledVehicle(roster)->id, "jet");
    EXPECT_EQ(journey.scheduledVehicle(VehicleRoster::empty()), nullptr);
    journey.segmentIndex = 0;  // a walk names no vehicle
    EXPECT_EQ(journey.scheduledVehicle(roster), nullptr);
    journey.outboundSegments.reset();
    EXPECT_EQ(journey.scheduledVehicle(roster), nullptr);
}

TEST(JourneyState, ArrivalsCountAfterAWishByTheirRecordedTimes) {
    // In UTC each day has 86,400 seconds, so the offset of 90,000 used below falls on the next day
    // without any clock change to consider.
    const Calendar calendar = Calendar::gregorian("UTC");
    const Instant dayStart = *DayKey::date("2025-03-05", calendar);
    const std::vector<std::string> arrivals{"a", "b", "c"};
    JourneyState journey = plainJourney();
    DayRecord record;
    record.arrivals = arrivals;
    // City b has no recorded time. It is the entry that tells a comparison by time from a
    // comparison by day.
    record.arrivalTimes =
        std::vector<std::optional<Instant>>{dayStart.advanced(3600), std::nullopt, dayStart.advanced(7200)};
    journey.days["2025-03-05"] = record;

    const auto wishAt = [](std::optional<Instant> at) {
        WishTarget wish = WishTarget::ofTags({"beach"});
        wish.writtenAt = at;
        return wish;
    };
    using Offsets = std::vector<std::int64_t>;
    struct Case {
        const char* name;
        WishTarget wish;
        std::vector<std::string> arrivals;
        Offsets expected;
    };
    // Results are positions in the arrivals passed in. For a wish written at 5000 seconds, a at
    // 3600 is too early, b has no time to show that it came later, and c at 7200 counts, giving
    // {2}. Written at 60 seconds, a and c count but b still does not. A wish with tags and no
    // writing time lets all three count, an empty wish none.
    const std::array cases{
        Case{"empty wish", WishTarget{}, arrivals, {}},
        Case{"no arrivals", wishAt(std::nullopt), {}, {}},
        Case{"never written", wishAt(std::nullopt), arrivals, {0, 1, 2}},
        Case{"written the same day", wishAt(dayStart.advanced(5000)), arrivals, {2}},
        Case{"written before the first", wishAt(dayStart.advanced(60)), arrivals, {0, 2}},
        // An arrival without a time counts only for a wish from an earlier day.
        Case{"written the day before", wishAt(dayStart.advanced(-100)), arrivals, {0, 1, 2}},
        Case{"written a day later", wishAt(dayStart.advanced(90000)), arrivals, {}},
        // Other arrivals than the record's: by the day alone.
        Case{"unrecorded, same day", wishAt(dayStart.advanced(5000)), {"a", "b"}, {}},
        Case{"unrecorded, earlier day", wishAt(dayStart.advanced(-100)), {"a", "b"}, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journey.arrivalOffsetsAfterWish(c.arrivals, "2025-03-05", c.wish, calendar), c.expected)
            << c.name;

    // Fewer times than arrivals: only as far as the times reach.
    journey.days["2025-03-05"].arrivalTimes = std::vector<std::optional<Instant>>{dayStart.advanced(9000)};
    // The arrivals still match the record, so its times are consulted. The single time covers
    // offset 0; b and c drop out although the wish is from the day before, whereas an entry
    // present but empty would have counted.
    EXPECT_EQ(
        journey.arrivalOffsetsAfterWish(arrivals, "2025-03-05", wishAt(dayStart.advanced(-100)), calendar),
        (Offsets{0}));
}

// journeyWithItinerary() completed as a stored journey must be: the boarded flight knows its day,
// its scheduled days and the trip's median, and a road ride belongs to a walk, not to a flight.
JourneyState storedJourneyInFlight() {
    JourneyState journey = journeyWithItinerary();
    journey.outboundMedianKm = 2000;
    journey.boardedDay = "2025-03-05";
    journey.scheduledDaysRemaining = 1;
    journey.currentRide.reset();
    return journey;
}

// The same itinerary on its first walk, riding: the state the defaulted keys describe when left out.
JourneyState storedJourneyOnFirstWalk() {
    JourneyState journey = journeyWithItinerary();
    journey.outboundMedianKm = 2000;
    journey.boardedOn.reset();
    // Selecting takes the journey to the first segment. The fuel is assigned afterwards so that it
    // is 5,000,000 whatever selecting does to it; being other than 0, it lets a test tell the
    // stored value from the default.
    journey.selectOutboundSegment(0);
    journey.legFuel = 5'000'000;
    return journey;
}

TEST(JourneyState, TheRecordRoundTripsThroughJson) {
    JourneyState journey = storedJourneyInFlight();
    journey.startDate = journey.openDate = "2025-03-05";
    journey.homecoming = Homecoming{2, "near", kNow, 150, 300, TransitTerrain::land, {"p1"}};
    journey.homecomingRevisitCities = std::vector<std::string>{"a", "b"};
    journey.didRedrawForWish = true;
    journey.route = {"near", "far"};
    journey.stamps = {{"AA", "home", "2025-03-05"}};
    journey.days["2025-03-05"].fuel = 77;
    journey.letters = newJourney(makeCatalog(smallWorld())).letters;
    // One trip has no list and the other an empty one, and the two must stay distinct when read
    // back. The negative trip number checks that the sign survives as part of a key.
    journey.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{
        {3, {"near", std::nullopt}}, {-1, {"far", std::vector<std::string>{}}}};
    RideTicket ticket;
    ticket.vehicle = test::validVehicle("bus");
    ticket.firstDate = "2025-03-05";
    ticket.rideCount = 2;
    journey.rideBook["bus"] = ticket;
    // The time has a fraction, which must not be lost in the JSON.
    journey.encounterStaysByTrip = std::map<std::int64_t, EncounterStay>{
        {4, EncounterStay::make("x", "near", "2025-03-05", Instant{7.5}, {"tabby", "juvenile"})}};
    journey.outboundRouteMilestones = std::vector<LetterRouteStamp::Kind>{LetterRouteStamp::Kind::equator};
    journey.usageEvents = UsageEvents("2025-03-05");

    const Json json = journey;
    // JSON objects have text keys, so the trip numbers are written as strings, here with -1 ahead
    // of 3.
    EXPECT_EQ(json["remoteContentByTrip"].begin().key(), "-1");
    EXPECT_TRUE(json["remoteContentByTrip"].contains("3"));
    EXPECT_EQ(json["phase"], "outbound");
    EXPECT_EQ(json["legTo"], Json({{"lat", 0}, {"lon", 20}}));
    // An unset optional leaves its key out instead of writing null.
    EXPECT_FALSE(json.contains("pinnedPostcardLetterID"));
    const JourneyState back = decodeJsonText<JourneyState>(dumpJson(json));
    EXPECT_EQ(back, journey);
    EXPECT_EQ(back.legFrom(), journey.legFrom());
}

// Optional fields are filled so that their keys appear and their places can be checked. The record
// is not read back here, so its parts need not fit together: a homecoming stands beside an
// outbound flight.
TEST(JourneyState, KeysAreWrittenInTheSaveFilesOrder) {
    JourneyState journey = journeyWithItinerary();
    journey.homecoming = Homecoming{2, "near", kNow, 150, 300, TransitTerrain::land, {"p1"}};
    journey.homecomingRevisitCities = std::vector<std::string>{"a"};
    journey.didRedrawForWish = true;
    journey.targetCountryCode = "AA";
    journey.pinnedPostcardLetterID = 3;
    journey.lastOpenedDate = journey.lastWeeklyMailSunday = journey.lastEncounterSyncDay = "2025-03-05";
    journey.weeklyMailEligibleFrom = journey.roadCluesEligibleFrom = "2025-03-05";
    journey.lastStrayReceiptPullDay = "2025-03-05";
    journey.usageEvents = UsageEvents("2025-03-05");
    journey.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{{1, {"near", std::nullopt}}};
    // Set but empty is not the same as unset: empty maps and lists still get their keys.
    journey.encounterStaysByTrip = std::map<std::int64_t, EncounterStay>{};
    journey.encounterPhotos = std::vector<EncounterPhoto>{};
    journey.strayLetters = std::vector<StrayLetter>{};
    journey.strayLetterReceipts = std::vector<StrayLetterReceipt>{};
    journey.transitPassages = std::vector<TransitPassage>{};
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{};
    journey.penPals = PenPalState{};
    journey.outboundMedianKm = 300;
    journey.boardedDay = journey.outboundLastUsefulDay = journey.outboundRideCheckedOn = "2025-03-05";
    journey.trainSpentTokens = 0;
    journey.outboundDistanceBeforePlan = 1;
    journey.outboundRouteMilestones = std::vector<LetterRouteStamp::Kind>{};
    journey.outboundCityCoordinate = Coordinate{1, 1};

    const Json json = journey;
    // Iteration follows the order in which the keys were written, so one comparison checks both
    // which keys exist and where they stand. A new key needs its place in the expected list, and
    // an optional one needs a value above.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // Absent here: the stray-letter claim and the departure hint.
    const std::vector<std::string> expected{"version",
                                            "seed",
                                            "pet",
                                            "startDate",
                                            "currentCityId",
                                            "targetCityId",
                                            "legFuel",
                                            "route",
                                            "stamps",
                                            "openDate",
                                            "days",
                                            "letters",
                                            "totalFuel",
                                            "totalKm",
                                            "legCost",
                                            "legFrom",
                                            "legTo",
                                            "legTerrain",
                                            "targetCountryCode",
                                            "pinnedPostcardLetterID",
                                            "lastOpenedDate",
                                            "weeklyMailEligibleFrom",
                                            "lastWeeklyMailSunday",
                                            "roadCluesEligibleFrom",
                                            "usageEvents",
                                            "remoteContentByTrip",
                                            "encounterStaysByTrip",
                                            "encounterPhotos",
                                            "lastEncounterSyncDay",
                                            "strayLetters",
                                            "strayLetterReceipts",
                                            "lastStrayReceiptPullDay",
                                            "penPals",
                                            "transitPassages",
                                            "transitEncounterCards",
                                            "homeCityId",
                                            "homeCoordinate",
                                            "phase",
                                            "phaseSince",
                                            "travelFund",
                                            "tripCount",
                                            "homecoming",
                                            "homecomingRevisitCities",
                                            "didRedrawForWish",
                                            "outboundSegments",
                                            "segmentIndex",
                                            "outboundMedianKm",
                                            "outboundUsefulDays",
                                            "boardedOn",
                                            "scheduledDaysRemaining",
                                            "outboundCityCoordinate",
                                            "outboundLastUsefulDay",
                                            "outboundRideCheckedOn",
                                            "boardedDay",
                                            "trainSpentTokens",
                                            "outboundDistanceBeforePlan",
                                            "outboundRouteMilestones",
                                            "currentRide",
                                            "rideBook"};
    EXPECT_EQ(keys, expected);
}

TEST(JourneyState, ReadingRefusesBrokenRecords) {
    const Json good = storedJourneyOnFirstWalk();
    // Changes one key of an otherwise readable record, so that key is the cause of the failure. A
    // discarded value is the marker for removing the key; null cannot serve as one, because null
    // is itself among the values tried.
    const auto fails = [&good](const char* key, const Json& value) {
        Json broken = good;
        if (value.is_discarded())
            broken.erase(key);
        else
            broken[key] = value;
        EXPECT_THROW(decodeJson<JourneyState>(broken, JsonPath{}), DecodingError) << key;
    };
    fails("seed", Json(Json::value_t::discarded));
    fails("legTo", Json(Json::value_t::discarded));
    fails("phase", "travelling");
    // The seed is unsigned, so a negative number has to be refused and not wrapped around to a
    // large one.
    fails("seed", -1);
    // Keys of this map have to be trip numbers in digits.
    fails("remoteContentByTrip", Json{{"three", {{"cityID", "x"}}}});
    fails("rideBook", Json{{"bus", 3}});
    // Null is refused although the key may be missing altogether: the default stands in for
    // absence alone.
    fails("legFuel", nullptr);

    // Keys with a default may be left out.
    Json sparse = good;
    // An absent segmentIndex reads as 0, which is why the record used here stands on its first
    // segment. Its legFuel was 5,000,000, so the 0 read below must be the default.
    for (const char* key : {"legFuel", "segmentIndex", "rideBook", "stamps", "days", "letters", "totalKm"})
        sparse.erase(key);
    const JourneyState read = decodeJson<JourneyState>(sparse, JsonPath{});
    EXPECT_EQ(read.legFuel, 0);
    EXPECT_TRUE(read.rideBook.empty());
}

TEST(JourneyState, OnlyTheSeventeenIdentifyingKeysAreRequired) {
    const Json full = journeyWithItinerary();
    const std::array required{"version",        "seed",         "pet",        "startDate",  "homeCityId",
                              "homeCoordinate", "phase",        "phaseSince", "travelFund", "tripCount",
                              "currentCityId",  "targetCityId", "legCost",    "legFrom",    "legTo",
                              "route",          "openDate"};
    Json minimal = Json::object();
    // at() throws when a listed key was not written, so a misspelt name fails here instead of
    // slipping into the record.
    for (const char* key : required)
        minimal[key] = full.at(key);
    const JourneyState read = decodeJson<JourneyState>(minimal, JsonPath{});
    EXPECT_EQ(read.legFuel, 0);
    EXPECT_EQ(read.segmentIndex, 0);
    EXPECT_EQ(read.outboundUsefulDays, 0);
    EXPECT_EQ(read.scheduledDaysRemaining, 0);
    EXPECT_EQ(read.totalFuel, 0);
    EXPECT_EQ(read.totalKm, 0.0);
    EXPECT_TRUE(read.rideBook.empty() && read.days.empty() && read.stamps.empty() && read.letters.empty());
    EXPECT_FALSE(read.outboundSegments || read.usageEvents || read.currentRide || read.legTerrain);

    // The complete minimal record was read without error above, so a failure in this loop comes
    // from the one key removed.
    for (const char* key : required) {
        Json missing = minimal;
        missing.erase(key);
        EXPECT_THROW(decodeJson<JourneyState>(missing, JsonPath{}), DecodingError) << key;
    }
}

TEST(JourneyState, TheRideIsReadAfterTheWholeItinerary) {
    // Two keys are broken at once, and the error names whichever is read first. It has to be
    // outboundRouteMilestones; a reader that took currentRide earlier would report that one
    // instead.
    Json broken = journeyWithItinerary();
    broken["currentRide"] = 3;
    broken["outboundRouteMilestones"] = Json::array({"nowhere"});
    try {
        decodeJson<JourneyState>(broken, JsonPath{});
        // Reached when decoding does not throw; without it the test would pass with nothing
        // checked.
        ADD_FAILURE() << "the record read";
    } catch (const DecodingError& error) {
        EXPECT_NE(error.path().find("outboundRouteMilestones"), std::string::npos) << error.path();
    }
}

TEST(JourneyState, NextLetterIdLeavesEncounterAndMemoryLettersOut) {
    JourneyState journey = plainJourney();
    const auto letter = [](std::int64_t id, Letter::Kind kind, bool encounter = false) {
        Letter l;
        l.id = id;
        l.kind = kind;
        if (encounter)
            l.encounter =
                EncounterPhoto{"home", {"fox", "teen"}, "2025-03-05", {"mochi", "teen"}, {}, {}, {}};
        return l;
    };
    // Ids 40 and 41 are high but must not count. The second is an ordinary postcard by kind, so it
    // is the attached encounter that leaves it out. With no other letters the next id is 1.
    journey.letters = {letter(40, Letter::Kind::memory), letter(41, Letter::Kind::postcard, true)};
    EXPECT_EQ(journey.nextLetterID(), 1);
    journey.letters.push_back(letter(3, Letter::Kind::daily));
    // Added after 3 but with a lower id, which shows that the highest counted id decides and not
    // the last one in the list: 3 + 1 = 4.
    journey.letters.push_back(letter(0, Letter::Kind::logbook));
    EXPECT_EQ(journey.nextLetterID(), 4);
    // An empty list gives 1 as well, so 0 is not handed out even when no logbook letter is there.
    journey.letters.clear();
    EXPECT_EQ(journey.nextLetterID(), 1);
}

}  // namespace
}  // namespace roam
