/*
 * Tests the canvas at its limits: rectangles partly or wholly outside the buffer, coordinates at
 * the ends of the 64-bit range, a NaN argument and a buffer with too few pixels. A canvas draws
 * straight into the buffer it was built on, so the tests look at that buffer afterwards. The last
 * test sends similar extremes through whole scenes.
 */
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "PixelFixtures.hpp"
#include "RoamCore/Display/Pixels/ScenePixels.hpp"

namespace roam {
namespace {

// Adding a positive coordinate to this overflows, which is undefined for signed integers, so
// clipping cannot rely on a plain x + width.
constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t small = std::numeric_limits<std::int64_t>::min();

std::int64_t painted(const PixelBuffer& buffer) {
    return std::count_if(buffer.pixels.begin(), buffer.pixels.end(),
                         [](const auto& p) { return p.has_value(); });
}

TEST(RoomCanvas, EveryRectangleIsClippedToTheBuffer) {
    struct Case {
        std::int64_t x, y, width, height, painted;
    };
    // The last number is the area left in a buffer of 10 by 5. {8, 4, 10, 10} keeps columns 8 and
    // 9 of row 4, so 2; {5, 2, big, big} keeps 5 columns of 3 rows, so 15; {small, 0, big, 1} ends
    // at -1 and paints nothing.
    const std::array<Case, 10> cases{{{-2, -2, 4, 4, 4},
                                      {8, 4, 10, 10, 2},
                                      {0, 0, 10, 5, 50},
                                      {10, 0, 1, 1, 0},
                                      {3, 3, 0, 2, 0},
                                      {3, 3, -4, 2, 0},
                                      {small, small, big, big, 0},
                                      {small, 0, big, 1, 0},
                                      {5, 2, big, big, 15},
                                      {-5, 4, big, big, 10}}};
    for (const Case& c : cases) {
        PixelBuffer buffer = PixelBuffer::transparent(10, 5);
        RoomCanvas canvas(buffer);
        canvas.rect(0xABCDEF, c.x, c.y, c.width, c.height);
        EXPECT_EQ(painted(buffer), c.painted) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(buffer.pixels.size(), 50u);
    }
}

TEST(RoomCanvas, BlendKeepsTransparencyAndABrokenBufferIsLeftAlone) {
    PixelBuffer buffer = PixelBuffer::transparent(4, 1);
    buffer.pixels[1] = 0x000000;
    RoomCanvas canvas(buffer);
    canvas.blendRect(0xFFFFFF, 0, 0, 4, 1, 0.5);
    // Half white over black is 127.5 per channel, which rounds up to 0x80. The unset pixel beside
    // it stays unset.
    EXPECT_EQ(buffer.pixels[1], 0x808080u);
    EXPECT_FALSE(buffer.pixels[0]);
    canvas.glow(0xFFFFFF, 1, 0, 3, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(buffer.pixels[1], 0x808080u);

    // Sides of 3 by 3 call for 9 pixels but only 4 exist, so clipping to the sides alone would
    // write past the vector.
    PixelBuffer broken{3, 3, std::vector<std::optional<std::uint32_t>>(4)};  // fewer pixels than its sides
    RoomCanvas(broken).rect(0x111111, 0, 0, 3, 3);
    EXPECT_EQ(painted(broken), 0);
}

TEST(RoomCanvas, ExtremeSceneInputsStayInside) {
    const FloatingScene rainyRoad{FloatingScene::Road{}};
    for (const std::int64_t value : {big, small, std::int64_t{-1}, std::int64_t{17}}) {
        const PixelBuffer image =
            ScenePixels::scene(rainyRoad, 20, 10, test::nightTheme(), {.scroll = value, .rainPhase = value});
        EXPECT_EQ(image.pixels.size(), 200u) << value;
    }
    // The phases 19 and 3 lie 16 steps apart and must look alike, so the rain's cycle has to fit
    // into 16 steps.
    EXPECT_EQ(ScenePixels::scene(rainyRoad, 20, 10, test::nightTheme(), {.rainPhase = 19}),
              ScenePixels::scene(rainyRoad, 20, 10, test::nightTheme(), {.rainPhase = 3}));
    // The product of these sides overflows, and the scene must come back without pixels.
    EXPECT_TRUE(ScenePixels::scene(rainyRoad, big, big, test::nightTheme(), {}).pixels.empty());
}

}  // namespace
}  // namespace roam
