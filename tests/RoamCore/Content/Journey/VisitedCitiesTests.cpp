/*
 * Checks that a VisitedCities cache, which holds its answer from one call to the next, gives the
 * same cities as a lookup that starts from nothing. The tests ask one cache about a series of
 * routes, move it between objects, compare journeys that hold one and let it take part in the
 * destination draws of a simulated journey. Expected values come from literals, from a throwaway
 * cache or from a plain walk with canonicalCityId. The order of calls is part of the tests,
 * because what one route leaves in the cache is what the next one has to cope with.
 */
#include "RoamCore/Content/Journey/VisitedCities.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Content/World/CanonicalCityId.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using Ids = std::set<std::string>;

// Ordered copies compare directly with the Ids literals, and a failed expectation prints both
// sides in the same order.
Ids sorted(const std::unordered_set<std::string>& ids) {
    return Ids(ids.begin(), ids.end());
}

// What a fresh lookup of the whole route gives.
Ids lookedUpAfresh(const std::vector<std::string>& route, const CityCatalog& catalog) {
    // A new object on each call cannot carry anything over from an earlier route. The ids are
    // copied out by sorted before it is destroyed.
    VisitedCities fresh;
    return sorted(fresh.of(route, catalog));
}

TEST(VisitedCities, OneCacheAskedOverAChangingRouteAgreesWithAFreshLookupEachTime) {
    const CityCatalog catalog = test::makeCatalog(
        {test::onEquator("home", 0), test::onEquator("alpha", 100), test::onEquator("bravo", 200)});
    struct Case {
        const char* what;
        std::vector<std::string> route;
        Ids visited;
    };
    // Asked in this order of the same cache: each route follows the one before it.
    const std::array cases{
        Case{"empty", {}, {}},
        Case{"first arrival", {"alpha"}, {"alpha"}},
        Case{"spellings in any case are the catalog's ids", {"alpha", "BRAVO", "Alpha"}, {"alpha", "bravo"}},
        Case{"an id the catalog does not hold stays as it is",
             {"alpha", "BRAVO", "Alpha", "Nowhere"},
             {"alpha", "bravo", "Nowhere"}},
        Case{"cut back, as a failed step leaves it", {"alpha", "BRAVO"}, {"alpha", "bravo"}},
        Case{"grown again elsewhere", {"alpha", "BRAVO", "home"}, {"alpha", "bravo", "home"}},
        Case{"another route of the same length", {"home", "home", "home"}, {"home"}},
        Case{"the same start, another latest entry", {"home", "home", "alpha"}, {"home", "alpha"}},
        Case{"a route that was read back anew", {"bravo"}, {"bravo"}},
    };
    // Declared outside the loop on purpose: one object per case would turn every case into a fresh
    // lookup.
    VisitedCities cache;
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(cache.of(c.route, catalog)), c.visited) << c.what;
        EXPECT_EQ(lookedUpAfresh(c.route, catalog), c.visited) << c.what;
        // And how often the route reached each, as a walk over it counts.
        std::map<std::string, std::int64_t> walked;
        // For the route alpha, BRAVO, Alpha this counts alpha twice and bravo once, since both
        // spellings of alpha lead to one id.
        for (const std::string& entry : c.route)
            ++walked[canonicalCityId(catalog, entry)];
        const auto& visits = cache.visits(c.route, catalog);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((std::map<std::string, std::int64_t>(visits.begin(), visits.end())), walked) << c.what;
    }

    // Another catalog knows "bravo" no more; the cache looks the route up again in it.
    const CityCatalog smaller =
        test::makeCatalog({test::onEquator("home", 0), test::onEquator("alpha", 100)});
    // The route stays the same for both calls, so a cache that compared only routes would wrongly
    // answer "bravo" for the smaller catalog.
    const std::vector<std::string> route{"alpha", "BRAVO"};
    EXPECT_EQ(sorted(cache.of(route, catalog)), (Ids{"alpha", "bravo"}));
    EXPECT_EQ(sorted(cache.of(route, smaller)), (Ids{"alpha", "BRAVO"}));
}

