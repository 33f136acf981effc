#include "RoamCore/Rules/Encounters/TransitPassages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Content/Encounters/TransitPhoto.hpp"
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

using Status = TransitPassage::Status;
using TransitPassages::PassageRequest;
using TransitPassages::PassageResult;

const EncounterAppearance look{.species = "mochi", .stage = "teen"};

// The equator world with the shipped meeting lines (or none).
CityCatalog passageCatalog(bool withContent = true, VehicleRoster vehicles = {}) {
    CityContent content;
    for (const auto& sketch : {test::onEquator("home", 0), test::onEquator("near", 1000)})
        content.cities.push_back(test::makeCity(sketch));
    CityCatalog::Modules modules;
    modules.vehicles = std::move(vehicles);
    modules.countries = {{"AA", {{"en", "Aland"}, {"zh-Hans", "阿兰"}}}};
    if (withContent)
        modules.transitEncounters = TransitEncounterContent::load(test::bundledContent());
    return CityCatalog::build(std::move(content), std::move(modules));
}

// Outbound since 2025-03-03, a third of the way to "near", on the open day 2025-03-05.
JourneyState roadJourney(const CityCatalog& catalog) {
    JourneyState journey = test::homeJourney(catalog, "near", "2025-03-05");
    journey.phase = JourneyState::Phase::outbound;
    journey.phaseSince = test::at(2025, 3, 3, 10);
    journey.legFuel = journey.legCost / 3;
    journey.days["2025-03-05"].tokens = 5'000'000;
    return journey;
}

const Instant noon = test::at(2025, 3, 5, 12);

TransitPassage passage(const std::string& day, Status status, std::int64_t trip = 1,
                       JourneyPhase phase = JourneyPhase::outbound) {
    TransitPassage p;
    p.passageId = Uuid::random();
    p.day = day;
    p.appearance = look;
    p.region = {{"zh-Hans", "阿兰"}, {"en", "Aland"}};
    p.tripNumber = trip;
    p.phase = phase;
    p.status = status;
    if (status != Status::pendingRegistration)
        p.registeredAt = *DayKey::date(day, test::utc());
    return p;
}

TEST(TransitPassages, TheMapHasEighteenRowsOfThirtySixCells) {
    struct Case {
        double lat;
        double lon;
        std::int64_t cell;
    };
    const std::array cases{Case{90, 180, 647},     Case{-90, -180, 0},      Case{0, 0, 342},
                           Case{-89.9, 179.9, 35}, Case{89.9, -179.9, 612}, Case{35.7, 139.7, 12 * 36 + 31}};
    for (const Case& c : cases)
        EXPECT_EQ(TransitPassage::cellAt({c.lat, c.lon}), c.cell) << c.lat << ", " << c.lon;
}

TEST(TransitPassages, ADayPreparesOnePassageAndOffersItAgainUntilRegistered) {
    const CityCatalog catalog = passageCatalog();
    JourneyState journey = roadJourney(catalog);
    const std::optional<TransitPassage> first = TransitPassages::prepareTransitPassage(
        journey, {.at = noon, .appearance = look}, catalog, test::utc());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->day, "2025-03-05");
    EXPECT_EQ(first->hubDay, "2025-03-05");
    EXPECT_EQ(first->tripNumber, 1);
    EXPECT_EQ(first->status, Status::pendingRegistration);
    EXPECT_EQ(first->cell, TransitPassage::cellAt(journey.position()));
    EXPECT_FALSE(first->region.empty());
    EXPECT_FALSE(first->courierTerrain);
    EXPECT_FALSE(first->vehicleId);

    const auto again = TransitPassages::prepareTransitPassage(
        journey, {.at = noon.advanced(60), .appearance = look}, catalog, test::utc());
    EXPECT_EQ(again, first);
    EXPECT_EQ(journey.transitPassages->size(), 1u);

    journey.transitPassages->front().status = Status::waiting;
    EXPECT_FALSE(TransitPassages::prepareTransitPassage(journey, {.at = noon, .appearance = look}, catalog,
                                                        test::utc()))
        << "one passage a day";
}

