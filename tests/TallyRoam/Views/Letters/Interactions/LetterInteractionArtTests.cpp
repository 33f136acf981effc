/*
 * Checks the pixel work behind the letter interactions: mixing colours, tearing a map in two,
 * reading an image back, inking a wet stamp and drawing a city's snapshot. Most tests feed in a
 * small hand-made buffer and work out the expected colour of each cell on their own. The tear is
 * random but fixed by its seed, so its test checks rules that hold for several seeds and one exact
 * value.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace Art = LetterInteractionArt;

// The two colours passed to the tearing differ from each other and from the colours of the test
// picture, so each cell's colour tells which rule produced it.
constexpr ThemeColor paper = 0xF4ECD8;
constexpr ThemeColor edge = 0x8A7B62;

// Each channel is mixed and rounded by itself. A quarter of the way from red to blue gives red
// 191.25, rounded to BF, and blue 63.75, rounded to 40. The two ends must return the inputs
// unchanged.
TEST(LetterInteractionArt, BlendGoesTheGivenWayFromOneColourToTheOther) {
    struct Case {
        ThemeColor a, b;
        double t;
        ThemeColor expected;
    };
    const std::array cases{
        Case{0x123456, 0xABCDEF, 0, 0x123456},    Case{0x123456, 0xABCDEF, 1, 0xABCDEF},
        Case{0x000000, 0xFFFFFF, 0.5, 0x808080},  // 127.5 rounds up
        Case{0xFF0000, 0x0000FF, 0.25, 0xBF0040}, Case{0x204060, 0x000000, 0.5, 0x102030},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Art::blend(test.a, test.b, test.t), test.expected) << std::hex << test.a << " " << test.b;
}

// A 150 x 60 picture, clear but for a filled band across its middle rows.
QImage doodle() {
    PixelBuffer picture = PixelBuffer::transparent(150, 60);
    // The colour changes with the column, over three neighbouring values, so a half shifted
    // sideways by one pixel would no longer match the source.
    for (std::int64_t row = 20; row < 40; ++row)
        for (std::int64_t column = 0; column < 150; ++column)
            picture.pixels[static_cast<std::size_t>(row * 150 + column)] = 0x336699 + (column % 3);
    return PixelImage::make(picture);
}

// The first column of the right half in each row.
std::vector<std::int64_t> tearColumns(const MapHalves& halves) {
    // A row in which the right half is wholly clear adds nothing, so the result can be shorter
    // than the picture is high. The caller checks for 60 entries before it uses the row as an
    // index.
    std::vector<std::int64_t> cuts;
    for (std::int64_t row = 0; row < halves.right.height; ++row)
        for (std::int64_t column = 0; column < halves.right.width; ++column)
            if (halves.right.pixels[static_cast<std::size_t>(row * halves.right.width + column)]) {
                cuts.push_back(column);
                break;
            }
    return cuts;
}

TEST(LetterInteractionArt, TheMapTearsRaggedlyNearItsMiddleAndTheHalvesMakeTheWholePicture) {
    const QImage picture = doodle();
    const PixelBuffer source = Art::pixels(picture);
    ASSERT_EQ(source.width, 150);
    // The seeds include both ends of the 32-bit range, where a generator is most likely to get
    // stuck or overflow.
    for (const std::uint32_t seed : {0U, 1U, 77U, 0xFFFFFFFFU}) {
        const MapHalves halves = Art::mapHalves(picture, seed, paper, edge);
        const std::vector<std::int64_t> cuts = tearColumns(halves);
        ASSERT_EQ(cuts.size(), 60u) << seed;
        for (std::size_t row = 0; row < cuts.size(); ++row) {
            // The middle is column 75, so the tear may stray four columns to either side.
            EXPECT_GE(cuts[row], 71) << seed;
            EXPECT_LE(cuts[row], 79) << seed;
            if (row > 0) {
                // Neighbouring rows differ by one column at most, which keeps the tear a connected
                // line. Row 0 has no row above it and is skipped.
                EXPECT_LE(std::abs(cuts[row] - cuts[row - 1]), 1) << seed << " row " << row;
            }
        }
        for (std::int64_t row = 0; row < 60; ++row)
            for (std::int64_t column = 0; column < 150; ++column) {
                const auto index = static_cast<std::size_t>(row * 150 + column);
                const auto& left = halves.left.pixels[index];
                const auto& right = halves.right.pixels[index];
                // One half has the cell and the other doesn't, so laying them together leaves
                // neither a hole nor an overlap.
                ASSERT_NE(left.has_value(), right.has_value())
                    << "exactly one opaque at " << column << "," << row;
                const ThemeColor shown = left ? *left : *right;
                const std::int64_t cut = cuts[static_cast<std::size_t>(row)];
                const bool frame = row == 0 || row == 59 || column == 0 || column == 149;
                // The order of the cases matters. The two columns along the tear win over
                // everything, then the picture's own ink, then the outer frame, and paper fills
                // the rest. In row 30, column 0 shows the band's colour although it lies on the
                // frame; in row 5, column 10 is plain paper.
                const ThemeColor expected = column == cut - 1 || column == cut ? edge
                                            : source.pixels[index]             ? *source.pixels[index]
                                            : frame                            ? edge
                                                                               : paper;
                ASSERT_EQ(shown, expected) << column << "," << row;
            }
    }
    // Seed 0 starts the generator from 1, whose first step leaves 0 mod 3: the first row tears one
    // column left of the middle.
    EXPECT_EQ(tearColumns(Art::mapHalves(picture, 0, paper, edge)).front(), 74);
}

// In a buffer 3 wide, index 4 is column 1 of row 1, so a mix-up of rows and columns would show. A
// null image reads back as an empty buffer.
TEST(LetterInteractionArt, PixelsReadBackWhatAnImageHolds) {
    PixelBuffer buffer = PixelBuffer::transparent(3, 2);
    buffer.pixels[0] = 0xFF0000;
    buffer.pixels[4] = 0x00FF7F;
    EXPECT_EQ(Art::pixels(PixelImage::make(buffer)), buffer);
    EXPECT_EQ(Art::pixels(QImage()), PixelBuffer{});
}

// A wet cell whose column and row add up to a multiple of four is inked; another wet cell is
// washed towards the tint. Clear cells and dry cells are left as they are.
TEST(LetterInteractionArt, AWetStampIsInkedOnEveryFourthDiagonalAndWashedElsewhere) {
    const AppTheme theme = shippedTheme(ThemeScheme::light);
    const ThemeColor ink = Art::color(theme, ThemeToken::paperLink);
    const ThemeColor tint = Art::blend(Art::color(theme, ThemeToken::paper), ink, 0.45);
    PixelBuffer icon = PixelBuffer::transparent(4, 3);
    for (auto& pixel : icon.pixels)
        pixel = 0x405060;
    // Cell 5 is clear yet listed as wet, and cell 7 is opaque but left out of the wet set, so each
    // exception is tested by itself.
    icon.pixels[5].reset();
    std::set<std::int64_t> wet;
    for (std::int64_t i = 0; i < 12; ++i)
        if (i != 7)
            wet.insert(i);

    EXPECT_EQ(Art::stamp(icon, 4, {}, theme), icon);  // nothing wet: the icon itself
    const PixelBuffer stamp = Art::stamp(icon, 4, wet, theme);
    ASSERT_EQ(stamp.width, 4);
    ASSERT_EQ(stamp.height, 3);
    EXPECT_EQ(stamp.pixels[0], ink);                               // row 0, column 0
    EXPECT_EQ(stamp.pixels[4 + 3], icon.pixels[7]);                // not wet: its own colour
    EXPECT_EQ(stamp.pixels[5], std::nullopt);                      // clear stays clear
    EXPECT_EQ(stamp.pixels[6], Art::blend(0x405060, tint, 0.85));  // row 1, column 2
    EXPECT_EQ(stamp.pixels[4 * 2 + 2], ink);                       // row 2, column 2: (2 + 2) mod 4 = 0
}

// The second id isn't in the catalog, and a snapshot must still come out in full size with no
// clear pixel.
TEST(LetterInteractionArt, ASnapshotIsTheCitysBackdropFullyOpaqueByDayAndAtNight) {
    const CityCatalog& catalog = shippedCatalog();
    const AppTheme theme = shippedTheme(ThemeScheme::dark);
    for (const char* id : {"shanghai", "nowhere-at-all"}) {
        const PixelBuffer day = Art::snapshot(catalog.city(id), false, theme);
        const PixelBuffer night = Art::snapshot(catalog.city(id), true, theme);
        for (const PixelBuffer* picture : {&day, &night}) {
            EXPECT_EQ(picture->width, 120);
            EXPECT_EQ(picture->height, 68);
            ASSERT_EQ(picture->pixels.size(), 120u * 68u);
            for (const auto& pixel : picture->pixels)
                ASSERT_TRUE(pixel.has_value()) << id;
        }
        // Equal pictures would leave the user with no real choice between morning and night.
        EXPECT_NE(day, night) << id;
    }
}

}  // namespace
}  // namespace roam::app
