/*
 * Checks how closing a day turns its record and the journey's state into a letter, how the
 * delivery instant is chosen, how coming home is recorded, and whether an arrival a wish asked for
 * is still untold. Most cases follow one path: build a journey over a small test catalog, fill the
 * day's record, settle the day, then read the front of the journey's letter list. That list and
 * the pending usage notes live in the journey and carry over between calls, so a case that settles
 * the same day twice clears the letters first if the earlier call wrote one. Delivery, homecoming
 * and the wish check are called directly, without settling.
 */
#include "RoamCore/Engines/Journey/DayEnd.hpp"
#include "RoamCore/Support/DayKey.hpp"

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"

namespace roam {
namespace {

using Phase = JourneyState::Phase;
using test::at;

// Default day for settling. Records are stored under this same string, so a test that fills one
// key and settles another would close a day without its data.
constexpr const char* kDay = "2025-03-05";

// Closes one day in UTC with delivery at 09:30, which is why a letter for 2025-03-05 is expected
// at 09:30 on 2025-03-06. Pass a homecoming only when the day saw a return; the default stands for
// none. An unparsable day string throws at value() instead of settling some other day.
void settleDay(JourneyState& journey, const CityCatalog& catalog,
               const std::optional<Homecoming>& returned = {}, const std::string& day = kDay) {
    JourneyEngine::settle(journey, DayKey::parse(day, test::utc()).value(), returned, test::utc(), catalog,
                          DeliveryTime{9, 30});
}

// The id doubles as the English text, so a test can recognise the note by its id alone.
UsageEventNote note(const std::string& id) {
    return UsageEventNote{id, 1, {{"en", id}}};
}

TEST(DayEnd, ADayWithoutTokensWritesAPostcardOnlyWhenTheWindowWasOpened) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog);
    // Zero tokens and a window that was never opened: the day leaves no letter at all. The pending
    // note is set before this first call, so the check at the end covers both settlements.
    journey.days[kDay].tokens = 0;
    journey.usageEvents->pendingTea = note("tea");
    settleDay(journey, catalog);
    EXPECT_TRUE(journey.letters.empty());

    journey.days[kDay].mainWindowOpened = true;
    // Fuel and an arrival are planted on purpose: the postcard must come out with fuel 0 and no
    // arrivals although the record holds both.
    journey.days[kDay].fuel = 12;
    journey.days[kDay].arrivals = {"near"};
    settleDay(journey, catalog);
    // ASSERT stops the test here, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(journey.letters.size(), 1u);
    const Letter& postcard = journey.letters.front();
    EXPECT_EQ(postcard.kind, Letter::Kind::postcard);
    EXPECT_EQ(postcard.id, 1);
    EXPECT_EQ(postcard.cityId, "home");
    EXPECT_TRUE(postcard.enrichmentDone);
    EXPECT_FALSE(postcard.read);
    EXPECT_EQ(postcard.fuel, 0);
    EXPECT_FALSE(postcard.tokens);
    EXPECT_TRUE(postcard.arrivals.empty()) << "no travel data";
    EXPECT_FALSE(postcard.tripNumber);
    EXPECT_FALSE(postcard.usageEventNotes);
    // The texts are present but empty, which differs from absent. Together with enrichmentDone
    // this marks a postcard as complete from the moment it is written.
    EXPECT_EQ(postcard.texts, std::optional<LocalizedText>(LocalizedText{}));
    EXPECT_EQ(postcard.deliverAt, at(2025, 3, 6, 9, 30));
    EXPECT_TRUE(journey.usageEvents->pendingTea) << "the next daily letter takes the notes";
}

// The opened window would earn a postcard at zero tokens, so this pins that the postcard rule
// tests for exactly zero and not for "no more than zero".
TEST(DayEnd, ANegativeTokenCountWritesNoLetter) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog);
    journey.days[kDay].tokens = -5;
    journey.days[kDay].mainWindowOpened = true;
    settleDay(journey, catalog);
    EXPECT_TRUE(journey.letters.empty());
}