TEST(VisitedCities, AMovedCacheTakesItsCitiesAlongAndTheOldOneStartsAgain) {
    const CityCatalog catalog =
        test::makeCatalog({test::onEquator("home", 0), test::onEquator("alpha", 100)});
    const std::vector<std::string> route{"alpha", "home"};
    VisitedCities cache;
    // Fills the cache, so that the move below has something to carry.
    cache.of(route, catalog);
    VisitedCities moved = std::move(cache);
    EXPECT_EQ(sorted(moved.of(route, catalog)), (Ids{"alpha", "home"}));
    // The same route is asked again: had the old object kept the route but lost its ids, it would
    // answer with an empty set here.
    EXPECT_EQ(sorted(cache.of(route, catalog)), (Ids{"alpha", "home"}));  // NOLINT(bugprone-use-after-move)
    VisitedCities assigned;
    assigned = std::move(moved);
    // Asked about a different route, the emptied object must name home alone, with no alpha left
    // from before the move.
    EXPECT_EQ(sorted(moved.of({"home"}, catalog)), (Ids{"home"}));  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(sorted(assigned.of(route, catalog)), (Ids{"alpha", "home"}));
}

TEST(VisitedCities, JourneysThatOnlyLookedUpDifferentlyAreEqual) {
    const CityCatalog catalog =
        test::makeCatalog({test::onEquator("home", 0), test::onEquator("alpha", 100)});
    JourneyState asked;
    asked.route = {"alpha"};
    JourneyState untouched = asked;
    // Only one of the two journeys has a filled cache now. The cache follows from the route, so it
    // must not count when journeys are compared.
    asked.visitedCities.of(asked.route, catalog);
    EXPECT_EQ(asked, untouched);
}

// Loaded on the first call and kept until the program ends, so the simulation, the cache and the
// draws all work on one catalog object.
const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

// Two years of the simulated journey: after every day, the next draw with the journey's own cache
// names the city a draw that looks the whole route up again names, under every wish and band.
TEST(VisitedCities, TheJourneysCacheDrawsWhatAFreshLookupDrawsOverASimulatedHistory) {
    fixtures::SimulationOptions options;
    options.days = 2 * 365;
    fixtures::JourneySimulation simulation(bundledCatalog(), options);
    WishTarget wish;
    wish.countryCodes = {"JP"};
    const std::array<std::pair<WishTarget, double>, 3> draws{
        std::pair{WishTarget{}, 0.0}, std::pair{WishTarget{}, 900.0}, std::pair{wish, 300.0}};
    const std::set<std::string> none;
    std::size_t compared = 0;
    simulation.run([&](fixtures::JourneySimulation& running, const std::string& day) {
        // A reference, so the journey's cache keeps its state from day to day instead of starting
        // again in a copy.
        JourneyState& journey = running.journey();
        // A failure here leaves only this callback, not the test; that day's draws are then
        // skipped and the count at the end falls short.
        ASSERT_EQ(sorted(journey.visitedCities.of(journey.route, bundledCatalog())),
                  lookedUpAfresh(journey.route, bundledCatalog()))
            << day;
        for (const auto& [target, medianKm] : draws) {
            // No visited cache is set yet, so the first pick works without one. The second differs
            // in that pointer alone, with the same seed and trip count, so a different city can
            // only come from the cache.
            DestinationPicker::PickInput input{.from = journey.homeCoordinate,
                                               .currentCityId = journey.homeCityId,
                                               .route = journey.route,
                                               .stampedCountries = none,
                                               .medianKm = medianKm,
                                               .wishTarget = target,
                                               .revisitCities = none,
                                               .catalog = bundledCatalog(),
                                               .seed = journey.seed,
                                               .tripCount = journey.tripCount};
            const std::string fresh = DestinationPicker::pick(input);
            input.visited = &journey.visitedCities;
            EXPECT_EQ(DestinationPicker::pick(input), fresh) << day << " at " << medianKm << " km";
            ++compared;
        }
    });
    // A journey that hardly moved would make the comparisons above say little.
    EXPECT_GT(simulation.journey().route.size(), 20U) << "the journey travelled";
    // Three draws on each of 730 days make 2190; the check also fails if the callback was never
    // called.
    EXPECT_EQ(compared, 3U * 730U);
}

}  // namespace
}  // namespace roam
