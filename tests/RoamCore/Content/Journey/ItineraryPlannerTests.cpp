#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RoamCore/Records/World/WorldMapData.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using Kind = JourneyHub::Kind;
using Mode = JourneySegment::Mode;
using test::kmPerDegree;
using test::makeHub;

constexpr std::uint64_t flightNumberSalt = 0x7ADDE63419CF85F2ULL;

// Open Pacific on the equator, and the Russian plain at 55° N.
constexpr Coordinate pacific{0, -150};
constexpr Coordinate moscow{55, 40};

// A point `km` east of `from` along its parallel's great circle at the equator, or along the
// equator when `from` is on it.
Coordinate eastOfEquator(const Coordinate& from, double km) {
    return Coordinate{from.lat, from.lon + km / kmPerDegree};
}

City destinationAt(const Coordinate& at, std::string id = "there", std::string country = "AA") {
    test::PlaceSketch sketch;
    sketch.id = std::move(id);
    sketch.lat = at.lat;
    sketch.lon = at.lon;
    sketch.countryCode = std::move(country);
    return test::makeCity(sketch);
}

std::vector<JourneySegment> planTrip(const Coordinate& from, const City& to, double medianKm,
                                     const std::vector<JourneyHub>& hubs,
                                     const VehicleRoster& roster = VehicleRoster::empty(),
                                     std::optional<std::string> fromCityId = std::nullopt,
                                     std::optional<std::string> fromCountry = std::nullopt,
                                     bool keepsHubAccess = false, std::uint32_t seed = 11,
                                     std::int64_t trip = 3) {
    return ItineraryPlanner::plan({.from = from,
                                   .fromCityId = fromCityId,
                                   .fromCountryCode = fromCountry,
                                   .to = to,
                                   .medianKm = medianKm,
                                   .hubs = hubs,
                                   .seed = seed,
                                   .tripNumber = trip,
                                   .vehicles = roster,
                                   .keepsHubAccess = keepsHubAccess});
}

std::vector<Mode> modes(const std::vector<JourneySegment>& segments) {
    std::vector<Mode> out;
    for (const JourneySegment& segment : segments)
        out.push_back(segment.mode);
    return out;
}

std::string drawnFlightNumber(std::uint32_t seed, std::int64_t trip) {
    const std::uint64_t r =
        SplitMix64::firstOutput(seedKey(seed, static_cast<std::uint64_t>(trip)) ^ flightNumberSalt);
    return "PIKA " + std::to_string(100 + r % 9900);
}

TEST(ItineraryPlanner, WithoutHubsOrForAPlaceholderTheTripIsOneWalk) {
    const City there = destinationAt(eastOfEquator(pacific, 3000));
    const std::vector<JourneyHub> airports{
        makeHub("a1", Kind::internationalAirport, 0, -150),
        makeHub("a2", Kind::internationalAirport, 0, -150 + 3000 / kmPerDegree)};
    for (const auto& segments :
         {planTrip(pacific, there, 300, {}), planTrip(pacific, City::placeholder("there"), 300, airports)}) {
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].mode, Mode::walk);
        EXPECT_FALSE(segments[0].fromHubId || segments[0].toHubId || segments[0].serviceNumber ||
                     segments[0].vehicleId || segments[0].trainMultiplier);
    }
    EXPECT_EQ(planTrip(pacific, there, 300, {})[0].terrain, TransitTerrain::sea);
}

TEST(ItineraryPlanner, AShortTripOverLandIsWalkedWhateverHubsThereAre) {
    const Coordinate to{55, 45};  // ~320 km east of Moscow
    ASSERT_EQ(WorldMapData::terrain(moscow, to), TransitTerrain::land);
    const std::vector<JourneyHub> hubs{
        makeHub("p1", Kind::port, 55, 40.1), makeHub("p2", Kind::port, 55, 44.9),
        makeHub("a1", Kind::internationalAirport, 55, 40), makeHub("a2", Kind::internationalAirport, 55, 45)};
    EXPECT_EQ(modes(planTrip(moscow, destinationAt(to), 300, hubs)), (std::vector<Mode>{Mode::walk}));
}

