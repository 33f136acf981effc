#include "RoamCore/Display/Pixels/ScenePixels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "PixelFixtures.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"

namespace roam {
namespace {

using test::bundledPets;
using test::dayTheme;
using test::nightTheme;
using Backdrop = FloatingScene::Backdrop;

constexpr std::int64_t W = 32;
constexpr std::int64_t H = 24;

FloatingScene road(std::optional<Backdrop> backdrop = std::nullopt) {
    return {FloatingScene::Road{backdrop}};
}
FloatingScene city(Backdrop backdrop) {
    return {FloatingScene::City{backdrop}};
}

FloatingScene riding(TransitTerrain terrain) {
    FloatingScene scene;
    scene.place = FloatingScene::Riding{FloatingScene::Ride(
        "amber-taxi", terrain, test::bundledVehicle("amber-taxi"), bundledPets().palette())};
    return scene;
}

std::uint32_t at(const PixelBuffer& image, std::int64_t x, std::int64_t y) {
    return image.pixels.at(static_cast<std::size_t>(y * image.width + x)).value_or(0xFFFFFFFFu);
}

std::int64_t count(const PixelBuffer& image, std::uint32_t color) {
    return std::count(image.pixels.begin(), image.pixels.end(), std::optional<std::uint32_t>(color));
}

TEST(ScenePixels, EveryKindOfSceneMatchesItsGolden) {
    struct Case {
        FloatingScene scene;
        std::string name;
        bool dark;
        ScenePixels::SceneInput input;
    };
    std::vector<Case> cases;
    cases.push_back({FloatingScene{FloatingScene::Home{false}}, "scene-home", false, {}});
    cases.push_back(
        {FloatingScene{FloatingScene::Home{true}}, "scene-home-door-rain", true, {.rainPhase = 5}});
    cases.push_back({road(), "scene-road", true, {.scroll = 2, .sparkle = true}});
    for (const Backdrop backdrop : FloatingScene::allBackdrops) {
        const std::string name = std::to_string(static_cast<int>(backdrop));
        cases.push_back({city(backdrop), "scene-city-" + name, backdrop == Backdrop::town, {}});
    }
    cases.push_back({road(Backdrop::water), "scene-road-water-emote", false, {.emote = Emote::heart}});
    cases.push_back({riding(TransitTerrain::land), "scene-ride-land", false, {.scroll = 1}});
    cases.push_back({riding(TransitTerrain::sea), "scene-ride-sea", true, {.scroll = 3}});
    cases.push_back({riding(TransitTerrain::air), "scene-ride-air", false, {.scroll = 4, .sparkle = true}});
    cases.push_back({road(Backdrop::mountain), "scene-strip-mountain", true, {.spansStrip = true}});
    cases.push_back(
        {road(), "scene-road-cat", false, {.roadShow = RoadShowFrame{RoadShowFrame::Kind::cat, 2}}});
    cases.push_back(
        {road(), "scene-road-snack", false, {.roadShow = RoadShowFrame{RoadShowFrame::Kind::snack, 1}}});
    for (const Case& c : cases) {
        const std::int64_t width = c.input.spansStrip ? 96 : W;
        const PixelBuffer image =
            ScenePixels::scene(c.scene, width, H, c.dark ? nightTheme() : dayTheme(), c.input);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width * H));
        EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(),
                                [](const auto& p) { return p.has_value(); }));
        EXPECT_TRUE(test::matchesGolden(image, c.name));
    }
}

TEST(ScenePixels, StarsOnlyInADryDarkSkyAwayFromHome) {
    const std::uint32_t star = nightTheme().color(ThemeToken::sceneStar);
    EXPECT_EQ(at(ScenePixels::scene(road(), W, H, nightTheme(), {}), W / 5, 1), star);
    EXPECT_EQ(
        count(ScenePixels::scene(road(), W, H, dayTheme(), {}), dayTheme().color(ThemeToken::sceneStar)), 0);
    EXPECT_EQ(count(ScenePixels::scene(road(), W, H, nightTheme(), {.rainPhase = 0}), star), 0);
    EXPECT_EQ(count(ScenePixels::scene(FloatingScene{}, W, H, nightTheme(), {}), star), 0);
    // Across the strip the lone star is gone and the landmarks repeat every 23 columns.
    const PixelBuffer strip = ScenePixels::scene(road(), 80, H, nightTheme(), {.spansStrip = true});
    EXPECT_NE(at(strip, 80 / 5, 1), star);
    for (const std::int64_t s : {12, 35, 58})
        EXPECT_EQ(at(strip, s + 1, 3), star) << s;
}