TEST(DayEnd, ADailyLetterCarriesTheDaysUsageAndItsNotes) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far");
    journey.phase = Phase::outbound;
    DayRecord& record = journey.days[kDay];
    record.tokens = 1'000;
    record.fuel = 900;
    record.tripNumber = 1;
    // Five tools: the top three shares, a share of 0 % dropped, equal usage by name.
    record.byClient = {{"zeta", 300}, {"alpha", 300}, {"codex", 397}, {"tiny", 3}, {"gemini", 0}};
    journey.usageEvents->pendingTea = note("tea");

    settleDay(journey, catalog);

    ASSERT_EQ(journey.letters.size(), 1u);
    const Letter& letter = journey.letters.front();
    EXPECT_EQ(letter.kind, Letter::Kind::daily);
    EXPECT_EQ(letter.fuel, 900);
    EXPECT_EQ(letter.tokens, std::optional<std::int64_t>(1'000));
    // Of 1,000 tokens codex has 397, so 39.7 % is rounded to 40; alpha and zeta have 30 % each and
    // are ordered by name. tiny's 0.3 % rounds to 0 and falls away.
    EXPECT_EQ(letter.vehicles, (std::vector<VehicleShare>{{"codex", 40}, {"alpha", 30}, {"zeta", 30}}));
    EXPECT_FALSE(letter.enrichmentDone);
    EXPECT_EQ(letter.cityId, "home");
    EXPECT_EQ(letter.transitTargetId, std::optional<std::string>("far"));
    EXPECT_EQ(letter.terrain, journey.legTerrain);
    EXPECT_EQ(letter.isOutboundTransit, std::optional<bool>(true));
    ASSERT_TRUE(letter.usageEventNotes);
    EXPECT_EQ(letter.usageEventNotes->front().id, "tea");
    // A daily letter takes the note out of the journey, so a later letter cannot tell it again.
    EXPECT_FALSE(journey.usageEvents->pendingTea);
    EXPECT_FALSE(letter.compareToMedianPercent) << "no earlier days";

    journey.letters.clear();
    // The reference taken before the first settlement is used again, so settling must leave the
    // day's entry in place. Here 998 of 1,000 rounds to 100 and 2 of 1,000 to 0, leaving a single
    // share.
    record.byClient = {{"codex", 998}, {"tiny", 2}};
    settleDay(journey, catalog);
    EXPECT_EQ(journey.letters.front().vehicles, (std::vector<VehicleShare>{{"codex", 100}}))
        << "0 % is dropped";
}

TEST(DayEnd, TheComparisonNeedsThreeEarlierDaysWithTokens) {
    struct Case {
        std::vector<std::int64_t> history;
        std::int64_t tokens;
        std::optional<std::int64_t> percent;
        bool deep;
    };
    // The percentage is the change against the median of the earlier days: 6 million against 4
    // million gives 50, 1 million gives -75. The deep flag needs twice the day's tokens to be
    // below the median, and it also stays off when two earlier days are too few to compare, even
    // at 1 million.
    const std::array cases{
        Case{{4'000'000, 4'000'000}, 1'000'000, std::nullopt, false},
        Case{{4'000'000, 4'000'000, 4'000'000}, 6'000'000, 50, false},
        Case{{4'000'000, 4'000'000, 4'000'000}, 1'000'000, -75, true},
        Case{{2'000'000, 4'000'000, 4'000'000}, 2'000'000, -50, false},  // 2 × 2 is not below 4
    };
    const CityCatalog catalog = test::equatorCatalog();
    for (const Case& c : cases) {
        JourneyState journey = test::homeJourney(catalog);
        test::addHistory(journey, c.history, kDay);
        journey.days[kDay].tokens = c.tokens;
        settleDay(journey, catalog);
        ASSERT_EQ(journey.letters.size(), 1u);
        EXPECT_EQ(journey.letters.front().compareToMedianPercent, c.percent) << c.tokens;
        EXPECT_EQ(journey.letters.front().isDeepVisit, c.deep) << c.tokens;
    }
}

// The comparison stands beside the km the letter states, so it weighs those against the km earlier
// days covered, rides and flights included; a day of flight that states its fuel alone weighs fuel.
TEST(DayEnd, TheComparisonWeighsTheFigureTheLetterStates) {
    struct Case {
        const char* name;
        std::optional<double> historyKm;  // each earlier day's km, fuel alone when absent
        std::int64_t tokens;
        std::optional<double> travelledKm;
        bool flight;
        std::optional<std::int64_t> percent;
    };
    // With km on both sides the km decide: 959 / 274 is 3.5, hence 250, and 500 / 2,000 is a
    // quarter, hence -75 however many tokens were used. Without km of its own, or with 0 km on a
    // flight day, tokens are weighed: 2 million against 4 million gives -50, 8 million gives 100.
    // A median of 0 km cannot be divided by, so no percentage is given.
    const std::array cases{
        // 959 km aboard a flight on a fifth of a usual day's fuel is three and a half usual days.
        Case{"a long flight on little fuel", 274.0, 9'200'000, 959.0, true, 250},
        Case{"a short day on much fuel", 2'000.0, 300'000'000, 500.0, false, -75},
        Case{"a day without km of its own", std::nullopt, 2'000'000, std::nullopt, false, -50},
        Case{"a day of flight without km", 1'000.0, 8'000'000, 0.0, true, 100},
        Case{"earlier days that went nowhere", 0.0, 4'000'000, 10.0, false, std::nullopt},
    };
    const CityCatalog catalog = test::equatorCatalog();
    for (const Case& c : cases) {
        JourneyState journey = test::homeJourney(catalog);
        test::addHistory(journey, {4'000'000, 4'000'000, 4'000'000}, kDay);
        // Gives the earlier days the same distance, which makes the median that value. The settled
        // day's own km are assigned afterwards and do not depend on this loop.
        if (c.historyKm)
            for (auto& [key, day] : journey.days)
                day.travelledKm = *c.historyKm;
        DayRecord& record = journey.days[kDay];
        record.tokens = c.tokens;
        record.travelledKm = c.travelledKm;
        record.hadFlight = c.flight;
        settleDay(journey, catalog);
        ASSERT_EQ(journey.letters.size(), 1u) << c.name;
        EXPECT_EQ(journey.letters.front().compareToMedianPercent, c.percent) << c.name;
    }
}

// The walk to the airport is not the day of a letter written on the plane: a day that closes in the air
// tells its fuel alone; one that closes on the ground after its flight tells the km it covered.
TEST(DayEnd, ADayThatClosesInTheAirTellsNoKm) {
    struct Case {
        TransitTerrain closesOn;
        bool flight;
        std::optional<double> letterKm;
    };
    // Only the combination of a flight that day and closing in the air hides the km; either one
    // alone keeps the 13 km.
    const std::array cases{
        Case{TransitTerrain::air, true, 0.0},    // 13 km to the airport, then aboard
        Case{TransitTerrain::land, true, 13.0},  // landed and on by road
        Case{TransitTerrain::air, false, 13.0},  // no flight that day: the km are the road's
    };
    const CityCatalog catalog = test::equatorCatalog();
    for (const Case& c : cases) {
        JourneyState journey = test::homeJourney(catalog);
        DayRecord& record = journey.days[kDay];
        record.tokens = 5'000'000;
        record.travelledKm = 13.0;
        record.hadFlight = c.flight;
        record.terrain = c.closesOn;
        settleDay(journey, catalog);
        ASSERT_EQ(journey.letters.size(), 1u);
        EXPECT_EQ(journey.letters.front().terrain, c.closesOn);
        // The hidden distance is expected as a present 0.0, not as an absent value.
        EXPECT_EQ(journey.letters.front().travelledKm, c.letterKm) << enumText(c.closesOn) << " " << c.flight;
    }
}

TEST(DayEnd, AnArrivalDayIsWrittenFromTheCityReached) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "mid");
    journey.phase = Phase::staying;
    journey.currentCityId = "mid";
    DayRecord& record = journey.days[kDay];
    record.tokens = 5'000;
    record.tripNumber = 1;
    record.arrivals = {"near", "mid"};
    record.newCountries = {"AA"};
    // Three texts compete here. On an arrival day the arrival's ride text wins over the day's ride
    // text, and the crew's note is appended after a blank line.
    record.rideTexts = LocalizedText{{"en", "the day's ride"}};
    record.arrivalRideTexts = LocalizedText{{"en", "the ride there"}};
    record.crewNotes = LocalizedText{{"en", "the crew's note"}};
    record.travelledKm = 1666.5;

    settleDay(journey, catalog);

    const Letter& letter = journey.letters.front();
    EXPECT_EQ(letter.cityId, "mid");
    EXPECT_EQ(letter.travelledKm, std::optional<double>(1666.5)) << "the road covered, not the tokens' worth";
    // The arrival leaves all transit fields absent, not false or empty, since the letter is
    // written in a city and not on the way.
    EXPECT_FALSE(letter.transitTargetId);
    EXPECT_FALSE(letter.terrain);
    EXPECT_FALSE(letter.isOutboundTransit);
    EXPECT_EQ(letter.arrivals, (std::vector<std::string>{"near", "mid"}));
    EXPECT_EQ(letter.newCountries, std::vector<std::string>{"AA"});
    EXPECT_EQ(letter.rideTexts,
              std::optional<LocalizedText>(LocalizedText{{"en", "the ride there\n\nthe crew's note"}}));

    // A flight of the next leg boarded after the arrival spoke last; the crew that brought the pet speaks.
    journey.letters.clear();
    // Only the crew notes are set in the arrival's own rides. They replace the record's crew
    // notes, while the ride text still comes from the record's arrivalRideTexts.
    DayRecord::Rides brought;
    brought.crewNotes = LocalizedText{{"en", "the boat's crew"}};
    journey.days[kDay].arrivalRides = brought;
    settleDay(journey, catalog);
    EXPECT_EQ(journey.letters.front().rideTexts,
              std::optional<LocalizedText>(LocalizedText{{"en", "the ride there\n\nthe boat's crew"}}));
}

TEST(DayEnd, AReturnHomeIsWrittenFromTheCityLeftTowardsHome) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "far");
    journey.tripCount = 1;
    DayRecord& record = journey.days[kDay];
    record.tokens = 5'000;
    record.tripNumber = 1;
    // The trip number 1 matches the record's, which ties the return to this day. The journey
    // itself already targets "far", so the city left has to come from the homecoming, and the
    // target becomes home.
    const Homecoming returned{1, "mid", at(2025, 3, 5, 14, 0), 50, 20, TransitTerrain::land, {}};

    settleDay(journey, catalog, returned);
    const Letter& letter = journey.letters.front();
    EXPECT_EQ(letter.cityId, "mid");
    EXPECT_EQ(letter.transitTargetId, std::optional<std::string>("home"));
    EXPECT_EQ(letter.terrain, std::optional<TransitTerrain>(TransitTerrain::land));
    EXPECT_EQ(letter.isOutboundTransit, std::optional<bool>(false));

    // A return of another trip is not this day's.
    journey.letters.clear();
    // Trip 7 does not match the record's trip 1, so the homecoming is ignored and the letter falls
    // back to the journey's current city and target.
    settleDay(journey, catalog, Homecoming{7, "mid", at(2025, 3, 5, 14, 0), 50, 20, std::nullopt, {}});
    EXPECT_EQ(journey.letters.front().cityId, "home");
    EXPECT_EQ(journey.letters.front().transitTargetId, std::optional<std::string>("far"));
}