TEST(ItineraryPlanner, AShortSeaCrossingTakesTheFerryBetweenTheBestPortPair) {
    const Coordinate to = eastOfEquator(pacific, 445);
    ASSERT_EQ(WorldMapData::terrain(pacific, to), TransitTerrain::sea);
    const std::vector<JourneyHub> hubs{
        makeHub("far-port", Kind::port, 0, pacific.lon + 250 / kmPerDegree),  // a worse pair
        makeHub("p1", Kind::port, 0, pacific.lon + 55 / kmPerDegree),
        makeHub("p2", Kind::port, 0, to.lon - 22 / kmPerDegree),
    };
    const std::vector<JourneySegment> segments = planTrip(pacific, destinationAt(to), 300, hubs);
    ASSERT_EQ(modes(segments), (std::vector<Mode>{Mode::walk, Mode::ferry}));
    EXPECT_EQ(segments[0].toHubId, std::optional<std::string>("p1"));
    EXPECT_FALSE(segments[0].fromHubId);
    EXPECT_EQ(segments[1].fromHubId, std::optional<std::string>("p1"));
    EXPECT_EQ(segments[1].toHubId, std::optional<std::string>("p2"));
    EXPECT_EQ(segments[1].terrain, TransitTerrain::sea);
    // No scheduled ferry in the roster: no service number (only flights draw one).
    EXPECT_FALSE(segments[1].serviceNumber);
    EXPECT_FALSE(segments[1].vehicleId);
}

TEST(ItineraryPlanner, PortsTooFarApartAndAirportsTooCloseLeaveTheWalk) {
    // Median 100 km: the short-trip limit is 600 km, so 599 km is short.
    const Coordinate to = eastOfEquator(pacific, 599);
    ASSERT_EQ(WorldMapData::terrain(pacific, to), TransitTerrain::sea);
    const std::vector<JourneyHub> hubs{
        makeHub("p1", Kind::port, 0, pacific.lon),
        makeHub("p2", Kind::port, 0, pacific.lon + 601 / kmPerDegree),
        makeHub("a1", Kind::internationalAirport, 0, pacific.lon),
        makeHub("a2", Kind::internationalAirport, 0, to.lon),
    };
    EXPECT_EQ(modes(planTrip(pacific, destinationAt(to), 100, hubs)), (std::vector<Mode>{Mode::walk}));

    // The same airports 610 km apart make it a flight.
    std::vector<JourneyHub> farther = hubs;
    farther[3].lon = pacific.lon + 610 / kmPerDegree;
    EXPECT_EQ(modes(planTrip(pacific, destinationAt(to), 100, farther)), (std::vector<Mode>{Mode::flight}));
}

TEST(ItineraryPlanner, TheShortTripLimitIsThreeMediansAndAtLeast600Km) {
    const Coordinate to = eastOfEquator(pacific, 800);
    const std::vector<JourneyHub> hubs{makeHub("p1", Kind::port, 0, pacific.lon),
                                       makeHub("p2", Kind::port, 0, pacific.lon + 520 / kmPerDegree),
                                       makeHub("a1", Kind::internationalAirport, 0, pacific.lon),
                                       makeHub("a2", Kind::internationalAirport, 0, to.lon)};
    // 800 km is short at median 300 (limit 900): the ferry; long at median 100 (limit 600): a flight.
    EXPECT_EQ(modes(planTrip(pacific, destinationAt(to), 300, hubs)),
              (std::vector<Mode>{Mode::ferry, Mode::walk}));
    EXPECT_EQ(modes(planTrip(pacific, destinationAt(to), 100, hubs)), (std::vector<Mode>{Mode::flight}));
    EXPECT_TRUE(ItineraryPlanner::isNearLand(moscow, {55, 45}, 100));
    EXPECT_FALSE(ItineraryPlanner::isNearLand(moscow, {55, 60}, 100));  // over 600 km
    EXPECT_TRUE(ItineraryPlanner::isNearLand(moscow, {55, 52}, 300));   // ~770 km, under 900
    EXPECT_FALSE(ItineraryPlanner::isNearLand(pacific, eastOfEquator(pacific, 100), 300));
}

