/*
 * Checks the rules behind the four letter interactions without opening a page: the porthole's
 * picture and wiping, the stamp's rubbing, the torn map's geometry and seed, and the choice of
 * scene for an interaction. Pictures are flat rows of cells, so most expectations are sets of
 * indices or counts of cells left. Wiping and rubbing share one pattern: a point, the cells that
 * can be cleared and the cells still covered go in, and the new covered set with a completion flag
 * comes out. Limits are tested in pairs, one value on each side.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"
#include "TallyRoam/Views/Letters/Actions/MishapDoodle.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionView.hpp"
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"
#include "TallyRoam/Views/Letters/Interactions/TornMap.hpp"
#include "TallyRoam/Views/Letters/Interactions/WetStamp.hpp"
#include "tests/TallyRoam/Views/Letters/Interactions/InteractionFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace interactionfixture;
using Scene = LetterInteraction::Scene;

// Turns a column and a row into an index into the porthole's pixels, which are stored row after
// row. The grid has 22 x 22 = 484 cells, so column 1 of row 10 is 10 * 22 + 1 = 221.
std::int64_t at(int column, int row) {
    return row * Porthole::side + column;
}

TEST(Porthole, HasTwoHundredAndFiftySixGlassCellsInsideAWoodenRim) {
    const AppTheme theme = shippedTheme(ThemeScheme::light);
    for (const Scene scene : {Scene::sea, Scene::nightSea, Scene::hills, Scene::fields}) {
        const PixelBuffer pixels = Porthole::view(scene, theme);
        ASSERT_EQ(pixels.pixels.size(), 484u);
        EXPECT_EQ(Porthole::glass(pixels).size(), 256u);
        EXPECT_FALSE(pixels.pixels[static_cast<std::size_t>(at(0, 0))]);  // outside the rim: clear
        // The grid's centre lies at (10.5, 10.5), so this cell is 9.5 across and 0.5 down from it,
        // just inside the rim's band.
        EXPECT_EQ(pixels.pixels[static_cast<std::size_t>(at(1, 10))],
                  LetterInteractionArt::color(theme, ThemeToken::roomWood));  // distance 9.51
    }
}

// Collects the paper-coloured cells in the night sky and compares them with five stars and a 3 x 3
// moon, 14 cells in all. Comparing whole sets catches a stray bright cell as well as a missing
// one.
TEST(Porthole, OnlyTheNightSeaHasStarsAndAMoon) {
    const AppTheme theme = shippedTheme(ThemeScheme::light);
    const ThemeColor paper = LetterInteractionArt::color(theme, ThemeToken::paper);
    const std::set<std::int64_t> stars{at(11, 3), at(5, 4), at(16, 7), at(10, 8), at(4, 9)};
    std::set<std::int64_t> moon;
    for (int row = 5; row <= 7; ++row)
        for (int column = 13; column <= 15; ++column)
            moon.insert(at(column, row));
    const PixelBuffer night = Porthole::view(Scene::nightSea, theme);
    std::set<std::int64_t> bright;
    // The scan covers rows 0 to 11, which is 12 * 22 = 264 cells. Anything bright from row 12 down
    // isn't part of this check.
    for (std::int64_t i = 0; i < at(0, 12); ++i)  // the sky
        if (night.pixels[static_cast<std::size_t>(i)] == paper)
            bright.insert(i);
    std::set<std::int64_t> expected = stars;
    expected.insert(moon.begin(), moon.end());
    EXPECT_EQ(bright, expected);
    for (const Scene scene : {Scene::sea, Scene::hills, Scene::fields}) {
        const PixelBuffer day = Porthole::view(scene, theme);
        // The other scenes are checked just at the night's bright cells, since they may use the
        // paper colour elsewhere.
        for (const std::int64_t cell : expected)
            EXPECT_NE(day.pixels[static_cast<std::size_t>(cell)], paper) << cell;
    }
}

// Reads one column downwards from row 9 and expects crops, land and furrow to repeat every three
// rows.
TEST(Porthole, FieldsRunInRowsOfCropsLandAndFurrowsFromTheHorizon) {
    const AppTheme theme = shippedTheme(ThemeScheme::dark);
    const ThemeColor land = LetterInteractionArt::color(theme, ThemeToken::mapLand);
    const ThemeColor crops =
        LetterInteractionArt::blend(LetterInteractionArt::color(theme, ThemeToken::roomLight), land, 0.3);
    // A furrow is the land colour taken a fifth of the way to black, so it follows the theme.
    const ThemeColor furrow = LetterInteractionArt::blend(land, 0x000000, 0.2);
    const PixelBuffer fields = Porthole::view(Scene::fields, theme);
    const std::array rows{crops, land, furrow, crops, land, furrow};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(fields.pixels[static_cast<std::size_t>(at(11, 9 + static_cast<int>(i)))], rows[i])
            << "row " << 9 + i;
}

TEST(Porthole, AWipeClearsAFiveByFiveSquareAndCompletesAtAQuarterLeft) {
    const std::vector<std::int64_t> glass =
        Porthole::glass(Porthole::view(Scene::sea, shippedTheme(ThemeScheme::light)));
    // A cell is 6 pixels wide, so 66 / 6 gives column and row 11. The square then spans 9 to 13
    // both ways, wholly on glass, and 256 - 25 = 231 cells stay fogged. Passing no fog means
    // nothing has been wiped yet.
    const Porthole::Wipe centre = Porthole::wipe({66, 66}, glass, std::nullopt);
    EXPECT_EQ(centre.fog.size(), 256u - 25u);
    EXPECT_FALSE(centre.complete);

    // Points from -6 to 6 (both excluded) fall in column 0; columns past the grid's side are skipped.
    EXPECT_EQ(Porthole::wipe({-5.9, 66}, glass, std::nullopt).fog,
              Porthole::wipe({0, 66}, glass, std::nullopt).fog);
    EXPECT_EQ(Porthole::wipe({-6, 66}, glass, std::nullopt).fog.size(),
              256u);  // column -1 reaches the rim only
    EXPECT_EQ(Porthole::wipe({1000, 1000}, glass, std::nullopt).fog.size(), 256u);

    // A quarter of 256 is 64, so 64 cells left completes and 65 doesn't. The point lies far
    // outside, which shows that completion depends on the cells left and not on whether this wipe
    // cleared any.
    for (const std::size_t left : {64u, 65u}) {
        const std::set<std::int64_t> fog(glass.begin(), glass.begin() + static_cast<std::ptrdiff_t>(left));
        const Porthole::Wipe outside = Porthole::wipe({1000, 66}, glass, fog);  // clears nothing
        EXPECT_EQ(outside.fog, fog);
        EXPECT_EQ(outside.complete, left == 64u) << left;
    }
}

TEST(Porthole, EachSceneHasItsOwnClearedHeading) {
    const L10n english(Language::en);
    struct Case {
        Scene scene;
        const char* key;
    };
    const std::array cases{Case{Scene::sea, "letter.interactionPortholeDone.sea"},
                           Case{Scene::nightSea, "letter.interactionPortholeDone.nightSea"},
                           Case{Scene::hills, "letter.interactionPortholeDone.hills"},
                           Case{Scene::fields, "letter.interactionPortholeDone.fields"}};
    std::set<std::string> headings;
    for (const Case& test : cases) {
        EXPECT_EQ(Porthole::doneHeading(test.scene, english), english(test.key));
        // The comparison above would also hold if the lookup gave back the key itself, so this
        // line makes sure a real text exists.
        EXPECT_NE(english(test.key), test.key) << "a text in the table";
        // A set drops duplicates, so four entries at the end prove that no two scenes share a
        // Chinese heading.
        headings.insert(Porthole::doneHeading(test.scene, L10n(Language::zhHans)));
    }
    EXPECT_EQ(headings.size(), 4u);
}

// Rubs a 10 x 10 icon in the middle, at both side edges and outside it. The cells are 8 pixels
// wide, so 44 / 8 falls in cell 5, and a rub there dries a 3 x 3 square and leaves 91.
TEST(WetStamp, ARubDriesAtMostNineCellsInsideTheGridAndCompletesAtAQuarterLeft) {
    std::vector<std::int64_t> covered(100);  // a 10 x 10 icon, every pixel present
    std::iota(covered.begin(), covered.end(), 0);
    const WetStamp::Rub middle = WetStamp::rub({44, 44}, 10, covered, std::nullopt);  // cell (5, 5)
    EXPECT_EQ(middle.wet.size(), 91u);
    // At the left edge only columns 0 and 1 dry, never the last column of the row above.
    const WetStamp::Rub edge = WetStamp::rub({0, 44}, 10, covered, std::nullopt);
    EXPECT_EQ(edge.wet.size(), 94u);
    // Index 49 is what column -1 of row 5 would become if the column weren't checked: 5 * 10 - 1.
    // It must stay wet.
    EXPECT_TRUE(edge.wet.contains(4 * 10 + 9));
    EXPECT_FALSE(edge.wet.contains(5 * 10 + 1));
    // 79 / 8 gives column 9, so column 10 is off the grid. Unchecked, it would turn into 5 * 10 +
    // 10 = 60, the first cell of row 6, which the last check here guards.
    const WetStamp::Rub right = WetStamp::rub({79, 44}, 10, covered, std::nullopt);  // column 9
    EXPECT_EQ(right.wet.size(), 94u);
    EXPECT_TRUE(right.wet.contains(6 * 10 + 0));

    // With 100 covered cells the limit is 25, and 26 is one too many. The point is outside the
    // icon, so the rub itself removes nothing.
    for (const std::int64_t left : {25, 26}) {
        const std::set<std::int64_t> wet(covered.begin(), covered.begin() + left);
        EXPECT_EQ(WetStamp::rub({1000, 1000}, 10, covered, wet).complete, left == 25) << left;
    }
    // An icon without a single opaque pixel is dry at the first touch.
    EXPECT_TRUE(WetStamp::rub({3, 3}, 10, {}, std::nullopt).complete);
}

// The resting gap is 36, and a drag is added to it: -28 leaves 8 and -28.5 leaves 7.5, which is
// close enough. A result below zero is held at 0, and passing true gives 0 whatever the drag.
TEST(TornMap, TheHalvesJoinOnlyWhenLetGoCloserThanEightPixels) {
    EXPECT_EQ(TornMap::offset(false, 0), 36);
    EXPECT_EQ(TornMap::offset(false, 20), 56);  // to the right: wider
    EXPECT_EQ(TornMap::offset(false, -50), 0);  // never past the left half
    EXPECT_EQ(TornMap::offset(true, 20), 0);
    EXPECT_FALSE(TornMap::joins(-28));  // exactly 8 apart slides back
    EXPECT_TRUE(TornMap::joins(-28.5));
    EXPECT_TRUE(TornMap::joins(-60));

    // The map is 150 pixels wide and needs the gap beside it: 3 * 150 + 36 = 486 and 2 * 150 + 36
    // = 336. The scale never drops below 1, even when the width is too small for the picture.
    EXPECT_EQ(TornMap::scaleFor(486), 3);
    EXPECT_EQ(TornMap::scaleFor(485), 2);
    EXPECT_EQ(TornMap::scaleFor(336), 2);
    EXPECT_EQ(TornMap::scaleFor(300), 1);
    EXPECT_EQ(TornMap::scaleFor(10), 1);
}

// The sum is taken in 32 bits. With no journey the id's low bits stand alone, giving 7; with the
// journey's seed, 0xFFFFFFFE + 7 passes 2^32 and wraps to 5.
TEST(TornMap, ItsSeedIsTheJourneysPlusTheLettersIdWrapping) {
    Letter letter;
    letter.id = (std::int64_t{5} << 32) + 7;  // only the low 32 bits count
    EXPECT_EQ(TornMap::seed(letter, nullptr), 7u);
    JourneyState journey = journeyFrom("shanghai");
    journey.seed = 0xFFFFFFFEU;
    EXPECT_EQ(TornMap::seed(letter, &journey), 5u);
}

TEST(TornMap, TearsTheSameDoodleMapTheLetterWouldShowOfItsMishap) {
    const CityCatalog& catalog = shippedCatalog();
    const AppTheme theme = shippedTheme(ThemeScheme::dark);
    JourneyState journey = journeyFrom("shanghai");
    Letter letter = journey.letters.front();
    letter.id = 41;
    letter.arrivals = {"kyoto"};
    letter.transitTargetId = "lisbon";
    // The same seed goes into both drawings, because the picture depends on it and the comparison
    // is pixel for pixel.
    const std::uint32_t seed = TornMap::seed(letter, &journey);
    const QImage torn = TornMap::doodle({.letter = letter,
                                         .letters = journey.letters,
                                         .homeCityId = journey.homeCityId,
                                         .seed = seed,
                                         .catalog = catalog,
                                         .theme = theme});
    const MishapDoodle mishap(letter, journey.letters, journey.homeCityId);
    ASSERT_EQ(mishap.stops().size(), 3u) << "home, the arrival and the city still ahead";
    // The torn map is a QImage and the mishap a pixel buffer, so the image is read back into a
    // buffer before the two are compared.
    EXPECT_EQ(LetterInteractionArt::pixels(torn), mishap.image(seed, catalog, mishapColours(theme)));
}

// An unset flag and a stored false both count as not done. A stamp needs a city the catalog has,
// because it takes its icon from the region, while a torn map is shown for an unknown city too.
// The choice keeps the requested city id in either case.
TEST(LetterInteractionView, PicksTheSceneByKindAndCountsOnlyAStoredTrueAsDone) {
    const CityCatalog& catalog = shippedCatalog();
    const L10n chinese(Language::zhHans);
    using Kind = LetterInteraction::Kind;
    struct Case {
        const char* name;
        LetterInteraction interaction;
        InteractionSceneKind kind;
        bool done;
    };
    const std::array cases{
        Case{"stamp", Enclosure{.kind = Kind::stamp, .cityId = "shanghai"}, InteractionSceneKind::wetStamp,
             false},
        Case{"stamp of a city the catalog lacks", Enclosure{.kind = Kind::stamp, .cityId = "atlantis"},
             InteractionSceneKind::none, false},
        Case{"torn map of a city the catalog lacks",
             Enclosure{.kind = Kind::tornMap, .cityId = "atlantis", .completed = false},
             InteractionSceneKind::tornMap, false},
        Case{"snapshots", Enclosure{.kind = Kind::snapshots, .cityId = "shanghai", .completed = true},
             InteractionSceneKind::snapshotChoice, true},
        Case{"porthole", Enclosure{.kind = Kind::porthole, .cityId = "shanghai"},
             InteractionSceneKind::porthole, false},
    };
    for (const Case& test : cases) {
        const InteractionSceneChoice choice = chooseInteractionScene(test.interaction, catalog, chinese);
        EXPECT_EQ(choice.kind, test.kind) << test.name;
        EXPECT_EQ(choice.done, test.done) << test.name;
        EXPECT_EQ(choice.city.id, test.interaction.cityId) << test.name;
    }
    // The checks from here on pick rows of the table by position, 0 for the stamp and 4 for the
    // porthole, so new rows belong at the end.
    const InteractionSceneChoice stamp = chooseInteractionScene(cases[0].interaction, catalog, chinese);
    EXPECT_EQ(stamp.icon, "region-asia");
    EXPECT_EQ(stamp.regionName, "亚洲");
    // No scene is stored in this interaction, and shanghai gets the sea; a stored scene, as in the
    // hills case, takes precedence.
    EXPECT_EQ(chooseInteractionScene(cases[4].interaction, catalog, chinese).scene, Scene::sea);
    LetterInteraction hills = cases[4].interaction;
    hills.scene = Scene::hills;
    EXPECT_EQ(chooseInteractionScene(hills, catalog, chinese).scene, Scene::hills);
}

}  // namespace
}  // namespace roam::app