TEST(ScenePixels, RainDarkensTheSkyAndLeavesTheGroundDry) {
    const ThemeDefinition& theme = dayTheme();
    const std::uint32_t dark = RoomPixels::mix(theme.color(ThemeToken::sceneSky), 0x000000, 0.14);
    for (std::int64_t phase = 0; phase < 16; ++phase) {
        const PixelBuffer wet = ScenePixels::scene(road(), W, H, theme, {.rainPhase = phase});
        const PixelBuffer dry = ScenePixels::scene(road(), W, H, theme, {});
        EXPECT_GT(count(wet, dark), W * H / 2);
        for (std::int64_t y = H - 2; y < H; ++y)
            for (std::int64_t x = 0; x < W; ++x)
                ASSERT_EQ(at(wet, x, y), at(dry, x, y)) << phase;
    }
    // A drop moves one column right and two rows down a step: the tile repeats after 16 steps.
    EXPECT_EQ(ScenePixels::scene(road(), W, H, theme, {.rainPhase = 3}),
              ScenePixels::scene(road(), W, H, theme, {.rainPhase = 19}));
}

TEST(ScenePixels, ScrollMovesTheGroundWithItsPeriod) {
    const ThemeDefinition& theme = dayTheme();
    const std::uint32_t pebble = theme.color(ThemeToken::sceneGroundDetail);
    const PixelBuffer zero = ScenePixels::scene(road(), W, H, theme, {.scroll = 0});
    const PixelBuffer one = ScenePixels::scene(road(), W, H, theme, {.scroll = 1});
    for (std::int64_t x = 1; x < W; ++x)
        EXPECT_EQ(at(one, x - 1, H - 1) == pebble, at(zero, x, H - 1) == pebble) << x;  // one column left
    EXPECT_EQ(ScenePixels::scene(road(), W, H, theme, {.scroll = 5}), zero);
    EXPECT_EQ(ScenePixels::scene(road(), W, H, theme, {.scroll = -5}), zero);
    EXPECT_EQ(ScenePixels::scene(riding(TransitTerrain::sea), W, H, theme, {.scroll = 4}),
              ScenePixels::scene(riding(TransitTerrain::sea), W, H, theme, {.scroll = 0}));
}

TEST(ScenePixels, FlagEmoteGlintAndVehicle) {
    const ThemeDefinition& theme = dayTheme();
    const PixelBuffer flagged = ScenePixels::scene(city(Backdrop::meadow), W, H, theme, {});
    for (std::int64_t y = 1; y <= H - 3; ++y)
        EXPECT_EQ(at(flagged, W - 1, y), theme.color(ThemeToken::sceneGroundDetail)) << y;
    const PixelBuffer emote =
        ScenePixels::scene(city(Backdrop::meadow), W, H, theme, {.emote = Emote::question});
    const std::uint32_t sky = theme.color(ThemeToken::sceneSky);
    EXPECT_EQ(at(emote, W - 1, 3), sky);  // no flag under the emote box
    EXPECT_EQ(at(emote, W - 7, 0), sky);
    EXPECT_EQ(at(emote, W - 4, 1), theme.color(ThemeToken::paperText));  // ".kkk." row 1, column 2
    const PixelBuffer heart = ScenePixels::scene(road(), W, H, theme, {.emote = Emote::heart});
    EXPECT_EQ(at(heart, W - 5, 1), theme.color(ThemeToken::paperCompanionText));

    const PixelBuffer glint = ScenePixels::scene(road(), W, H, theme, {.sparkle = true});
    EXPECT_EQ(at(glint, W - 7, H - 5), theme.color(ThemeToken::paper));

    // The vehicle stands right-aligned with its lowest visible row just above the ground; across
    // the strip it is left out.
    const FloatingScene land = riding(TransitTerrain::land);
    const auto& ride = std::get<FloatingScene::Riding>(land.place).ride;
    ASSERT_EQ(ride.width, 20);
    ASSERT_TRUE(ride.top(H));
    const PixelBuffer car = ScenePixels::scene(land, W, H, theme, {});
    bool touchesGround = false;
    for (std::int64_t x = W - 20; x < W; ++x)
        touchesGround = touchesGround || at(car, x, H - 3) != sky;
    EXPECT_TRUE(touchesGround);
    const PixelBuffer strip = ScenePixels::scene(land, W, H, theme, {.spansStrip = true});
    const PixelBuffer plainStrip =
        ScenePixels::scene(riding(TransitTerrain::land), W, H, theme, {.spansStrip = true});
    EXPECT_EQ(strip, plainStrip);
    FloatingScene::Ride empty = ride;
    std::fill(empty.pixels.begin(), empty.pixels.end(), std::nullopt);
    EXPECT_FALSE(empty.top(H));
}