// A crew speaks only beside its ride: the day's notes outlive the trip whose ride fields they came with, so
// a letter of another trip, or an arrival no ride of its trip brought, tells neither.
TEST(DayEnd, ACrewNoteIsToldOnlyBesideItsRide) {
    const CityCatalog catalog = test::equatorCatalog();
    struct Case {
        const char* what;
        bool arrival;
        std::optional<std::int64_t> rideTrip;  // the trip the day's ride fields belong to
        bool told;
    };
    // The record is of trip 2 throughout. Ride fields of trip 1 silence both the ride text and the
    // crew; in the arrival case the notes stay untold even though the arrival's own rides carry
    // them.
    const std::array cases{
        Case{"a letter of another trip than the ride fields", false, 1, false},
        Case{"a day of the trip's own ride", false, 2, true},
        Case{"an arrival no ride of its trip brought", true, 1, false},
    };
    for (const Case& c : cases) {
        JourneyState journey = test::homeJourney(catalog, "far");
        journey.tripCount = 1;
        DayRecord& record = journey.days[kDay];
        record.tokens = 5'000;
        record.tripNumber = 2;
        record.rideTripNumber = c.rideTrip;
        record.rideVehicleId = "a-pickup";
        record.rideTexts = LocalizedText{{"en", "the pickup's line"}};
        record.crewNotes = LocalizedText{{"en", "the pickup's crew"}};
        if (c.arrival) {
            journey.phase = Phase::staying;
            journey.currentCityId = "mid";
            record.arrivals = {"mid"};
            DayRecord::Rides brought;
            brought.crewNotes = record.crewNotes;
            record.arrivalRides = brought;
        }
        settleDay(journey, catalog);
        ASSERT_EQ(journey.letters.size(), 1u) << c.what;
        // When nothing may be told the ride texts must be absent; an empty text would fail this
        // comparison.
        const std::optional<LocalizedText> expected =
            c.told ? std::optional<LocalizedText>(
                         LocalizedText{{"en", "the pickup's line\n\nthe pickup's crew"}})
                   : std::nullopt;
        EXPECT_EQ(journey.letters.front().rideTexts, expected) << c.what;
    }
}

