/*
 * Checks that a journey's route is folded into one entry per city with its number of arrivals,
 * ordered by most recent arrival, and that a count of three makes an entry regular.
 */
#include "RoamCore/Rules/World/CityStays.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

TEST(CityStays, CountsArrivalsAndPutsTheLatestCityFirst) {
    const CityCatalog catalog = test::makeCatalog(
        {test::onEquator("tokyo", 0), test::onEquator("paris", 100), test::onEquator("lima", 200)});
    using Stays = std::vector<CityStays>;
    struct Case {
        std::vector<std::string> route;
        Stays expected;
    };
    // The lima case separates the order from the counts: lima leads with 1 arrival over tokyo's 3
    // because it was reached last.
    const std::array cases{
        Case{{}, {}},
        Case{{"tokyo", "paris", "tokyo"}, {{"tokyo", 2}, {"paris", 1}}},
        Case{{"paris", "tokyo", "paris"}, {{"paris", 2}, {"tokyo", 1}}},
        // Case does not split a catalog city ...
        Case{{"Tokyo", "TOKYO", "tokyo", "lima"}, {{"lima", 1}, {"tokyo", 3}}},
        // ... but two unknown spellings stay two places, kept as written.
        Case{{"Atlantis", "atlantis", "Atlantis"}, {{"Atlantis", 2}, {"atlantis", 1}}},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.route = c.route;
        EXPECT_EQ(CityStays::all(journey, catalog), c.expected);
    }
}

TEST(CityStays, ThreeStaysMakeARegularStop) {
    // Counts 2 and 3 pin the threshold from both sides. The extra parentheses keep the macro from
    // splitting its argument at the comma inside the braces.
    EXPECT_FALSE((CityStays{"tokyo", 2}.isRegular()));
    EXPECT_TRUE((CityStays{"tokyo", 3}.isRegular()));
    EXPECT_TRUE((CityStays{"tokyo", 7}.isRegular()));
}

}  // namespace
}  // namespace roam
