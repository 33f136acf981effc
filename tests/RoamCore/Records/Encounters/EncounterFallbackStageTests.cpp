/*
 * Checks the drawn scenes that stand in for an encounter's picture, by reading single pixels out
 * of the returned rows of characters. A scene depends on the id, an optional city, the dark flag
 * and an optional route. The id's hash chooses the sky and the sun's column, the city's tags
 * choose the water, and its continent the landmark; a route replaces the city scene with a deck or
 * a railway. Size and allowed characters are the same for all of them.
 */
#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
namespace {

namespace Stage = EncounterFallbackStage;
using Rows = std::vector<std::string>;

City city(std::string id, std::string continent, std::vector<std::string> tags) {
    // Only the fields that steer the drawing are filled in; the others keep their defaults.
    City c;
    c.id = std::move(id);
    c.continent = std::move(continent);
    c.tags = std::move(tags);
    return c;
}

char pixel(const Rows& rows, int x, int y) {
    // x is the column and y the row, counted from the top left. at() throws outside the scene, so
    // a scene that is too small fails the test instead of reading past its end.
    return rows.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x));
}

Rows cityScene(const City& c, bool dark = false) {
    return Stage::rows(c, dark);
}

TEST(EncounterFallbackStage, EveryScenePassesTheRowRule) {
    // One city per kind of ground: island, coast, river, and no water tag at all.
    const std::array cities{city("kyoto", "asia", {"island"}), city("lisbon", "europe", {"coast"}),
                            city("prague", "europe", {"river"}), city("cusco", "south-america", {})};
    for (const City& c : cities)
        for (bool dark : {false, true})
            for (const std::optional<TransitTerrain> route :
                 {std::optional<TransitTerrain>{}, std::optional{TransitTerrain::sea},
                  std::optional{TransitTerrain::land}}) {
                const Rows rows = Stage::rows(c.id, c, dark, route);
                // A scene is 68 rows of 120 characters, and the characters "o" and "." must not
                // appear in it.
                ASSERT_EQ(rows.size(), 68u);
                for (const std::string& row : rows) {
                    EXPECT_EQ(row.size(), 120u);
                    EXPECT_EQ(row.find_first_of("o."), std::string::npos);
                }
                EXPECT_TRUE(EncounterSceneSnapshot::isValid("spot", {{"en", "A"}, {"zh-Hans", "甲"}},
                                                            {{{"en", "B"}, {"zh-Hans", "乙"}}}, rows))
                    << c.id;
                EXPECT_EQ(rows, Stage::rows(c.id, c, dark, route)) << "the same inputs draw the same scene";
            }
    const City lisbon = cities[1];
    // The short overload is the full call with the city's own id and no route.
    EXPECT_EQ(Stage::rows(lisbon, false), Stage::rows("lisbon", lisbon, false, std::nullopt));
}

TEST(EncounterFallbackStage, TagsChooseTheWaterAndContinentTheLandmark) {
    const Rows island = cityScene(city("naha", "asia", {"island"}));
    EXPECT_EQ(pixel(island, 40, 35), 'k') << "the shore line";
    EXPECT_EQ(pixel(island, 40, 44), 'c') << "island water is light";
    EXPECT_EQ(pixel(island, 58, 36), 'k') << "the boat's mast";
    // Landmarks are placed by their foot: the spire is 19 rows above row 38, at row 19.
    EXPECT_EQ(pixel(island, 20, 38 - 19), 'k') << "the pagoda's spire tops a coastal landmark at row 38";
    // The tower's light would be at row 38 - 23 = 15. Both scenes use the id "naha" and so have
    // the same sky, which makes the pixel comparable.
    EXPECT_EQ(pixel(island, 96, 38 - 23), pixel(cityScene(city("naha", "asia", {})), 96, 15))
        << "no clock tower light over Asia";

    const Rows coast = cityScene(city("lisbon", "europe", {"coast"}));
    EXPECT_EQ(pixel(coast, 40, 44), 'b');
    EXPECT_EQ(pixel(coast, 58, 36), 'k');
    EXPECT_EQ(pixel(coast, 96, 38 - 23), 'y') << "the clock tower's light";

    const Rows river = cityScene(city("prague", "europe", {"river"}));
    EXPECT_EQ(pixel(river, 58, 36), 'b') << "a bridge instead of the boat";
    EXPECT_EQ(pixel(river, 24, 40), 'h') << "the bridge deck";
    EXPECT_EQ(pixel(river, 40, 44), 'b') << "under an arch";
    EXPECT_EQ(pixel(river, 40, 38), 'k');
    EXPECT_EQ(pixel(river, 40, 39), 'f');

    const Rows inland = cityScene(city("cusco", "south-america", {}));
    // The same tower moves down with its foot: 48 - 23 = 25 instead of 15.
    EXPECT_EQ(pixel(inland, 96, 48 - 23), 'y') << "an inland tower stands on row 48";
    EXPECT_EQ(pixel(inland, 40, 44), 'e') << "a mountain's flank, no water";
    EXPECT_EQ(pixel(inland, 12, 44), 'd') << "the tree's trunk";
    EXPECT_EQ(pixel(inland, 108, 40), 'k') << "the lamp post";
}