TEST(ItineraryPlanner, ALongTripOverLandTakesTheTrainOnOneNetwork) {
    const Coordinate to{55, 60};
    ASSERT_EQ(WorldMapData::terrain(moscow, to), TransitTerrain::land);
    const std::vector<JourneyHub> hubs{
        makeHub("r1", Kind::rail, 55, 40.1, "RU", std::nullopt, "trans"),
        makeHub("r2", Kind::rail, 55, 59.9, "RU", std::nullopt, "trans"),
        makeHub("other", Kind::rail, 55, 59.95, "RU", std::nullopt, "north"),
    };
    const std::vector<JourneySegment> segments =
        planTrip(moscow, destinationAt(to, "there", "RU"), 100, hubs);
    ASSERT_EQ(modes(segments), (std::vector<Mode>{Mode::train}));
    EXPECT_EQ(segments[0].fromHubId, std::optional<std::string>("r1"));
    EXPECT_EQ(segments[0].toHubId, std::optional<std::string>("r2"));
    EXPECT_EQ(segments[0].terrain, TransitTerrain::land);
    EXPECT_FALSE(segments[0].trainMultiplier);

    // No shared network, or a blank one, means no train.
    std::vector<JourneyHub> split = hubs;
    split[1].network = "north-east";
    split.pop_back();
    EXPECT_EQ(modes(planTrip(moscow, destinationAt(to), 100, split)), (std::vector<Mode>{Mode::walk}));
    std::vector<JourneyHub> blank = hubs;
    blank[0].network = blank[1].network = "  ";
    EXPECT_EQ(modes(planTrip(moscow, destinationAt(to), 100, blank)), (std::vector<Mode>{Mode::walk}));
}

TEST(ItineraryPlanner, ATooSlowTrainGivesWayToAFlight) {
    const Coordinate to{55, 95};
    ASSERT_EQ(WorldMapData::terrain(moscow, to), TransitTerrain::land);
    const double km = moscow.distanceKm(to);
    ASSERT_GT(std::ceil(km / 600), 5);  // a train at 6 × 100 km a day
    ASSERT_LE(std::ceil(km / 1800), 5);
    const std::vector<JourneyHub> hubs{
        makeHub("r1", Kind::rail, moscow.lat, moscow.lon, "RU", std::nullopt, "trans"),
        makeHub("r2", Kind::rail, to.lat, to.lon, "RU", std::nullopt, "trans"),
        makeHub("a1", Kind::internationalAirport, moscow.lat, moscow.lon, "RU"),
        makeHub("a2", Kind::internationalAirport, to.lat, to.lon, "RU"),
    };
    const std::vector<JourneySegment> slow = planTrip(moscow, destinationAt(to), 100, hubs);
    ASSERT_EQ(modes(slow), (std::vector<Mode>{Mode::flight}));
    EXPECT_EQ(slow[0].serviceNumber, drawnFlightNumber(11, 3));

    // A scheduled train three times the default speed makes it in time.
    RideVehicle express = test::validVehicle("express", RideVehicle::Tier::scheduled);
    express.mode = Mode::train;
    express.terrain = TransitTerrain::land;
    express.multiplier = 18;
    express.number = "K 19";
    const std::vector<JourneySegment> fast =
        planTrip(moscow, destinationAt(to), 100, hubs, test::rosterOf({express}));
    ASSERT_EQ(modes(fast), (std::vector<Mode>{Mode::train}));
    EXPECT_EQ(fast[0].vehicleId, std::optional<std::string>("express"));
    EXPECT_EQ(fast[0].trainMultiplier, std::optional<double>(18));
    EXPECT_EQ(fast[0].serviceNumber, std::optional<std::string>("K 19"));
}