// Without an arrival in the record, a day spent staying gives a present false. On an arrival day
// the same field is absent.
TEST(DayEnd, AStayDayIsNotOutboundTransit) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "mid");
    journey.phase = Phase::staying;
    journey.days[kDay].tokens = 5'000;
    journey.days[kDay].tripNumber = 1;
    settleDay(journey, catalog);
    EXPECT_EQ(journey.letters.front().isOutboundTransit, std::optional<bool>(false));
}

TEST(DayEnd, LettersArriveTheNextDayAtTheDeliveryTimeMovedPastAClockChange) {
    const Calendar newYork = Calendar::gregorian("America/New_York");
    // 2025-03-09 02:30 does not exist in New York.
    EXPECT_EQ(
        JourneyEngine::letterDelivery(*DayKey::parse("2025-03-08", newYork), newYork, DeliveryTime{2, 30}),
        *newYork.date(2025, 3, 9, 3, 0, 0));
    // The settled day has only 23 hours. Counting 33 elapsed hours from its midnight would give
    // 10:00, so the delivery must be built from the next calendar day and the wall clock time.
    EXPECT_EQ(
        JourneyEngine::letterDelivery(*DayKey::parse("2025-03-09", newYork), newYork, DeliveryTime{9, 0}),
        *newYork.date(2025, 3, 10, 9, 0, 0));
}