TEST(EncounterFallbackStage, ACityOfAnotherIdIsIgnored) {
    const City kyoto = city("kyoto", "asia", {"island"});
    // The id "nara" does not match the city "kyoto", so its tag and continent have no effect and
    // the scene is the one drawn without a city.
    const Rows drawn = Stage::rows("nara", kyoto, false, std::nullopt);
    EXPECT_EQ(drawn, Stage::rows("nara", std::nullopt, false, std::nullopt));
    EXPECT_EQ(pixel(drawn, 96, 25), 'y') << "the inland clock tower";
}

TEST(EncounterFallbackStage, TheHashPicksSkyAndSun) {
    int dusk = 0;
    int day = 0;
    for (const char* id : {"kyoto", "lisbon", "prague", "cusco", "lima", "oslo", "rome", "fez", "hue"}) {
        const std::uint32_t h = fnv1a32(id);
        const Rows rows = Stage::rows(id, std::nullopt, false, std::nullopt);
        const bool isDusk = h % 3 == 0;
        (isDusk ? dusk : day) += 1;
        EXPECT_EQ(pixel(rows, 0, 0), isDusk ? 'g' : 's') << id;
        EXPECT_EQ(pixel(rows, 0, 40), 'w') << id;
        // The remainder is 0 to 79, so the sun's column stays between 20 and 99 and away from both
        // edges.
        const int sun = 20 + static_cast<int>(h % 80);
        EXPECT_GE(sun, 20);
        EXPECT_LE(sun, 99);
        EXPECT_EQ(pixel(rows, sun, 14), 'y') << id;
        EXPECT_EQ(pixel(rows, 20, 10), 'w') << "a light cloud";

        const Rows night = Stage::rows(id, std::nullopt, true, std::nullopt);
        // The dark flag wins over the hash: dusk and day ids have the same night sky.
        EXPECT_EQ(pixel(night, 0, 0), 'k');
        EXPECT_EQ(pixel(night, 20, 10), 'g') << "a grey cloud at night";
        EXPECT_EQ(pixel(night, 40, 20), 'b');
    }
    // The nine ids must reach both branches, or one of the two sky colours would go unchecked.
    EXPECT_GT(dusk, 0);
    EXPECT_GT(day, 0);
}

TEST(EncounterFallbackStage, DeckAndRailwayScenesIgnoreTheCityAndClipAtTheEdges) {
    const City kyoto = city("kyoto", "asia", {"island"});
    const Rows deck = Stage::rows("sea", kyoto, false, TransitTerrain::sea);
    EXPECT_EQ(deck, Stage::rows("sea", std::nullopt, false, TransitTerrain::sea));
    EXPECT_EQ(pixel(deck, 50, 29), 'c');
    EXPECT_EQ(pixel(deck, 105, 43), 'b') << "the life ring's hole";
    EXPECT_EQ(pixel(deck, 105, 37), 'r') << "the life ring over the rail";
    EXPECT_EQ(pixel(deck, 0, 67), 'd') << "the bottom plank";

    const Rows rail = Stage::rows("land", kyoto, false, TransitTerrain::land);
    EXPECT_EQ(rail, Stage::rows("land", std::nullopt, false, TransitTerrain::air)) << "air draws the railway";
    // The sleeper starts in column 119, the last one, so the rest of its width is cut off at the
    // edge.
    EXPECT_EQ(pixel(rail, 119, 46), 'd') << "the last sleeper keeps its first column";
    EXPECT_NE(pixel(rail, 118, 46), 'd');
    EXPECT_EQ(pixel(rail, 50, 47), 'h');
    EXPECT_EQ(pixel(rail, 50, 48), 'k');
    // The arms cross at (105, 35): columns 101 and 109 are four to either side, and row 31 is four
    // above.
    EXPECT_EQ(pixel(rail, 101, 31), 'w') << "the crossing sign";
    EXPECT_EQ(pixel(rail, 109, 31), 'w');
    EXPECT_EQ(pixel(rail, 105, 35), 'w');
    // At column 50 the same row shows the rail's "h", so the post must be drawn after the rail.
    EXPECT_EQ(pixel(rail, 105, 47), 'n') << "the sign's post stands in front of the rail";
}

}  // namespace
}  // namespace roam
