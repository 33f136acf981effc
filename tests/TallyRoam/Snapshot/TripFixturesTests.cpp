/*
 * Checks the journeys built for the trip pictures by working out the expected values again from
 * the city catalogue and the rules. Each test takes an example journey at the fixed moment,
 * applies one of the edits, and compares letters, route, leg cost or remaining distance. Costs are
 * whole numbers of tokens per kilometre, a million on the way out and a hundred thousand on the
 * way home, so rounding and the lower limit matter. The last test goes through a table of road
 * recaps, with their file names, start days and seeds.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <cmath>
#include <set>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/TripFixtures.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

TEST(TripFixtures, PassportLettersTakeTheRouteCityOfTheirPlaceAmongAllLetters) {
    const JourneyState journey = passportJourney(shippedCatalog(), fixedNow(), "Tripp");
    const JourneyState original =
        homePhaseExample(JourneyState::Phase::staying, shippedCatalog(), fixedNow(), "Tripp").journey;
    // The loop below reads both lists with one index, so they must be equally long.
    ASSERT_EQ(journey.letters.size(), original.letters.size());
    // With daily letters alone, the place among all letters and the place among daily ones would
    // be the same number, and the test could not tell them apart.
    ASSERT_TRUE(std::ranges::any_of(journey.letters, [](const Letter& each) {
        return each.kind != Letter::Kind::daily;
    })) << "the turn must be shown to count letters of other kinds";
    for (std::size_t i = 0; i < journey.letters.size(); ++i) {
        const Letter& letter = journey.letters[i];
        if (letter.kind != Letter::Kind::daily) {
            EXPECT_EQ(letter, original.letters[i]) << i;
            continue;
        }
        // The turn is the index in the whole list: a daily letter at index 7 takes route city 1,
        // since 7 % 6 is 1, however many letters of other kinds stand before it.
        const std::string city(passportRoute[i % 6]);
        EXPECT_EQ(letter.cityId, city) << i;
        EXPECT_EQ(letter.arrivals, std::vector<std::string>{city}) << i;
    }
    EXPECT_EQ(journey.route, std::vector<std::string>(passportRoute.begin(), passportRoute.end()));
    EXPECT_FALSE(journey.stamps.empty());
}

TEST(TripFixtures, TheContinentRouteHoldsTheFirstActiveCityOfEachContinentInOrderThreeTimes) {
    const CityCatalog& catalog = shippedCatalog();
    const std::vector<std::string> route = continentRoute(catalog);
    // A set keeps the names sorted and free of duplicates, and that sorted order is the order the
    // route must follow.
    std::set<std::string> continents;
    for (const City& city : catalog.active())
        continents.insert(city.continent);
    ASSERT_EQ(route.size(), continents.size() * 3);
    auto continent = continents.begin();
    // The route comes in blocks of three equal cities, so the index moves by three while the
    // continent moves by one: entries 0 to 2 belong to the first continent, 3 to 5 to the second.
    for (std::size_t i = 0; i < route.size(); i += 3, ++continent) {
        EXPECT_EQ(route[i], route[i + 1]);
        EXPECT_EQ(route[i], route[i + 2]);
        const City city = catalog.city(route[i]);
        EXPECT_EQ(city.continent, *continent);
        // Walks the active cities up to the chosen one. An earlier city of the same continent
        // would mean that the route did not take the first.
        for (const City& earlier : catalog.active()) {
            if (earlier.id == city.id)
                break;
            EXPECT_NE(earlier.continent, *continent) << earlier.id << " comes first";
        }
    }
}

TEST(TripFixtures, TheUnreadEditCountsEveryLetterAndTheReadEditNone) {
    JourneyState journey =
        journeyPhaseExample(JourneyState::Phase::outbound, shippedCatalog(), fixedNow(), "Tripp").journey;
    ASSERT_GT(journey.letters.size(), 1u);
    // Read first, then unread: the count must go down to none and come back to the full number on
    // the same journey.
    markEveryLetter(journey, true, fixedNow());
    EXPECT_EQ(Mailbox::unreadCount(journey, fixedNow()), 0);
    // Letters that were read turn unread again: the table of letters must see it.
    markEveryLetter(journey, false, fixedNow());
    EXPECT_EQ(Mailbox::unreadCount(journey, fixedNow()), static_cast<std::int64_t>(journey.letters.size()));
    for (const Letter& letter : journey.letters)
        EXPECT_EQ(letter.deliverAt, fixedNow());
}

TEST(TripFixtures, TheLegLeavesExactlyTheKilometresAskedForAtThePhasesRate) {
    for (const JourneyState::Phase phase : {JourneyState::Phase::outbound, JourneyState::Phase::returning}) {
        JourneyState journey = journeyPhaseExample(phase, shippedCatalog(), fixedNow(), "Tripp").journey;
        // The second distance is set on the leg the first call already changed, so the edit must
        // not depend on an untouched journey. One even and one odd number are tried.
        for (const std::int64_t km : {50, 51}) {
            leaveKilometres(journey, km);
            EXPECT_DOUBLE_EQ(journey.remainingKm(), static_cast<double>(km));
        }
    }
}

TEST(TripFixtures, TheWayHomeFromSeattleCostsTheHomewardRateWithoutAFloorAndIsTwoFifthsDone) {
    const CityCatalog& catalog = shippedCatalog();
    const JourneyState world = journeyWorldExample(catalog, fixedNow(), "Tripp").journey;
    const JourneyState home = homewardFromSeattle(world, catalog);
    const Coordinate seattle = catalog.city("seattle").coordinate();
    EXPECT_EQ(home.phase, JourneyState::Phase::returning);
    // The way home costs 100,000 a kilometre, rounded down, and has no lower limit: 8,000.5 km
    // would cost 800,050,000.
    EXPECT_EQ(home.legCost,
              static_cast<std::int64_t>(std::floor(world.homeCoordinate.distanceKm(seattle) * 100'000)));
    // Multiplied before dividing, because these are whole numbers: a cost of 7 gives 14 / 5 = 2,
    // while 2 / 5 taken first would give 0.
    EXPECT_EQ(home.legFuel, home.legCost * 2 / 5);
    EXPECT_EQ(home.legFrom(), seattle);
    EXPECT_EQ(home.legTo(), world.homeCoordinate);
    EXPECT_EQ(home.targetCityId, world.homeCityId);
    EXPECT_EQ(home.currentCityId, "seattle");
    EXPECT_EQ(home.route.back(), "seattle");
    // Seattle is added once at the end, and the cities already on the route stay.
    EXPECT_EQ(home.route.size(), world.route.size() + 1);
}

TEST(TripFixtures, TheReachableDestinationIsPricedFromHomeWithAFloor) {
    const CityCatalog& catalog = shippedCatalog();
    JourneyState journey =
        journeyPhaseExample(JourneyState::Phase::pending, catalog, fixedNow(), "Tripp").journey;
    headForHangzhou(journey, catalog);
    // Measured from the home city and not from wherever the example journey stands.
    const double km =
        catalog.city("hangzhou").coordinate().distanceKm(catalog.city(journey.homeCityId).coordinate());
    EXPECT_EQ(journey.targetCityId, "hangzhou");
    // A million a kilometre, rounded down, but never under a million: 150.25 km costs 150,250,000,
    // while 0.4 km would come to 400,000 and is raised to 1,000,000.
    EXPECT_EQ(journey.legCost,
              std::max<std::int64_t>(1'000'000, static_cast<std::int64_t>(std::floor(km * 1'000'000))));
    // From Hangzhou itself the leg still costs a kilometre's worth.
    journey.homeCityId = "hangzhou";
    // The edit must read the home city again on this second call; the distance is now zero and
    // only the lower limit is left.
    headForHangzhou(journey, catalog);
    EXPECT_EQ(journey.legCost, 1'000'000);
}

TEST(TripFixtures, TheRoadRecapIsTheDailyLetterOfACatDayAndNamesItsFile) {
    const Calendar calendar = Calendar::current();
    struct Case {
        std::int64_t idleDays;
        bool shortNote;
        const char* name;
        std::int64_t daysBack;
    };
    // The start day lies one day further back than the idle days: 0 gives 1, 1 gives 2 and 2 gives
    // 3. Idle days add "-dated" to the name, except for a short note, which keeps its one name
    // even with two idle days.
    for (const Case& row :
         {Case{0, false, "letter-road-recap", 1}, Case{1, false, "letter-road-recap-dated", 2},
          Case{0, true, "letter-short-note", 1}, Case{2, true, "letter-short-note", 3}}) {
        const std::optional<RoadRecap> recap =
            roadRecap(shippedCatalog(), fixedNow(), "Tripp", row.idleDays, row.shortNote);
        ASSERT_TRUE(recap) << row.name;
        // Counted in calendar days from the start of today, not in steps of 86,400 seconds, so a
        // day of 23 or 25 hours does not shift the date.
        const std::string day =
            DayKey::string(*calendar.addingDays(-row.daysBack, calendar.startOfDay(fixedNow())), calendar);
        EXPECT_EQ(recap->name, row.name);
        EXPECT_EQ(recap->journey.startDate, day) << row.name;
        EXPECT_TRUE(RoadPerformances::isCatDay(recap->journey.seed, day)) << row.name;
        // The seed must be the smallest that makes this day a cat day: for a seed of 3, the seeds
        // 0, 1 and 2 must all fail. This keeps the choice the same on every run.
        for (std::uint32_t smaller = 0; smaller < recap->journey.seed; ++smaller)
            EXPECT_FALSE(RoadPerformances::isCatDay(smaller, day)) << row.name;
        EXPECT_EQ(recap->letter.kind, Letter::Kind::daily) << row.name;
        EXPECT_EQ(recap->letter.deliverAt, fixedNow()) << row.name;
        // A whole leg's tokens bring the pet to Hangzhou; the short note's million leave it on the road.
        if (!row.shortNote)
            EXPECT_EQ(recap->letter.cityId, "hangzhou") << row.name;
        else
            EXPECT_NE(recap->journey.route.empty() ? "" : recap->journey.route.front(), "hangzhou")
                << row.name;
        // Only the plain recap stays as the engine wrote it, without the daily mail's texts.
        EXPECT_EQ(recap->letter.storyId.has_value(), row.idleDays > 0 || row.shortNote) << row.name;
    }
}

}  // namespace
}  // namespace roam::app