TEST(TransitPassages, DaysThatAreNoDayForAMeetingPrepareNothing) {
    const CityCatalog withContent = passageCatalog();
    const CityCatalog without = passageCatalog(false);
    struct Case {
        const char* what;
        void (*change)(JourneyState&);
        bool content = true;
        bool sameRide = false;
    };
    const std::array cases{
        Case{"no meeting lines", [](JourneyState&) {}, false},
        Case{"not the open day", [](JourneyState& j) { j.openDate = "2025-03-04"; }},
        Case{"staying", [](JourneyState& j) { j.phase = JourneyState::Phase::staying; }},
        Case{"at home", [](JourneyState& j) { j.phase = JourneyState::Phase::home; }},
        Case{"a flight today", [](JourneyState& j) { j.days["2025-03-05"].hadFlight = true; }},
        Case{"an arrival today", [](JourneyState& j) { j.days["2025-03-05"].arrivals = {"near"}; }},
        Case{"the phase began today", [](JourneyState& j) { j.phaseSince = test::at(2025, 3, 5, 1); }},
        Case{"the phase began yesterday with an arrival",
             [](JourneyState& j) {
                 j.phaseSince = test::at(2025, 3, 4, 8);
                 j.days["2025-03-04"].arrivals = {"mid"};
             }},
        Case{"registered yesterday",
             [](JourneyState& j) { j.transitPassages = std::vector{passage("2025-03-04", Status::missed)}; }},
        Case{"still pending from yesterday",
             [](JourneyState& j) {
                 TransitPassage p = passage("2025-03-04", Status::pendingRegistration);
                 p.courierTerrain = TransitTerrain::sea;
                 j.transitPassages = std::vector{p};
             }},
        Case{"both slots paired",
             [](JourneyState& j) {
                 j.transitPassages = std::vector{passage("2025-02-20", Status::paired),
                                                 passage("2025-02-25", Status::paired)};
             }},
        Case{"both slots held by waiting passages",
             [](JourneyState& j) {
                 j.transitPassages = std::vector{passage("2025-02-20", Status::paired),
                                                 passage("2025-02-25", Status::waiting)};
             }},
        Case{"same ride without a day record", [](JourneyState& j) { j.days.erase("2025-03-05"); }, true,
             true},
        Case{"same ride on a day without tokens", [](JourneyState& j) { j.days["2025-03-05"].tokens = 0; },
             true, true},
        Case{"a courier's pending passage blocks",
             [](JourneyState& j) {
                 TransitPassage p = passage("2025-03-01", Status::pendingRegistration);
                 p.vehicleId = "van";
                 j.transitPassages = std::vector{p};
             }},
    };
    for (const Case& c : cases) {
        const CityCatalog& catalog = c.content ? withContent : without;
        JourneyState journey = roadJourney(catalog);
        c.change(journey);
        const JourneyState before = journey;
        EXPECT_FALSE(TransitPassages::prepareTransitPassage(
            journey, {.at = noon, .appearance = look, .sameRideEnabled = c.sameRide}, catalog, test::utc()))
            << c.what;
        EXPECT_EQ(journey, before) << c.what;
    }
}

TEST(TransitPassages, PassagesOfATripPhaseLieTwoDaysApartAndOtherTripsDoNotCount) {
    const CityCatalog catalog = passageCatalog();
    struct Case {
        const char* what;
        TransitPassage earlier;
        bool prepares;
    };
    const std::array cases{
        Case{"registered two days ago", passage("2025-03-03", Status::missed), true},
        Case{"yesterday's never registered", passage("2025-03-04", Status::abandoned), true},
        Case{"yesterday's of the last trip", passage("2025-03-04", Status::missed, 0), true},
        Case{"yesterday's on the way home", passage("2025-03-04", Status::missed, 1, JourneyPhase::returning),
             true},
    };
    for (Case c : cases) {
        if (c.earlier.status == Status::abandoned)
            c.earlier.registeredAt.reset();
        JourneyState journey = roadJourney(catalog);
        journey.transitPassages = std::vector{c.earlier};
        EXPECT_EQ(TransitPassages::prepareTransitPassage(journey, {.at = noon, .appearance = look}, catalog,
                                                         test::utc())
                      .has_value(),
                  c.prepares)
            << c.what;
    }
}