TEST(ScenePixels, RideTopsAndBackdrops) {
    FloatingScene::Ride ride;
    ride.width = 2;
    ride.height = 4;
    ride.pixels = {std::nullopt, std::nullopt, 1, std::nullopt, 1, 1,
                   std::nullopt, std::nullopt};  // rows 1 and 2
    ride.terrain = TransitTerrain::land;
    EXPECT_EQ(ride.top(20), 15);  // row 2 rests on row 17
    ride.terrain = TransitTerrain::air;
    EXPECT_EQ(ride.top(20), 8);  // rows 1 and 2 centred: on rows 9 and 10
    EXPECT_EQ(FloatingScene::backdrop({"desert", "island"}), Backdrop::island);
    EXPECT_EQ(FloatingScene::backdrop({"capital", "river"}), Backdrop::water);
    EXPECT_EQ(FloatingScene::backdrop({"heritage"}), Backdrop::town);
    EXPECT_EQ(FloatingScene::backdrop({"food"}), Backdrop::meadow);

    // Equal scenes hash alike, for the callers' image caches.
    const std::hash<FloatingScene> hash;
    EXPECT_EQ(hash(riding(TransitTerrain::sea)), hash(riding(TransitTerrain::sea)));
    EXPECT_NE(hash(riding(TransitTerrain::sea)), hash(riding(TransitTerrain::air)));
    EXPECT_NE(hash(road()), hash(road(Backdrop::island)));
    EXPECT_NE(hash(FloatingScene{FloatingScene::Home{true}}),
              hash(FloatingScene{FloatingScene::Home{false}}));
}

TEST(ScenePixels, RoadProps) {
    const ScenePixels::RoadProp cat0 = ScenePixels::roadProp({RoadShowFrame::Kind::cat, 0});
    EXPECT_EQ(cat0.width(), 7);
    EXPECT_EQ(cat0.height(), 7);
    EXPECT_EQ(cat0.offsetX, 1);
    EXPECT_FALSE(cat0.flipped);
    const ScenePixels::RoadProp cat3 = ScenePixels::roadProp({RoadShowFrame::Kind::cat, 3});
    EXPECT_EQ(cat3.offsetX, 4);
    EXPECT_TRUE(cat3.flipped);
    EXPECT_NE(cat0.buffer.pixels[6 * 7 + 1], cat3.buffer.pixels[6 * 7 + 1]);  // the feet alternate

    const auto red = [](const ScenePixels::RoadProp& prop) {
        return std::count(prop.buffer.pixels.begin(), prop.buffer.pixels.begin() + 7,
                          std::optional<std::uint32_t>(0xB94A39));
    };
    EXPECT_EQ(red(ScenePixels::roadProp({RoadShowFrame::Kind::snack, 1})), 3);
    EXPECT_EQ(red(ScenePixels::roadProp({RoadShowFrame::Kind::snack, 2})), 1);
    EXPECT_EQ(red(ScenePixels::roadProp({RoadShowFrame::Kind::snack, 4})), 0);
    const ScenePixels::RoadProp lifted = ScenePixels::roadProp({RoadShowFrame::Kind::snack, 3});
    EXPECT_EQ(lifted.offsetX, -1);
    EXPECT_EQ(lifted.offsetY, -4);
    EXPECT_EQ(ScenePixels::roadProp({RoadShowFrame::Kind::snack, 2}).offsetY, -1);
    EXPECT_EQ((RoadShowFrame{RoadShowFrame::Kind::snack, 2}.catOffset()), std::nullopt);
    EXPECT_EQ((RoadShowFrame{RoadShowFrame::Kind::cat, 2}.catOffset()), 2);
}

TEST(ScenePixels, AnySizeStaysInsideItsBuffer) {
    const ThemeDefinition& theme = nightTheme();
    EXPECT_TRUE(ScenePixels::scene(road(), 0, H, theme, {}).pixels.empty());
    EXPECT_TRUE(ScenePixels::scene(road(), W, -3, theme, {}).pixels.empty());
    const PixelBuffer low = ScenePixels::scene(city(Backdrop::town), 5, 2, theme, {.emote = Emote::note});
    EXPECT_EQ(count(low, theme.color(ThemeToken::sceneSky)), 10);  // too low for anything but sky
    struct Size {
        std::int64_t width, height;
    };
    for (const Size size : std::array<Size, 6>{{{1, 3}, {2, 4}, {3, 3}, {7, 7}, {9, 50}, {300, 5}}}) {
        for (const FloatingScene& scene :
             {road(Backdrop::mountain), city(Backdrop::desert), riding(TransitTerrain::air),
              FloatingScene{FloatingScene::Home{true}}}) {
            const PixelBuffer image =
                ScenePixels::scene(scene, size.width, size.height, theme,
                                   {.scroll = 3,
                                    .emote = Emote::snooze,
                                    .sparkle = true,
                                    .rainPhase = 7,
                                    .roadShow = RoadShowFrame{RoadShowFrame::Kind::cat, 5}});
            EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(size.width * size.height));
        }
    }
    EXPECT_EQ(ScenePixels::scene(road(), W, H, theme,
                                 {.roadShow = RoadShowFrame{RoadShowFrame::Kind::cat, INT64_MAX}})
                  .pixels.size(),
              static_cast<std::size_t>(W * H));
}

}  // namespace
}  // namespace roam
