#include "RoamCore/Rules/Rides/RideBook.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using Mode = JourneySegment::Mode;
using test::at;

constexpr const char* kDay = "2025-03-05";

struct RideWorld {
    RideVehicle bus = test::validVehicle("bus");
    RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    CityCatalog catalog = test::equatorCatalog(test::rosterOf({bus, jet}));

    JourneyState walking() const {
        // A walk over land in the Sahel, then a flight.
        return test::plannedJourney(catalog, {test::segment({10, 20}, {10, 21}, Mode::walk),
                                              test::segment({10, 21}, {10, 30}, Mode::flight, "jet")});
    }
    void record(JourneyState& journey, const RideVehicle& vehicle, bool direct,
                const std::string& day = kDay) const {
        JourneyEngine::recordVehicle(journey, vehicle, direct, day, Instant{}, test::utc(), catalog);
    }
};

// A vehicle of set hours boards only under their sky: the night flight planned for the trip gives way
// at noon to a flight of any hour, with that flight's number, and keeps its seat at night; a flight of
// any hour is never moved.
TEST(RideBook, ADepartureTakesAVehicleThatRunsAtItsHour) {
    RideVehicle owl = test::validVehicle("owl", RideVehicle::Tier::scheduled);
    owl.number = "201";
    owl.departureLight = Sky::Need::dark;
    RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    jet.number = "305";
    const CityCatalog catalog = test::equatorCatalog(test::rosterOf({owl, jet}));
    const auto departing = [&](const std::string& vehicleId, Instant when) {
        JourneyState journey =
            test::plannedJourney(catalog, {test::segment({10, 21}, {10, 30}, Mode::flight, vehicleId),
                                           test::segment({10, 30}, {10, 31}, Mode::walk)});
        JourneyEngine::fitDeparture(journey, when, catalog);
        return journey.outboundSegments->front();
    };
    // 21° east: 11:00 UTC is a little after noon there, 23:00 UTC after midnight.
    const JourneySegment noon = departing("owl", at(2025, 3, 5, 11, 0));
    EXPECT_EQ(noon.vehicleId, std::optional<std::string>("jet"));
    EXPECT_EQ(noon.serviceNumber, std::optional<std::string>("PIKA 305"));
    EXPECT_EQ(departing("owl", at(2025, 3, 5, 23, 0)).vehicleId, std::optional<std::string>("owl"));
    EXPECT_EQ(departing("jet", at(2025, 3, 5, 23, 0)).vehicleId, std::optional<std::string>("jet"));
}