TEST(TransitPassages, TheWalkToThePlaneIsNoTimeForAMeeting) {
    using Mode = JourneySegment::Mode;
    struct Case {
        const char* what;
        std::vector<Mode> modes;
        std::int64_t index;
        JourneyPhase phase;
        bool walking;
    };
    const std::array cases{
        Case{"walking to a flight", {Mode::walk, Mode::flight}, 0, JourneyPhase::outbound, true},
        Case{"on the flight", {Mode::walk, Mode::flight}, 1, JourneyPhase::outbound, false},
        Case{"walking to a ferry", {Mode::walk, Mode::ferry}, 0, JourneyPhase::outbound, false},
        Case{"on the way home", {Mode::walk, Mode::flight}, 0, JourneyPhase::returning, false},
        Case{"an index outside the plan", {Mode::walk, Mode::flight}, 5, JourneyPhase::outbound, false},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.phase = c.phase;
        std::vector<JourneySegment> segments;
        for (const Mode mode : c.modes) {
            JourneySegment segment;
            segment.mode = mode;
            segments.push_back(segment);
        }
        journey.outboundSegments = segments;
        journey.segmentIndex = c.index;
        EXPECT_EQ(TransitPassages::walksToFlight(journey), c.walking) << c.what;
    }
}

TEST(TransitPassages, ARouteCourierIsAskedForOncePerTrip) {
    const CityCatalog catalog = passageCatalog();
    JourneyState journey = roadJourney(catalog);
    const PassageRequest request{.at = noon, .appearance = look, .routeCouriersEnabled = true};
    const auto asked = TransitPassages::prepareTransitPassage(journey, request, catalog, test::utc());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->courierTerrain, asked->terrain);

    JourneyState later = roadJourney(catalog);
    later.transitPassages = std::vector{passage("2025-03-01", Status::waiting)};
    later.transitPassages->front().courierTerrain = TransitTerrain::sea;
    const auto second = TransitPassages::prepareTransitPassage(later, request, catalog, test::utc());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->courierTerrain) << "one open request per trip";
}

TEST(TransitPassages, OnlyAHubSafeVehicleIdOfTodaysRideIsSent) {
    const CityCatalog catalog = passageCatalog();
    struct Case {
        const char* what;
        std::string id;
        JourneySegment::Mode mode;
        bool sprite;
        bool sent;
    };
    using Mode = JourneySegment::Mode;
    const std::array cases{
        Case{"a plain id", "night-bus-7", Mode::walk, true, true},
        Case{"96 characters", std::string(96, 'a'), Mode::walk, true, true},
        Case{"97 characters", std::string(97, 'a'), Mode::walk, true, false},
        Case{"an upper-case letter", "Night-bus", Mode::walk, true, false},
        Case{"a leading hyphen", "-bus", Mode::walk, true, false},
        Case{"a plane", "jet", Mode::flight, true, false},
        Case{"no sprite", "bus", Mode::walk, false, false},
    };
    for (const Case& c : cases) {
        JourneyState journey = roadJourney(catalog);
        RideTicket ticket;
        ticket.vehicle = test::validVehicle(c.id);
        ticket.vehicle.mode = c.mode;
        ticket.firstDate = "2025-03-05";
        ticket.rideCount = 1;
        if (c.sprite)
            ticket.sprite = test::vehicleSprite();
        journey.rideBook[c.id] = ticket;
        DayRecord& today = journey.days["2025-03-05"];
        today.rideTripNumber = 1;
        today.rideVehicleId = c.id;
        const auto prepared = TransitPassages::prepareTransitPassage(
            journey, {.at = noon, .appearance = look, .sameRideEnabled = true}, catalog, test::utc());
        ASSERT_TRUE(prepared) << c.what;
        EXPECT_EQ(prepared->vehicleId.has_value(), c.sent) << c.what;
    }
}

TEST(TransitPassages, ExpiryGivesUpStalePassagesOnly) {
    struct Case {
        const char* what;
        TransitPassage passage;
        Instant now;
        Status after;
    };
    TransitPassage courier = passage("2025-03-04", Status::pendingRegistration);
    courier.courierTerrain = TransitTerrain::land;
    TransitPassage vehicle = passage("2025-03-04", Status::pendingRegistration);
    vehicle.vehicleId = "van";
    const Instant registered = *DayKey::date("2025-02-26", test::utc());
    const std::array cases{
        Case{"pending from yesterday", passage("2025-03-04", Status::pendingRegistration), noon,
             Status::abandoned},
        Case{"pending from today", passage("2025-03-05", Status::pendingRegistration), noon,
             Status::pendingRegistration},
        Case{"pending with a courier request", courier, noon, Status::pendingRegistration},
        Case{"pending with a vehicle", vehicle, noon, Status::pendingRegistration},
        Case{"waiting 6 days 23 hours", passage("2025-02-26", Status::waiting),
             registered.advanced(7 * 86400 - 3600), Status::waiting},
        Case{"waiting exactly 7 days", passage("2025-02-26", Status::waiting), registered.advanced(7 * 86400),
             Status::abandoned},
        Case{"missed stays missed", passage("2025-02-01", Status::missed), noon, Status::missed},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.transitPassages = std::vector{c.passage};
        TransitPassages::expireTransitPassages(journey, "2025-03-05", c.now);
        EXPECT_EQ(journey.transitPassages->front().status, c.after) << c.what;
    }

    JourneyState off;
    off.transitPassages =
        std::vector{passage("2025-03-05", Status::pendingRegistration),
                    passage("2025-03-03", Status::waiting), passage("2025-03-01", Status::paired)};
    TransitPassages::abandonTransitPassages(off);
    EXPECT_EQ(off.transitPassages->at(0).status, Status::abandoned);
    EXPECT_EQ(off.transitPassages->at(1).status, Status::abandoned);
    EXPECT_EQ(off.transitPassages->at(2).status, Status::paired);
}