TEST(DayEnd, ComingHomeRecordsTheTripAndDrawsTheNextOne) {
    const CityCatalog catalog = test::equatorCatalog();
    test::StepContext context(catalog);
    // Given out of order so that the sorted list expected in the journey below proves the
    // ordering.
    context.revisitCities = {"b", "a"};
    JourneyState journey = test::homeJourney(catalog, "mid");
    journey.phase = Phase::returning;
    journey.currentCityId = "mid";
    journey.restoreLeg(catalog.city("mid").coordinate(), journey.homeCoordinate);
    journey.legTerrain = TransitTerrain::land;
    journey.didRedrawForWish = true;
    // Three earlier days supply the median that the homecoming records: 5 million tokens a day
    // count as 5 km, which is then lifted to 20.
    test::addHistory(journey, {5'000'000, 5'000'000, 5'000'000}, kDay);

    JourneyEngine::arriveHome(journey, at(2025, 3, 5, 16, 0), context.surroundings());

    EXPECT_EQ(journey.phase, Phase::home);
    EXPECT_EQ(journey.currentCityId, "home");
    EXPECT_EQ(journey.tripCount, 1);
    EXPECT_FALSE(journey.didRedrawForWish);
    EXPECT_EQ(journey.homecomingRevisitCities, (std::optional<std::vector<std::string>>{{"a", "b"}}));
    ASSERT_TRUE(journey.homecoming);
    EXPECT_EQ(journey.homecoming->tripNumber, 1);
    EXPECT_EQ(journey.homecoming->cityId, "mid");
    EXPECT_EQ(journey.homecoming->returnTerrain, std::optional<TransitTerrain>(TransitTerrain::land));
    EXPECT_DOUBLE_EQ(journey.homecoming->medianKm, 20.0) << "5 km a day, raised to the minimum";
    EXPECT_NEAR(journey.homecoming->distanceKm, 50, 1e-6);
    // The homecoming is kept both in the journey and in the record of the day it happened, and the
    // two must be equal. at() throws if that day has no record.
    EXPECT_EQ(journey.days.at(kDay).returnedHome, journey.homecoming);
    EXPECT_EQ(journey.legFuel, 0);
    // Only a target other than home is required, so the test does not depend on which city the
    // draw picks.
    EXPECT_NE(journey.targetCityId, "home");
}

