#include "RoamCore/Rules/Rides/RideBook.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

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
        JourneyEngine::recordVehicle(journey, vehicle, direct, day, test::utc(), catalog);
    }
};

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
    EXPECT_EQ(record.rideTexts, std::optional<LocalizedText>(VehicleMail::texts(
                                    world.bus, world.catalog.city("far"), journey.seed, 1, kDay, 0)));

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

}  // namespace
}  // namespace roam