// ---- hub answers

CourierSnapshot routeCourier(CourierSnapshot::Tier tier = CourierSnapshot::Tier::route,
                             TransitTerrain terrain = TransitTerrain::sea) {
    CourierSnapshot courier;
    courier.id = "gull-12";
    courier.tier = tier;
    courier.names = test::bilingual("海鸥", "Gull");
    courier.sprite = test::vehicleSprite();
    courier.route =
        CourierSnapshot::RouteSlot{.terrain = terrain, .number = 1, .totals = {.sea = 3, .land = 3}};
    return courier;
}

struct Answered {
    bool applied = false;
    JourneyState journey;
};

Answered answer(TransitPassage open, PassageResult result, std::vector<TransitPassage> others = {}) {
    const CityCatalog catalog = passageCatalog();
    JourneyState journey = roadJourney(catalog);
    RideTicket ticket;
    ticket.vehicle = test::validVehicle("van");
    ticket.firstDate = "2025-03-01";
    ticket.rideCount = 1;
    ticket.sprite = test::vehicleSprite();
    journey.rideBook["van"] = ticket;
    others.push_back(open);
    journey.transitPassages = others;
    result.id = open.passageId;
    const bool applied = TransitPassages::recordTransitPassageResult(journey, result, catalog,
                                                                     DeliveryTime{8, 30}, test::utc());
    return {applied, journey};
}

TEST(TransitPassages, AnswersMoveTheStatusOnAsTheTableSays) {
    const EncounterAppearance fox{.species = "fox", .stage = "juvenile"};
    const LocalizedText name = test::bilingual("小狐狸", "a little fox");
    TransitPassage withVehicle = passage("2025-03-04", Status::waiting);
    withVehicle.vehicleId = "van";
    TransitPassage askingCourier = passage("2025-03-04", Status::waiting);
    askingCourier.courierTerrain = TransitTerrain::sea;
    struct Case {
        const char* what;
        TransitPassage open;
        PassageResult result;
        bool applied;
        Status after;
        bool card;
    };
    const std::array cases{
        Case{"registered",
             passage("2025-03-04", Status::pendingRegistration),
             {.status = Status::waiting},
             true,
             Status::waiting,
             false},
        Case{"missed",
             passage("2025-03-04", Status::waiting),
             {.status = Status::missed},
             true,
             Status::missed,
             false},
        Case{"a pending answer",
             passage("2025-03-04", Status::waiting),
             {.status = Status::pendingRegistration},
             false,
             Status::waiting,
             false},
        Case{"an answer for a settled passage",
             passage("2025-03-04", Status::missed),
             {.status = Status::waiting},
             false,
             Status::missed,
             false},
        Case{"paired with a pet",
             passage("2025-03-04", Status::waiting),
             {.status = Status::paired, .partner = fox, .traveler = name},
             true,
             Status::paired,
             true},
        Case{"paired without a partner",
             passage("2025-03-04", Status::waiting),
             {.status = Status::paired},
             false,
             Status::waiting,
             false},
        Case{"paired, the traveller named in English only",
             passage("2025-03-04", Status::waiting),
             {.status = Status::paired, .partner = fox, .traveler = {{"en", "a fox"}}},
             false,
             Status::waiting,
             false},
        Case{"a common courier",
             askingCourier,
             {.status = Status::paired, .courier = routeCourier(CourierSnapshot::Tier::common)},
             false,
             Status::waiting,
             false},
        Case{"a route courier of the other terrain",
             askingCourier,
             {.status = Status::paired,
              .courier = routeCourier(CourierSnapshot::Tier::route, TransitTerrain::land)},
             false,
             Status::waiting,
             false},
        Case{"a route courier unasked",
             passage("2025-03-04", Status::waiting),
             {.status = Status::paired, .courier = routeCourier()},
             false,
             Status::waiting,
             false},
        Case{"a route courier",
             askingCourier,
             {.status = Status::paired, .courier = routeCourier()},
             true,
             Status::paired,
             true},
        Case{"same ride without a partner",
             withVehicle,
             {.status = Status::paired, .sameRide = true},
             false,
             Status::waiting,
             false},
        Case{"same ride with a courier",
             withVehicle,
             {.status = Status::paired, .partner = fox, .courier = routeCourier(), .sameRide = true},
             false,
             Status::waiting,
             false},
        Case{"same ride for a passage without vehicle",
             passage("2025-03-04", Status::waiting),
             {.status = Status::paired, .partner = fox, .sameRide = true},
             false,
             Status::waiting,
             false},
        Case{"same ride, not paired",
             withVehicle,
             {.status = Status::missed, .partner = fox, .sameRide = true},
             false,
             Status::waiting,
             false},
        Case{"same ride",
             withVehicle,
             {.status = Status::paired, .partner = fox, .sameRide = true},
             true,
             Status::paired,
             true},
    };
    for (const Case& c : cases) {
        const Answered done = answer(c.open, c.result);
        EXPECT_EQ(done.applied, c.applied) << c.what;
        EXPECT_EQ(done.journey.transitPassages->back().status, c.after) << c.what;
        EXPECT_EQ(done.journey.transitEncounterCards.has_value(), c.card) << c.what;
    }
}