TEST(DayEnd, AnArrivalNotYetToldKeepsAWishFromBeingDrawnAgain) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog, "mid");
    WishTarget wish;
    wish.cityIds = {"near"};
    wish.writtenAt = at(2025, 3, 4, 12, 0);

    Letter told;
    told.kind = Letter::Kind::daily;
    told.date = "2025-03-05";
    told.arrivals = {"near"};
    // Present but empty texts mean the letter exists but has not told its arrivals, so the arrival
    // at "near" still counts as pending.
    told.texts = LocalizedText{};
    journey.letters.push_back(told);
    EXPECT_TRUE(JourneyEngine::hasPendingWishArrival(journey, wish, catalog, test::utc()));

    journey.letters.back().texts = LocalizedText{{"en", "Near at last."}};
    EXPECT_FALSE(JourneyEngine::hasPendingWishArrival(journey, wish, catalog, test::utc())) << "already told";

    // The open day's own arrivals count, timed against the wish.
    journey.openDate = "2025-03-04";
    journey.days["2025-03-04"].arrivals = {"near"};
    // Times run parallel to the arrivals, one optional entry per city. The wish was written at
    // 12:00, so an arrival at 11:00 cannot fulfil it while one at 13:00 can. The letter already
    // told stays in the list, so the open day alone decides these results.
    journey.days["2025-03-04"].arrivalTimes = std::vector<std::optional<Instant>>{at(2025, 3, 4, 11, 0)};
    EXPECT_FALSE(JourneyEngine::hasPendingWishArrival(journey, wish, catalog, test::utc()))
        << "before the wish";
    journey.days["2025-03-04"].arrivalTimes = std::vector<std::optional<Instant>>{at(2025, 3, 4, 13, 0)};
    EXPECT_TRUE(JourneyEngine::hasPendingWishArrival(journey, wish, catalog, test::utc()));
    // A default wish matches nothing, even while the 13:00 arrival is still pending for the real
    // one.
    EXPECT_FALSE(JourneyEngine::hasPendingWishArrival(journey, WishTarget{}, catalog, test::utc()));
}

}  // namespace
}  // namespace roam
