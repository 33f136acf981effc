/*
 * Checks how a point on a journey gets the name of a region. Over sea the name comes from a table
 * of boxes, and over land or in the air from the country of the nearest city. The first tests use
 * made-up points and a tiny catalog to pin ties, gaps and box edges. The last one runs the whole
 * path on shipped data: two cities make a leg, a fraction of it gives a point, the point gives a
 * terrain, and both give the name.
 */
#include "RoamCore/Content/Encounters/TransitRegions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Rules/Encounters/TransitPassages.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Turns an absent name into "(none)", so a lookup that finds nothing fails as a readable text
// mismatch and not on an empty optional.
std::string english(const std::optional<LocalizedText>& names) {
    return names ? names->at("en") : "(none)";
}

TEST(TransitRegions, TheSmallestBoxNamesTheSea) {
    // No cities are needed here, as sea names depend on the boxes alone.
    const CityCatalog none = test::makeCatalog({});
    struct Case {
        double lat;
        double lon;
        const char* expected;
    };
    // Each case is latitude, then longitude. The terrain passed in decides, not the map: (0, -70)
    // lies in South America but is still given an ocean. The two Bering Sea points sit on opposite
    // sides of the 180° meridian, where a plain west-to-east comparison would miss one of them.
    const std::array cases{
        Case{33, 125, "the Yellow Sea"},    // also in the East China Sea box
        Case{35, 128, "the Sea of Japan"},  // the East China Sea ends at 34
        Case{55, -170, "the Bering Sea"},   // a box across the 180° meridian
        Case{55, 170, "the Bering Sea"},
        Case{0, -70, "the South Atlantic Ocean"},  // the edge of four ocean boxes
        Case{-75, 10, "the Southern Ocean"},
        Case{89, 0, "the Arctic Ocean"},
        Case{10, 88, "the Bay of Bengal"},
        Case{-20, 60, "the Indian Ocean"},
        Case{-20, 160, "the Coral Sea"},
        Case{40, -160, "the North Pacific Ocean"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(english(TransitRegions::names({c.lat, c.lon}, TransitTerrain::sea, none)), c.expected)
            << c.lat << ", " << c.lon;
    // Pins the size of the table and both of its ends, so adding or dropping a sea means updating
    // these lines too.
    EXPECT_EQ(TransitRegions::seas().size(), 29u);
    EXPECT_EQ(TransitRegions::seas().front().names.at("en"), "the Yellow Sea");
    EXPECT_EQ(TransitRegions::seas().back().names.at("en"), "the North Pacific Ocean");
}

// The cities cover three situations: two plain nearest-city answers, a pair of twins at the same
// distance from (10, 0), and a city whose country code QQ has no entry in the names below.
CityCatalog countryCatalog() {
    CityContent content;
    test::PlaceSketch amsterdam{.id = "amsterdam", .lat = 52.37, .lon = 4.89, .countryCode = "NL"};
    test::PlaceSketch lyon{.id = "lyon", .lat = 45.76, .lon = 4.83, .countryCode = "FR"};
    test::PlaceSketch twinA{.id = "twin-a", .lat = 10, .lon = -1, .countryCode = "FR"};
    test::PlaceSketch twinB{.id = "twin-b", .lat = 10, .lon = 1, .countryCode = "NL"};
    test::PlaceSketch nowhere{.id = "nowhere", .lat = -40, .lon = -100, .countryCode = "QQ"};
    // The order matters twice: "twin-a" must come before "twin-b" for the tie, and "nowhere" must
    // be last because the next line retires whichever city is at the back.
    for (const auto& sketch : {amsterdam, lyon, twinA, twinB, nowhere})
        content.cities.push_back(test::makeCity(sketch));
    content.cities.back().status = "retired";
    CityCatalog::Modules modules;
    // The English names are stored without an article, and the test expects "the Netherlands", so
    // the article is added during the lookup.
    modules.countries = {{"NL", {{"en", "Netherlands"}, {"zh-Hans", "荷兰"}}},
                         {"FR", {{"en", "France"}, {"zh-Hans", "法国"}}}};
    return CityCatalog::build(std::move(content), std::move(modules));
}

TEST(TransitRegions, OverLandTheNearestCityGivesTheCountry) {
    const CityCatalog catalog = countryCatalog();
    const auto netherlands = TransitRegions::names({52, 5}, TransitTerrain::land, catalog);
    ASSERT_TRUE(netherlands);
    EXPECT_EQ(netherlands->at("en"), "the Netherlands");
    EXPECT_EQ(netherlands->at("zh-Hans"), "荷兰");
    // Air is answered like land, by the nearest city: Lyon is about a quarter of a degree away.
    EXPECT_EQ(english(TransitRegions::names({46, 5}, TransitTerrain::air, catalog)), "France");
    // Equally far from "twin-a" (France) and "twin-b" (the Netherlands): the earlier in catalog order.
    EXPECT_EQ(english(TransitRegions::names({10, 0}, TransitTerrain::land, catalog)), "France");
    // The point is exactly on "nowhere". The lookup ends with that nearest city and does not go on
    // to the next one whose country has names.
    EXPECT_FALSE(TransitRegions::names({-40, -100}, TransitTerrain::land, catalog))
        << "a retired city counts, but a country without names gives nothing";
    // With no cities at all there is no nearest one, and the result is empty, not an error.
    EXPECT_FALSE(TransitRegions::names({0, 0}, TransitTerrain::land, test::makeCatalog({})));
}

// Real routes with the shipped world (cities by their ids: Dalian q74881, Yantai q210493, Helsinki
// q1757, Tallinn q1770, Gibraltar q1410, Tangier q126148, Busan q16520, Moscow q649, Beijing q956,
// Los Angeles q65): the terrain the passage takes at a point of the leg, and the
// name the card would carry.
TEST(TransitRegions, RealRoutesNameTheirSeasAndCountries) {
    // Uses the shipped cities and country names, so a change to that content can change the
    // expected regions below.
    const CityCatalog catalog = CityCatalog::load(test::shippedContent());
    struct Case {
        const char* route;
        const char* from;
        const char* to;
        JourneySegment::Mode mode;
        double fraction;
        TransitTerrain terrain;
        const char* region;
    };
    using Mode = JourneySegment::Mode;
    // The fractions place one leg in several regions: the train is in Russia at 0.5, Mongolia at
    // 0.75 and China at 0.97, and the flight is still over land at 0.01 but over sea at 0.5. The
    // midpoint from Busan to Fukuoka is near latitude 34.4, just north of the East China Sea box
    // that ends at 34, hence the Sea of Japan.
    const std::array cases{
        Case{"ferry across the Bohai Strait", "q74881", "q210493", Mode::ferry, 0.5, TransitTerrain::sea,
             "the Yellow Sea"},
        Case{"ferry across the Gulf of Finland", "q1757", "q1770", Mode::ferry, 0.5, TransitTerrain::sea,
             "the Baltic Sea"},
        Case{"ferry across the Strait of Gibraltar", "q1410", "q126148", Mode::ferry, 0.5,
             TransitTerrain::sea, "the Mediterranean Sea"},
        Case{"ferry across the Korea Strait", "q16520", "fukuoka", Mode::ferry, 0.5, TransitTerrain::sea,
             "the Sea of Japan"},
        Case{"flight over the Pacific", "tokyo", "sanfrancisco", Mode::flight, 0.5, TransitTerrain::sea,
             "the North Pacific Ocean"},
        Case{"flight over the Pacific, later", "tokyo", "sanfrancisco", Mode::flight, 0.75,
             TransitTerrain::sea, "the North Pacific Ocean"},
        Case{"flight, still over Japan", "tokyo", "sanfrancisco", Mode::flight, 0.01, TransitTerrain::land,
             "Japan"},
        Case{"train across Siberia", "q649", "q956", Mode::train, 0.5, TransitTerrain::land, "Russia"},
        Case{"train through Mongolia", "q649", "q956", Mode::train, 0.75, TransitTerrain::land, "Mongolia"},
        Case{"train into China", "q649", "q956", Mode::train, 0.97, TransitTerrain::land, "China"},
        Case{"walk along the coast", "sanfrancisco", "q65", Mode::walk, 0.5, TransitTerrain::land,
             "the United States"},
    };
    for (const Case& c : cases) {
        const std::optional<City> from = catalog.find(c.from);
        const std::optional<City> to = catalog.find(c.to);
        // Both cities are dereferenced below, so an id that the catalog does not know must stop
        // the test here, with the route in the message.
        ASSERT_TRUE(from && to) << c.route;
        JourneySegment segment;
        segment.from = from->coordinate();
        segment.to = to->coordinate();
        segment.mode = c.mode;
        JourneyState journey;
        // The journey has this one outbound leg, so index 0 is the only value that selects it for
        // the terrain check.
        journey.outboundSegments = std::vector<JourneySegment>{segment};
        journey.segmentIndex = 0;
        // The point must follow the great circle. Averaging the longitudes of Tokyo (about 140)
        // and San Francisco (about -122) would give about 9° east, on the wrong side of the world.
        const Coordinate point = segment.from.greatCirclePoint(segment.to, c.fraction);
        const TransitTerrain terrain = TransitPassages::terrain(journey, point);
        EXPECT_EQ(terrain, c.terrain) << c.route;
        // Looks the name up with the computed terrain, not the expected one, so the two steps are
        // tested as a chain and a wrong terrain can also show up as a wrong name.
        EXPECT_EQ(english(TransitRegions::names(point, terrain, catalog)), c.region) << c.route;
    }
}

}  // namespace
}  // namespace roam
