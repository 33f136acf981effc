/*
 * Checks the border drawn around a moment's postcard by reading back rendered pixels, and its
 * stamp both as a pixel buffer and as a child widget. A region selects the palette and the corner
 * motif, and the tests take their expected colours and marks from those same tables, so they check
 * placement and mirroring rather than the artwork itself. The pixel positions assume one image
 * pixel per point, which rendering into a plain QImage gives.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TallyRoam/Views/Moments/MomentPostcardBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QPainter>

namespace roam::app {
namespace {

using namespace testsupport;

// Renders the border without showing it. The image is filled with transparency first because a new
// QImage is uninitialised; a pixel the border leaves alone then reads as alpha 0.
QImage drawn(MomentPostcardBorder::Content content, QSize size) {
    ensureApplication();
    MomentPostcardBorder border(std::move(content));
    border.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    border.render(&image);
    return image;
}

TEST(MomentPostcardBorder, OnlyTheSixContinentTextsNameARegion) {
    using R = MomentPostcardRegion;
    for (const auto& [text, region] : std::array{
             std::pair{"asia", R::asia}, std::pair{"europe", R::europe}, std::pair{"africa", R::africa},
             std::pair{"oceania", R::oceania}, std::pair{"north-america", R::northAmerica},
             std::pair{"south-america", R::southAmerica}}) {
        // Checked in both directions, so the text a region is written as is also the text it is
        // read from.
        EXPECT_EQ(MomentPostcard::region(text), region) << text;
        EXPECT_EQ(enumText(region), text);
    }
    // Other case, a space or camel case in place of the hyphen, a leading space and a seventh
    // continent must all give no region instead of a near match.
    for (const char* other : {"", "Asia", "EUROPE", "antarctica", "north america", "northAmerica", " asia"})
        EXPECT_EQ(MomentPostcard::region(other), std::nullopt) << other;
}

// The motif sits in the top-leading corner and is mirrored, not rotated, into the other three.
TEST(MomentPostcardBorder, TheCornerMotifIsMirroredIntoEveryCornerOverTheRails) {
    const QSize size(300, 200);
    const QImage image = drawn({.region = MomentPostcardRegion::africa,
                                .stamp = std::nullopt,
                                .theme = shippedTheme(ThemeScheme::light)},
                               size);
    const MomentPostcard::Palette colours = MomentPostcard::palette(MomentPostcardRegion::africa);
    const QColor ink = ThemeColors::rgb(colours.ink);
    const QColor accent = ThemeColors::rgb(colours.accent);
    const auto& motif = MomentPostcard::motif(MomentPostcardRegion::africa);
    // The motif has 9 rows of 11 marks, each mark a square of 2 by 2 points starting 7 points in
    // from the edges, so it covers x 7 to 28 and y 7 to 24.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 11; ++c) {
            const char mark = motif[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const int x = 7 + 2 * c;
            const int y = 7 + 2 * r;
            // Each point is the top-left of a mark's square, hence the extra 2 when mirroring: for
            // x 7 in a width of 300 the square starts at 291 and covers 291 and 292, the
            // reflection of 8 and 7.
            for (const QPoint at :
                 {QPoint(x, y), QPoint(size.width() - x - 2, y), QPoint(x, size.height() - y - 2),
                  QPoint(size.width() - x - 2, size.height() - y - 2)}) {
                // Samples the far pixel of the square, which would miss its colour if marks were
                // drawn only one point wide.
                const QColor seen = image.pixelColor(at + QPoint(1, 1));
                if (mark == '.')
                    EXPECT_EQ(seen.alpha(), 0) << r << "," << c;
                else
                    EXPECT_EQ(seen, mark == '#' ? ink : accent)
                        << r << "," << c << " at " << at.x() << "," << at.y();
            }
        }
    // Rails one point thick in accent along each edge, between the corners; the 2-point frame in ink.
    for (const QPoint rail : {QPoint(150, 6), QPoint(150, 193), QPoint(6, 100), QPoint(293, 100)})
        EXPECT_EQ(image.pixelColor(rail), accent) << rail.x() << "," << rail.y();
    // Between the frame on points 0 and 1 and the rail on point 6 the border stays clear.
    EXPECT_EQ(image.pixelColor(150, 5).alpha(), 0);
    for (const QPoint frame : {QPoint(0, 100), QPoint(1, 100), QPoint(299, 100), QPoint(150, 199)})
        EXPECT_EQ(image.pixelColor(frame), ink);
    EXPECT_EQ(image.pixelColor(150, 100).alpha(), 0) << "the card shows through the middle";
}

TEST(MomentPostcardBorder, TheStampIsADiscInsideAOnePixelRing) {
    // The first colour is the ring and the second the disc; two plainly different values keep them
    // apart in the checks below.
    const PixelBuffer stamp = MomentPostcard::stampPixels(0x111111, 0xEEEEEE);
    ASSERT_EQ(stamp.width, 30);
    ASSERT_EQ(stamp.height, 30);
    // Pixels are stored row by row, so (1, 15) is index 451; an entry without a value is a clear
    // pixel.
    const auto at = [&](int x, int y) { return stamp.pixels[static_cast<std::size_t>(y * 30 + x)]; };
    EXPECT_EQ(at(15, 15), 0xEEEEEEu);
    EXPECT_EQ(at(0, 15), 0x111111u) << "the ring touches the edge in the middle of each side";
    EXPECT_EQ(at(29, 14), 0x111111u);
    EXPECT_EQ(at(1, 15), 0xEEEEEEu);
    EXPECT_EQ(at(0, 0), std::nullopt) << "the corners are clear";
    EXPECT_EQ(at(29, 29), std::nullopt);
    // Symmetric both ways.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // With an even side of 30 no row or column lies in the middle, so 0 pairs with 29 and
            // 14 with 15.
            EXPECT_EQ(at(x, y), at(29 - x, y));
            EXPECT_EQ(at(x, y), at(x, 29 - y));
        }
}

TEST(MomentPostcardBorder, AStampSitsTopTrailingAndReadsItsLinesAsOne) {
    ensureApplication();
    const AppTheme theme = shippedTheme(ThemeScheme::light);
    MomentPostcardBorder withStamp(
        {.region = MomentPostcardRegion::asia, .stamp = "Local\nstyle", .theme = theme});
    withStamp.resize(480, 360);
    // A hidden widget gets its resize event only once it is shown, so this comes before the
    // stamp's geometry is read.
    withStamp.show();
    ASSERT_NE(withStamp.stamp(), nullptr);
    // The line break becomes a space, so a screen reader gets one phrase.
    EXPECT_EQ(withStamp.stamp()->accessibleName(), "Local style");
    EXPECT_EQ(withStamp.stamp()->geometry().top(), 18);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: the stamp ends at
    // 451 and leaves 28 points free.
    EXPECT_EQ(withStamp.stamp()->geometry().right(), 480 - 28 - 1);
    EXPECT_GE(withStamp.stamp()->width(), 60);
    EXPECT_TRUE(withStamp.testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks go through";

    MomentPostcardBorder without(
        {.region = MomentPostcardRegion::asia, .stamp = std::nullopt, .theme = theme});
    // Without a stamp text there is no child at all, so callers must check stamp() for null.
    EXPECT_EQ(without.stamp(), nullptr);
}

}  // namespace
}  // namespace roam::app