TEST(TransitPassages, ACardIsDeliveredTheNextDayAtTheDeliveryTime) {
    const TransitPassage open = passage("2025-03-04", Status::pendingRegistration);
    const Answered done = answer(open, {.status = Status::paired,
                                        .at = noon,
                                        .partner = EncounterAppearance{"fox", "teen"},
                                        .traveler = test::bilingual("小狐狸", "a little fox")});
    ASSERT_TRUE(done.applied);
    const TransitEncounterCard& card = done.journey.transitEncounterCards->front();
    EXPECT_EQ(card.id, open.passageId);
    EXPECT_EQ(card.passageDay, "2025-03-04");
    EXPECT_EQ(card.delivery.deliverAt, test::at(2025, 3, 5, 8, 30));
    EXPECT_FALSE(card.isRead());
    EXPECT_EQ(card.region, open.region);
    EXPECT_NE(card.texts.at("en").find("a little fox"), std::string::npos);
    EXPECT_NE(card.texts.at("en").find("Aland"), std::string::npos);
    EXPECT_EQ(done.journey.transitPassages->back().registeredAt, noon);
}

TEST(TransitPassages, RegistrationIsKeptFromTheFirstAnswerThatReachedTheHub) {
    TransitPassage waiting = passage("2025-03-04", Status::waiting);
    const Answered again = answer(waiting, {.status = Status::waiting, .at = noon});
    EXPECT_EQ(again.journey.transitPassages->back().registeredAt, waiting.registeredAt);

    const Answered dropped =
        answer(passage("2025-03-04", Status::pendingRegistration), {.status = Status::abandoned, .at = noon});
    EXPECT_TRUE(dropped.applied);
    EXPECT_FALSE(dropped.journey.transitPassages->back().registeredAt);
}

TEST(TransitPassages, APairingBeyondTheTwoSlotsOfItsPhaseIsGivenUp) {
    const EncounterAppearance fox{.species = "fox", .stage = "teen"};
    const LocalizedText name = test::bilingual("小狐狸", "a little fox");
    const std::vector<TransitPassage> paired{passage("2025-02-20", Status::paired),
                                             passage("2025-02-25", Status::paired)};

    const Answered third = answer(passage("2025-03-04", Status::waiting),
                                  {.status = Status::paired, .partner = fox, .traveler = name}, paired);
    EXPECT_TRUE(third.applied);
    EXPECT_EQ(third.journey.transitPassages->back().status, Status::abandoned);
    EXPECT_FALSE(third.journey.transitEncounterCards);

    const Answered home = answer(passage("2025-03-04", Status::waiting, 1, JourneyPhase::returning),
                                 {.status = Status::paired, .partner = fox, .traveler = name}, paired);
    EXPECT_EQ(home.journey.transitPassages->back().status, Status::paired)
        << "the way home has its own slots";
}