// A night train not yet boarded gives way by day to a train of any hour; once the pet has spent tokens
// aboard, it rides its train to the end: the other train's multiplier would price those tokens past the
// leg's fuel, and the saved journey would no longer load.
TEST(RideBook, ATrainBoardedIsRiddenToTheEnd) {
    const auto train = [](const std::string& id, double multiplier, std::optional<Sky::Need> light) {
        RideVehicle vehicle = test::validVehicle(id, RideVehicle::Tier::scheduled);
        vehicle.mode = Mode::train;
        vehicle.terrain = TransitTerrain::land;
        vehicle.multiplier = multiplier;
        vehicle.departureLight = light;
        return vehicle;
    };
    const CityCatalog catalog =
        test::equatorCatalog(test::rosterOf({train("sleeper", 4.0, Sky::Need::dark), train("green", 5.0, {})}));
    const auto onTheSleeper = [&](std::optional<std::int64_t> spent) {
        JourneyState journey =
            test::plannedJourney(catalog, {test::segment({10, 21}, {10, 30}, Mode::train, "sleeper"),
                                           test::segment({10, 30}, {10, 31}, Mode::walk)});
        journey.outboundSegments->front().trainMultiplier = 4.0;
        journey.trainSpentTokens = spent;
        journey.legFuel = 4 * spent.value_or(0);
        JourneyEngine::fitDeparture(journey, at(2025, 3, 5, 11, 0), catalog);  // about noon at 21° east
        return journey;
    };
    EXPECT_EQ(onTheSleeper(std::nullopt).outboundSegments->front().vehicleId, std::optional<std::string>("green"));

    const JourneyState aboard = onTheSleeper(200'000);
    EXPECT_EQ(aboard.outboundSegments->front().vehicleId, std::optional<std::string>("sleeper"));
    EXPECT_EQ(aboard.outboundSegments->front().trainMultiplier, std::optional<double>(4.0));
    EXPECT_EQ(JourneySave::decodeText(JourneySave::encodeText(aboard)), aboard);
}

TEST(RideBook, ARoadRideOpensATicketAndLaterRidesCountOnIt) {
    const RideWorld world;
    JourneyState journey = world.walking();

    world.record(journey, world.bus, false);
    const RideTicket& ticket = journey.rideBook.at("bus");
    EXPECT_EQ(ticket.firstDate, kDay);
    EXPECT_EQ(ticket.rideCount, 1);
    EXPECT_EQ(ticket.sprite, std::optional<PixelSprite>(test::vehicleSprite()));
    EXPECT_FALSE(ticket.lastServiceTrip) << "road rides are not bound to a trip";
    const DayRecord& record = journey.days.at(kDay);
    EXPECT_EQ(record.rideTripNumber, std::optional<std::int64_t>(1));
    EXPECT_EQ(record.rideVehicleId, std::optional<std::string>("bus"));
    EXPECT_EQ(record.rideDirect, std::optional<bool>(false));
    EXPECT_EQ(record.rideTexts,
              std::optional<LocalizedText>(VehicleMail::texts(world.bus, world.catalog.city("far"),
                                                              journey.seed, 1, kDay, 0, std::nullopt)));

    world.record(journey, world.bus, false, "2025-03-07");
    EXPECT_EQ(journey.rideBook.at("bus").firstDate, kDay);
    EXPECT_EQ(journey.rideBook.at("bus").rideCount, 2);
    ASSERT_TRUE(journey.days.at("2025-03-07").crewNotes) << "the crew recognises the pet";
}

TEST(RideBook, AScheduledVehicleBoardsOncePerTripAndOnlyAfterAUsefulDay) {
    const RideWorld world;
    JourneyState journey = world.walking();
    journey.selectOutboundSegment(1);

    world.record(journey, world.jet, false);
    EXPECT_FALSE(journey.rideBook.contains("jet")) << "no useful day yet";
    EXPECT_EQ(journey.days.at(kDay).scheduledRideVehicleId, std::optional<std::string>("jet"));
    EXPECT_TRUE(journey.days.at(kDay).rideTexts);

    journey.outboundUsefulDays = 1;
    world.record(journey, world.jet, false);
    world.record(journey, world.jet, false, "2025-03-06");
    EXPECT_EQ(journey.rideBook.at("jet").rideCount, 1);
    EXPECT_EQ(journey.rideBook.at("jet").lastServiceTrip, std::optional<std::int64_t>(1));

    journey.tripCount = 1;
    world.record(journey, world.jet, false, "2025-03-09");
    EXPECT_EQ(journey.rideBook.at("jet").rideCount, 2) << "a new trip boards again";
}

TEST(RideBook, OnlyADirectRoadRideReplacesTheScheduledVehiclesLines) {
    const RideWorld world;
    JourneyState journey = world.walking();
    journey.selectOutboundSegment(1);
    world.record(journey, world.jet, false);
    const std::optional<LocalizedText> jetLines = journey.days.at(kDay).rideTexts;
    journey.selectOutboundSegment(0);

    world.record(journey, world.bus, false);
    EXPECT_EQ(journey.days.at(kDay).rideTexts, jetLines);
    EXPECT_EQ(journey.days.at(kDay).rideVehicleId, std::optional<std::string>("bus"));

    world.record(journey, world.bus, true);
    EXPECT_NE(journey.days.at(kDay).rideTexts, jetLines);
    EXPECT_EQ(journey.days.at(kDay).rideDirect, std::optional<bool>(true));
}

// A day is told by one ride: the flight boarded after a road ride takes the day's crew notes, so the
// bus driver who knew the pet does not speak in the flight's letter.
TEST(RideBook, AFlightBoardedAfterARoadRideTakesTheDaysCrewNotes) {
    const RideWorld world;
    JourneyState journey = world.walking();
    world.record(journey, world.bus, false, "2025-03-03");
    world.record(journey, world.bus, false);
    ASSERT_TRUE(journey.days.at(kDay).crewNotes) << "the driver recognises the pet";
    journey.selectOutboundSegment(1);
    journey.outboundUsefulDays = 1;
    world.record(journey, world.jet, false);
    EXPECT_FALSE(journey.days.at(kDay).crewNotes);
}

TEST(RideBook, TheFirstVehicleOfANewTripClearsTheDaysRideFieldsButNotItsCrewNotes) {
    const RideWorld world;
    JourneyState journey = world.walking();
    journey.tripCount = 2;
    DayRecord& record = journey.days[kDay];
    record.rideTripNumber = 2;
    record.rideVehicleId = "old";
    record.rideDirect = true;
    record.rideKm = 3;
    record.scheduledRideVehicleId = "ship";
    record.rideTexts = LocalizedText{{"en", "old lines"}};
    record.crewNotes = LocalizedText{{"en", "kept"}};

    world.record(journey, world.bus, false);

    const DayRecord& after = journey.days.at(kDay);
    EXPECT_EQ(after.rideTripNumber, std::optional<std::int64_t>(3));
    EXPECT_EQ(after.rideVehicleId, std::optional<std::string>("bus"));
    EXPECT_FALSE(after.rideKm);
    EXPECT_FALSE(after.scheduledRideVehicleId);
    EXPECT_EQ(after.crewNotes, std::optional<LocalizedText>(LocalizedText{{"en", "kept"}}));
}

// The pet arrives by boat and the trip's next leg flies out the same evening: the flight takes the day's
// scheduled ride, its lines and crew notes, and the arrival's letter still has the bus and the boat that
// brought the pet, the boat first, and the boat's crew.
TEST(RideBook, TheNextLegsFlightOnAnArrivalDayLeavesTheArrivalsRides) {
    const RideVehicle bus = test::validVehicle("bus");
    RideVehicle boat = test::validVehicle("boat", RideVehicle::Tier::scheduled);
    boat.terrain = TransitTerrain::sea;
    const RideVehicle jet = test::validVehicle("jet", RideVehicle::Tier::scheduled);
    const CityCatalog catalog = test::equatorCatalog(test::rosterOf({bus, boat, jet}));
    JourneyState journey =
        test::plannedJourney(catalog, {test::segment({10, 20}, {10, 21}, Mode::walk),
                                       test::segment({10, 21}, {10, 30}, Mode::ferry, "boat")});
    const auto board = [&](const RideVehicle& vehicle) {
        JourneyEngine::recordVehicle(journey, vehicle, false, kDay, Instant{}, test::utc(), catalog);
    };
    journey.outboundUsefulDays = 1;
    board(bus);
    journey.days[kDay].rideKm = 12.5;
    journey.selectOutboundSegment(1);
    board(boat);
    const LocalizedText boatCrew{{"en", "the boat's captain knew me"}};
    journey.days[kDay].crewNotes = boatCrew;
    JourneyEngine::arriveOutbound(journey, at(2025, 3, 5, 15, 0), kDay, 0);
    const DayRecord arrived = journey.days.at(kDay);

    journey.outboundSegments = {test::segment({10, 30}, {10, 40}, Mode::flight, "jet")};
    journey.selectOutboundSegment(0);
    board(jet);

    const DayRecord& record = journey.days.at(kDay);
    EXPECT_EQ(record.rideTripNumber, std::optional<std::int64_t>(1));
    EXPECT_EQ(record.scheduledRideVehicleId, std::optional<std::string>("jet"));
    EXPECT_NE(record.rideTexts, arrived.rideTexts);
    EXPECT_NE(record.crewNotes, std::optional<LocalizedText>(boatCrew)) << "the flight's words are the day's";
    EXPECT_EQ(record.arrivalRides,
              std::optional<DayRecord::Rides>(DayRecord::Rides{"bus", false, 12.5, "boat", boatCrew}));
    EXPECT_EQ(record.arrivalRideTexts, arrived.rideTexts);

    const auto ids = [&](const Letter& letter) {
        std::vector<std::string> found;
        for (const RideVehicle* ride : VehicleMail::dayRides(journey, letter, catalog))
            found.push_back(ride->id);
        return found;
    };
    Letter arrival;
    arrival.date = kDay;
    arrival.tripNumber = 1;
    arrival.arrivals = {journey.currentCityId};
    EXPECT_EQ(ids(arrival), (std::vector<std::string>{"boat", "bus"}));
    Letter road = arrival;
    road.arrivals.clear();
    road.transitTargetId = "far";
    EXPECT_EQ(ids(road), (std::vector<std::string>{"jet", "bus"})) << "a road letter tells the day's fields";
}

TEST(RideBook, TheDaysRideIsTheSameForTheSameJourneyDayAndSegment) {
    const RideWorld world;
    const JourneyState journey = world.walking();
    const JourneySegment walk = *journey.currentSegment();
    const auto draw = [&](const std::string& day, bool guarantee) {
        return JourneyEngine::chooseRide(journey, walk, 100, at(2025, 3, 5, 10, 0), day, test::utc(),
                                         world.catalog, guarantee);
    };
    EXPECT_EQ(draw(kDay, false), draw(kDay, false));
    EXPECT_EQ(draw(kDay, true), draw(kDay, true));
    const auto guaranteed = draw(kDay, true);
    ASSERT_TRUE(guaranteed) << "a guarantee always finds a common vehicle";
    EXPECT_TRUE(guaranteed->direct);
    EXPECT_EQ(guaranteed->boardedOn, at(2025, 3, 5, 0, 0));
    EXPECT_EQ(guaranteed->spentTokens, 0);

    const CityCatalog empty = test::equatorCatalog();
    EXPECT_FALSE(
        JourneyEngine::chooseRide(journey, walk, 100, at(2025, 3, 5, 10, 0), kDay, test::utc(), empty, true));
}

// A strait the mask cannot see still parts an island city from the mainland; two cities of one island
// share their land, and a bridge or tunnel joins two.
TEST(RideBook, AWalkBetweenAnIslandCityAndACityOffItCrossesWater) {
    const CityCatalog& catalog = test::bundledCatalog();
    struct Case {
        const char* from;
        const char* to;
        bool crosses;
    };
    const Case cases[] = {
        {"Q334", "q7786", true},        // Singapore to Pekanbaru on Sumatra
        {"q3870", "q272799", true},     // Nairobi to Lamu, an island off the coast
        {"q64", "q131491", true},       // Berlin to Brighton, over the North Sea
        {"Q189823", "q319804", false},  // Haikou to Sanya, both on Hainan
        {"q597", "q36433", false},      // Lisbon to Porto
        {"q3751", "q495547", true},     // Praia to Mindelo, two islands of Cape Verde
        {"tokyo", "q26418", false},     // Tokyo to Hakodate, by the Seikan Tunnel
        {"q1748", "q2211", false},      // Copenhagen to Malmö, over the Øresund Bridge
        {"q3630", "q5972", true},       // Jakarta on Java to Medan on Sumatra
        {"q2656", "q2634", true},       // Palermo to Naples: Sicily has no bridge
        {"q1563", "q117040", false},    // Havana to Santiago de Cuba, one island whatever its tags
        {"q2807", "q1085", false},      // Madrid to Prague, inland
    };
    for (const Case& c : cases) {
        const City from = catalog.city(c.from);
        const City to = catalog.city(c.to);
        EXPECT_EQ(
            JourneyEngine::crossesWater({from.lat, from.lon}, {to.lat, to.lon}, from, to, catalog.land()),
            c.crosses)
            << c.from << " to " << c.to;
    }
    // A walk within the island, out to its airport, stays on land.
    const City singapore = catalog.city("Q334");
    const City pekanbaru = catalog.city("q7786");
    EXPECT_FALSE(JourneyEngine::crossesWater({singapore.lat, singapore.lon}, {1.36, 103.99}, singapore,
                                             pekanbaru, catalog.land()));
}

// Across water the day's draw is made among the boats (and what flies), never among the road's.
TEST(RideBook, AWalkAcrossWaterIsOfferedABoatAndNeverARoadVehicle) {
    RideVehicle bus = test::validVehicle("bus");
    RideVehicle boat = test::validVehicle("boat");
    boat.terrain = TransitTerrain::sea;
    // The trip sets out from a city on the coast: a boat of the sea has salt water to sail.
    test::PlaceSketch harbour = test::onEquator("home", 0);
    harbour.tags = {"coast"};
    const CityCatalog catalog = test::journeyCatalog(
        {harbour, test::onEquator("near", 10), test::onEquator("mid", 50), test::onEquator("far", 500)}, {},
        test::rosterOf({bus, boat}));
    struct Case {
        const char* leg;
        Coordinate from;
        Coordinate to;
        const char* ride;
    };
    const Case cases[] = {
        {"Berlin to Brighton", {52.52, 13.40}, {50.83, -0.17}, "boat"},
        {"over the Sahel", {10, 20}, {10, 21}, "bus"},
    };
    for (const Case& c : cases) {
        const JourneyState journey = test::plannedJourney(catalog, {test::segment(c.from, c.to, Mode::walk)});
        const JourneySegment walk = *journey.currentSegment();
        ASSERT_EQ(walk.terrain, TransitTerrain::land) << c.leg << ": a walk the mask calls land";
        for (int day = 1; day <= 28; ++day) {
            const std::string key = "2025-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
            const auto ride = JourneyEngine::chooseRide(journey, walk, 100, at(2025, 3, day, 10, 0), key,
                                                        test::utc(), catalog, true);
            ASSERT_TRUE(ride) << c.leg << " " << key;
            EXPECT_EQ(ride->vehicle.id, c.ride) << c.leg << " " << key;
        }
    }
}

}  // namespace
}  // namespace roam