TEST(ItineraryPlanner, FlightsCarryPikaServiceNumbers) {
    const Coordinate to = eastOfEquator(pacific, 3000);
    const std::vector<JourneyHub> hubs{makeHub("a1", Kind::internationalAirport, 0, pacific.lon),
                                       makeHub("a2", Kind::internationalAirport, 0, to.lon)};
    for (std::uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        for (std::int64_t trip : {1LL, 2LL, 1000LL}) {
            const auto segments = planTrip(pacific, destinationAt(to), 300, hubs, VehicleRoster::empty(),
                                           std::nullopt, std::nullopt, false, seed, trip);
            ASSERT_EQ(modes(segments), (std::vector<Mode>{Mode::flight}));
            const std::string number = *segments[0].serviceNumber;
            EXPECT_EQ(number, drawnFlightNumber(seed, trip));
            const int value = std::stoi(number.substr(5));
            EXPECT_GE(value, 100);
            EXPECT_LE(value, 9999);
            EXPECT_EQ(segments[0].terrain, TransitTerrain::air);
        }
    }

    RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    jet.number = "RJ 8";
    EXPECT_EQ(planTrip(pacific, destinationAt(to), 300, hubs, test::rosterOf({jet}))[0].serviceNumber,
              std::optional<std::string>("PIKA RJ 8"));
    jet.number = "PIKA 808";
    const auto scheduled = planTrip(pacific, destinationAt(to), 300, hubs, test::rosterOf({jet}));
    EXPECT_EQ(scheduled[0].serviceNumber, std::optional<std::string>("PIKA 808"));
    EXPECT_EQ(scheduled[0].vehicleId, std::optional<std::string>("jet"));
    EXPECT_FALSE(scheduled[0].trainMultiplier);

    // A vehicle kept to one continent needs a catalog to tell where the flight leaves from.
    jet.continents = {"oceania"};
    EXPECT_EQ(planTrip(pacific, destinationAt(to), 300, hubs, test::rosterOf({jet}))[0].serviceNumber,
              drawnFlightNumber(11, 3));
    test::PlaceSketch island;
    island.id = "island";
    island.lon = pacific.lon;
    island.continent = "oceania";
    const CityCatalog catalog = test::makeCatalog({island});
    const auto served = ItineraryPlanner::plan({.from = pacific,
                                                .fromCityId = std::nullopt,
                                                .fromCountryCode = std::nullopt,
                                                .to = destinationAt(to),
                                                .medianKm = 300,
                                                .hubs = hubs,
                                                .seed = 11,
                                                .tripNumber = 3,
                                                .vehicles = test::rosterOf({jet}),
                                                .catalog = &catalog});
    EXPECT_EQ(served[0].vehicleId, std::optional<std::string>("jet"));
}

TEST(ItineraryPlanner, DomesticTripsMayUseDomesticAirports) {
    const Coordinate to = eastOfEquator(pacific, 3000);
    const std::vector<JourneyHub> hubs{
        makeHub("intl-home", Kind::internationalAirport, 0, pacific.lon + 200 / kmPerDegree, "AA"),
        makeHub("dom-home", Kind::domesticAirport, 0, pacific.lon + 5 / kmPerDegree, "AA"),
        makeHub("intl-there", Kind::internationalAirport, 0, to.lon, "AA"),
        makeHub("intl-abroad", Kind::internationalAirport, 0, pacific.lon + 1 / kmPerDegree, "BB"),
    };
    // Same country: the nearest of its own international and domestic airports.
    const auto domestic =
        planTrip(pacific, destinationAt(to), 300, hubs, VehicleRoster::empty(), std::nullopt, "AA");
    EXPECT_EQ(domestic[0].mode, Mode::flight);
    EXPECT_EQ(domestic[0].fromHubId, std::optional<std::string>("dom-home"));
    // Any other trip: international airports anywhere.
    const auto abroad =
        planTrip(pacific, destinationAt(to), 300, hubs, VehicleRoster::empty(), std::nullopt, "BB");
    EXPECT_EQ(abroad[0].fromHubId, std::optional<std::string>("intl-abroad"));
    const auto unknown = planTrip(pacific, destinationAt(to), 300, hubs);
    EXPECT_EQ(unknown[0].fromHubId, std::optional<std::string>("intl-abroad"));
}