TEST(TransitPassages, ACourierAndASharedRideBringTheirPhotos) {
    TransitPassage asking = passage("2025-03-04", Status::waiting);
    asking.courierTerrain = TransitTerrain::sea;
    const Answered courier = answer(asking, {.status = Status::paired, .courier = routeCourier()});
    ASSERT_TRUE(courier.applied);
    const TransitEncounterCard& courierCard = courier.journey.transitEncounterCards->front();
    EXPECT_EQ(courierCard.partner, (EncounterAppearance{"gull-12", "route"}));
    EXPECT_TRUE(courierCard.texts.empty());
    ASSERT_TRUE(courierCard.routePhoto);
    EXPECT_EQ(courierCard.routePhoto->rgb.size(), transitPhotoBytes);
    EXPECT_EQ(courier.journey.transitPassages->back().courier, routeCourier());

    TransitPassage riding = passage("2025-03-04", Status::waiting);
    riding.vehicleId = "van";
    const Answered ride = answer(riding, {.status = Status::paired,
                                          .partner = EncounterAppearance{"fox", "teen"},
                                          .sameRide = true,
                                          .traveler = {{"en", "Pip"}}});
    ASSERT_TRUE(ride.applied);
    const TransitEncounterCard& rideCard = ride.journey.transitEncounterCards->front();
    EXPECT_TRUE(rideCard.region.empty());
    EXPECT_EQ(rideCard.texts.at("en"), "I met Pip aboard Coach. We took this photo together.");
    EXPECT_EQ(rideCard.texts.at("zh-Hans"), "我和另一位旅人一起搭了长途车。这是我们在路上拍的合影。");
    ASSERT_TRUE(rideCard.sameRidePhoto);
    EXPECT_EQ(rideCard.sameRidePhoto->vehicleNames, test::bilingual("长途车", "Coach"));
    EXPECT_EQ(rideCard.sameRidePhoto->pixels().size(), 8160u);
}

TEST(TransitPassages, AMetRouteCourierIsInTheAlbumOfTheSavedJourneyOnceDelivered) {
    TransitPassage asking = passage("2025-03-04", Status::waiting);
    asking.courierTerrain = TransitTerrain::sea;
    const Answered met = answer(asking, {.status = Status::paired, .courier = routeCourier()});
    ASSERT_TRUE(met.applied);
    const Instant delivered = met.journey.transitEncounterCards->front().delivery.deliverAt;

    struct Case {
        const char* what;
        bool dayLetter;  // the passage day's own letter is in the journey to carry the card
        std::int64_t letterID;
    };
    const std::array cases{Case{"carried by the day's letter", true, 7},
                           Case{"a letter of its own", false, Mailbox::firstTransitCardId}};
    for (const Case& c : cases) {
        JourneyState journey = met.journey;
        if (c.dayLetter) {
            Letter daily;
            daily.id = 7;
            daily.kind = Letter::Kind::daily;
            daily.date = "2025-03-04";
            daily.pet = journey.pet;
            daily.cityId = "home";
            daily.deliverAt = delivered;
            journey.letters.push_back(daily);
        }
        // The stored letters never hold the cards: only what the journey keeps beside them does.
        EXPECT_TRUE(CourierCollection::make(journey.letters).isEmpty()) << c.what;

        const JourneyState reloaded = JourneySave::decode(JourneySave::encode(journey));
        EXPECT_TRUE(CourierCollection::make(reloaded, Instant{delivered.seconds - 1}).isEmpty())
            << c.what << ": not delivered yet";
        const CourierCollection album = CourierCollection::make(reloaded, delivered);
        ASSERT_EQ(album.routes.size(), 2u) << c.what;
        const CourierCollection::RouteGroup& sea = album.routes.front();
        EXPECT_EQ(sea.terrain, TransitTerrain::sea);
        EXPECT_EQ(sea.met, 1);
        ASSERT_EQ(sea.slots.size(), 3u) << "the totals the courier names";
        ASSERT_TRUE(sea.slots.front().entry) << c.what;
        const CourierCollection::Entry& entry = *sea.slots.front().entry;
        EXPECT_EQ(entry.id(), "gull-12");
        EXPECT_EQ(entry.localDate, "2025-03-04");
        EXPECT_EQ(entry.location.region, asking.region);
        EXPECT_EQ(entry.letterID, c.letterID) << c.what << ": opens the letter that brought it";
        EXPECT_EQ(album.routes.back().met, 0);
    }
}

}  // namespace
}  // namespace roam