TEST(ItineraryPlanner, AccessAndEgressWalksFromThirtyKilometres) {
    const Coordinate to = eastOfEquator(pacific, 3000);
    struct Case {
        const char* name;
        double accessKm;
        double egressKm;
        bool keepsHubAccess;
        std::optional<std::string> fromCityId;
        std::optional<std::string> arrivalCityId;
        std::vector<Mode> expected;
    };
    const std::array cases{
        Case{"short access dropped", 29.9, 0, false, std::nullopt, std::nullopt, {Mode::flight}},
        Case{"30 km access stays", 30.0001, 0, false, std::nullopt, std::nullopt, {Mode::walk, Mode::flight}},
        Case{"kept access from half a km",
             0.5001,
             0,
             true,
             std::nullopt,
             std::nullopt,
             {Mode::walk, Mode::flight}},
        Case{"kept access under half a km", 0.4999, 0, true, std::nullopt, std::nullopt, {Mode::flight}},
        Case{"leaving from the hub's city", 200, 0, false, "home", std::nullopt, {Mode::flight}},
        Case{"short egress dropped", 0, 29.9, false, std::nullopt, std::nullopt, {Mode::flight}},
        Case{"egress walked", 0, 30.0001, false, std::nullopt, std::nullopt, {Mode::flight, Mode::walk}},
        Case{"arriving in the destination city", 0, 200, false, std::nullopt, "there", {Mode::flight}},
    };
    for (const Case& c : cases) {
        const std::vector<JourneyHub> hubs{
            makeHub("a1", Kind::internationalAirport, 0, pacific.lon + c.accessKm / kmPerDegree, "AA",
                    "home"),
            makeHub("a2", Kind::internationalAirport, 0, to.lon - c.egressKm / kmPerDegree, "AA",
                    c.arrivalCityId),
        };
        const auto segments = planTrip(pacific, destinationAt(to), 300, hubs, VehicleRoster::empty(),
                                       c.fromCityId, std::nullopt, c.keepsHubAccess);
        EXPECT_EQ(modes(segments), c.expected) << c.name;
        if (segments.size() > 1 && segments.front().mode == Mode::walk) {
            EXPECT_EQ(segments.front().to, hubs[0].coordinate()) << c.name;
            EXPECT_EQ(segments.front().toHubId, std::optional<std::string>("a1")) << c.name;
        }
        if (segments.size() > 1 && segments.back().mode == Mode::walk) {
            EXPECT_EQ(segments.back().fromHubId, std::optional<std::string>("a2")) << c.name;
            EXPECT_EQ(segments.back().to, to) << c.name;
        }
    }
}

TEST(ItineraryPlanner, EstimatedDaysPerModeAreCappedAtFive) {
    const auto segment = [](Mode mode, double km, std::optional<double> multiplier = std::nullopt) {
        JourneySegment s;
        s.mode = mode;
        s.km = km;
        s.trainMultiplier = multiplier;
        return s;
    };
    struct Case {
        std::vector<JourneySegment> segments;
        double medianKm;
        std::int64_t days;
    };
    const std::array cases{
        Case{{segment(Mode::walk, 250)}, 100, 3},
        Case{{segment(Mode::walk, 40), segment(Mode::flight, 9000), segment(Mode::walk, 40)}, 100, 3},
        Case{{segment(Mode::ferry, 500), segment(Mode::liner, 4000)}, 100, 3},
        Case{{segment(Mode::train, 1300)}, 100, 3},       // ⌈1300 / 600⌉
        Case{{segment(Mode::train, 1300, 2.0)}, 100, 5},  // ⌈1300 / 200⌉ = 7, capped
        Case{{segment(Mode::train, 3700)}, 100, 5},       // 7 days, capped
        Case{{segment(Mode::walk, 20000)}, 20, 5},
        Case{{segment(Mode::walk, 10)}, 0, 5},  // no median: endless
        Case{{}, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItineraryPlanner::estimateUsefulDays(c.segments, c.medianKm), c.days);
    EXPECT_EQ(ItineraryPlanner::directRideFirstDay, 4);
    EXPECT_EQ(ItineraryPlanner::estimatedMaximumDays, 5);
}

// A trip from one city of the bundled world to another at a median of 150 km a day.
std::vector<JourneySegment> planBetween(const CityCatalog& catalog, const City& from, const City& to) {
    const std::optional<std::string> fromId = from.id;
    const std::optional<std::string> fromCountry = from.countryCode;
    return ItineraryPlanner::plan({.from = from.coordinate(),
                                   .fromCityId = fromId,
                                   .fromCountryCode = fromCountry,
                                   .to = to,
                                   .medianKm = 150,
                                   .hubs = catalog.hubs(),
                                   .vehicles = catalog.vehicles(),
                                   .catalog = &catalog});
}

// The city at an end of a leg: a hub's own city, a city of the catalog standing there, the trip's own
// city at its two ends, else a shore the trip reaches between cities, which stands on the land of the
// city at the other end of the land leg that meets it there.
City cityAtEnd(const CityCatalog& catalog, const std::vector<JourneySegment>& legs, std::size_t leg,
               bool start, const City& from, const City& to) {
    const JourneySegment& segment = legs[leg];
    const Coordinate& end = start ? segment.from : segment.to;
    const std::optional<std::string>& hubId = start ? segment.fromHubId : segment.toHubId;
    for (const JourneyHub& hub : catalog.hubs())
        if (hubId && hub.id == *hubId && hub.cityId)
            return catalog.city(*hub.cityId);
    for (const City& city : catalog.active())
        if (city.coordinate() == end)
            return city;
    if (start && leg == 0)
        return from;
    if (!start && leg + 1 == legs.size())
        return to;
    if (segment.terrain == TransitTerrain::land)
        return cityAtEnd(catalog, legs, leg, !start, from, to);
    const std::size_t neighbour = start ? leg - 1 : leg + 1;
    return cityAtEnd(catalog, legs, neighbour, start, from, to);
}

// Between cities that no land or bridge joins the trip is never walked or ridden by train, even where
// the coarse mask calls most of the way land (Zanzibar, Hainan, Java to Sumatra); a fixed link or one
// land mass leaves the older plan.
TEST(ItineraryPlanner, NoWalkOrTrainRunsBetweenCitiesNoLandJoins) {
    const CityCatalog& catalog = test::bundledCatalog();
    struct Case {
        const char* from;
        const char* to;
        bool joined;
    };
    const Case cases[] = {
        {"q3751", "q495547", false},   // Praia to Mindelo
        {"q2656", "q2634", false},     // Palermo to Naples
        {"q3630", "q8156", false},     // Jakarta on Java to Bandar Lampung on Sumatra
        {"q1960", "q2222874", false},  // Dar es Salaam to Zanzibar City
        {"q189823", "q59144", false},  // Haikou on Hainan to Zhanjiang
        {"q10686", "q4093", false},    // Belfast to Glasgow
        {"q1467", "q5217", false},     // Cebu to Bacolod on Negros
        {"q39178", "q3751", false},    // Port of Spain to Praia, an ocean apart
        {"tokyo", "q26418", true},     // Tokyo to Hakodate
        {"q1748", "q2211", true},      // Copenhagen to Malmö
        {"q2807", "q1085", true},      // Madrid to Prague
        {"q54757", "q3624", false},    // Visby on Gotland to Addis Ababa, by Stockholm's airport
        {"q44254", "q3718", false},    // Ushuaia on Tierra del Fuego to Dakar, by Punta Arenas's airport
    };
    for (const Case& c : cases) {
        const City from = catalog.city(c.from);
        const City to = catalog.city(c.to);
        EXPECT_EQ(catalog.joinedByLand(from.id, to.id), c.joined) << c.from << " to " << c.to;
        const std::vector<JourneySegment> segments = planBetween(catalog, from, to);
        ASSERT_FALSE(segments.empty());
        if (c.joined)
            continue;
        for (const JourneySegment& segment : segments) {
            const std::size_t at = static_cast<std::size_t>(&segment - segments.data());
            const bool parted = !catalog.joinedByLand(cityAtEnd(catalog, segments, at, true, from, to).id,
                                                      cityAtEnd(catalog, segments, at, false, from, to).id);
            EXPECT_FALSE(segment.mode == Mode::train && parted) << c.from << " to " << c.to;
            EXPECT_FALSE(segment.mode == Mode::walk && segment.terrain == TransitTerrain::land && parted)
                << c.from << " to " << c.to << ": a walk over land";
        }
    }
}

// A trip between lands that nothing joins, with no ferry or flight to take, goes by sea only between
// the shores: over land to the coast of its own side, across, and over land from the coast of the far
// side (Zanzibar to Arusha lands on the mainland and goes on by road, not 500 km at sea), where the way
// meets that coast rather than in a port far round (Denpasar to Malang lands on Java's eastern tip, not
// in Surabaya 313 km away by sea).
TEST(ItineraryPlanner, ATripBetweenLandsNoLandJoinsCrossesTheSeaOnlyBetweenTheShores) {
    const CityCatalog& catalog = test::bundledCatalog();
    struct Case {
        const char* from;
        const char* to;
        std::size_t segments;  // the land before the crossing and after it, each when 30 km or more
    };
    const Case cases[] = {
        {"q2222874", "q4301", 2},    // Zanzibar City to Arusha: across to the mainland, on by road
        {"q4301", "q2222874", 2},    // Arusha to Zanzibar City: to the coast, across
        {"q2222874", "q271733", 2},  // Zanzibar City to Moshi
        {"q11506", "q11445", 2},     // Denpasar on Bali to Malang on Java
        {"q11445", "q11506", 2},     // and back
    };
    for (const Case& c : cases) {
        const City from = catalog.city(c.from);
        const City to = catalog.city(c.to);
        const std::vector<JourneySegment> segments = planBetween(catalog, from, to);
        std::string trip = std::string(c.from) + " to " + c.to + ":";
        for (const JourneySegment& segment : segments)
            trip += " " + std::string(enumText(segment.mode)) + "/" + std::string(enumText(segment.terrain)) +
                    " " + std::to_string(static_cast<int>(segment.km)) + " km";
        ASSERT_EQ(segments.size(), c.segments) << trip;
        EXPECT_EQ(segments.front().from, from.coordinate()) << trip;
        EXPECT_EQ(segments.back().to, to.coordinate()) << trip;
        double seaKm = 0;
        double km = 0;
        for (std::size_t at = 0; at < segments.size(); ++at) {
            const JourneySegment& segment = segments[at];
            EXPECT_EQ(segment.mode, Mode::walk) << trip;
            if (at + 1 < segments.size()) {
                EXPECT_EQ(segment.to, segments[at + 1].from) << trip << ": the legs follow on";
            }
            const bool joined = catalog.joinedByLand(cityAtEnd(catalog, segments, at, true, from, to).id,
                                                     cityAtEnd(catalog, segments, at, false, from, to).id);
            // Over land only where land joins the ends, by sea only where it does not.
            EXPECT_EQ(segment.terrain == TransitTerrain::sea, !joined) << trip << ", leg " << at;
            if (segment.terrain == TransitTerrain::sea)
                seaKm += segment.km;
            km += segment.km;
        }
        const double straightKm = from.coordinate().distanceKm(to.coordinate());
        EXPECT_LT(seaKm, straightKm / 2) << trip;
        EXPECT_LT(km, straightKm * 1.05) << trip << ": the way bends round to a far shore";
    }
}

}  // namespace
}  // namespace roam
