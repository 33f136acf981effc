#include <gtest/gtest.h>

#include <array>
#include <fstream>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QFontInfo>
#include <QLayout>
#include "TallyRoam/Views/Pixel/UpdateBadgeIcon.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QGuiApplication>
#include <QPalette>

namespace roam::app {
namespace {

using namespace testsupport;

TEST(ThemeColors, ADefinitionsColourIsItsThreeBytesAtFullOpacity) {
    ThemeDefinition definition = shippedThemes().standard(ThemeScheme::light);
    definition.colors[ThemeToken::paperBorder] = 0x1A2B3C;
    const QColor colour =
        ThemeColors::color(AppTheme{definition, ThemeScheme::light}, ThemeToken::paperBorder);
    EXPECT_EQ(colour, QColor::fromRgb(26, 43, 60));
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_EQ(ThemeColors::series(AppTheme{definition, ThemeScheme::light}).size(), definition.series.size());
}

TEST(ThemeColors, WithoutADefinitionOrForAMissingTokenThePlatformsPaletteAnswers) {
    ensureApplication();
    const QPalette palette = QGuiApplication::palette();
    struct Case {
        ThemeToken token;
        QPalette::ColorRole role;
    };
    constexpr std::array cases{
        Case{ThemeToken::background, QPalette::Window},         Case{ThemeToken::surface, QPalette::Window},
        Case{ThemeToken::surfaceRaised, QPalette::Base},        Case{ThemeToken::text, QPalette::WindowText},
        Case{ThemeToken::textMuted, QPalette::PlaceholderText}, Case{ThemeToken::paperBorder, QPalette::Mid},
        Case{ThemeToken::mileageFill, QPalette::Mid},           Case{ThemeToken::updateFill, QPalette::Mid},
    };
    ThemeDefinition partial = shippedThemes().standard(ThemeScheme::dark);
    partial.colors.clear();  // never passed the catalog's check
    for (const AppTheme& theme : {AppTheme{}, AppTheme{partial, ThemeScheme::dark}}) {
        for (const Case& test : cases) {
            QColor expected = palette.color(QPalette::Active, test.role);
            expected.setAlpha(255);
            EXPECT_EQ(ThemeColors::color(theme, test.token), expected) << rawValue(test.token);
        }
    }
    EXPECT_TRUE(ThemeColors::series(AppTheme{}).empty());
    EXPECT_FALSE(defaultEnvironment().theme.definition);
    EXPECT_EQ(defaultEnvironment().theme.scheme, ThemeScheme::light);
}

TEST(PixelImage, OneImagePixelPerBufferPixelTransparentOrOpaque) {
    PixelBuffer buffer = PixelBuffer::transparent(16, 17);
    buffer.pixels[16 * 3 + 5] = 0x336699;
    const QImage image = PixelImage::make(buffer);
    ASSERT_EQ(image.size(), QSize(16, 17));
    EXPECT_EQ(image.bytesPerLine(), 64);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.pixelColor(5, 3), QColor::fromRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(PixelImage::make(PixelBuffer{}).isNull());
    EXPECT_TRUE(PixelImage::make(PixelBuffer{.width = 4, .height = -1, .pixels = {}}).isNull());
    const QImage big = PixelImage::scaled(image, 3);
    EXPECT_EQ(big.size(), QSize(48, 51));
    EXPECT_EQ(big.pixelColor(17, 11), big.pixelColor(15, 9));  // one buffer pixel, a 3 × 3 square
    EXPECT_TRUE(PixelImage::scaled(image, 0).isNull());
}

TEST(BlockProgress, ABlockPartlyReachedCountsAsReached) {
    struct Case {
        double progress;
        int blocks;
        int lit;
    };
    constexpr std::array cases{Case{0.25, 10, 3}, Case{0, 10, 0},  Case{1, 5, 5},   Case{1.7, 5, 5},
                               Case{-0.5, 5, 0},  Case{0.5, 4, 2}, Case{0.3, 0, 0}, Case{0.5, -3, 0}};
    for (const Case& test : cases)
        EXPECT_EQ(BlockProgress::litBlocks(test.progress, test.blocks), test.lit)
            << test.progress << " of " << test.blocks;
}

TEST(BlockProgress, DrawsSquaresTwoPixelsApartInTheThemesColours) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    auto* bar = new BlockProgress({.progress = 0.5, .blocks = 4, .size = 6});
    EXPECT_EQ(bar->sizeHint(), QSize(4 * 6 + 3 * 2, 6));
    const QImage image = render(bar, {30, 6}, light);
    EXPECT_EQ(pixel(image, 0, 0), token(light, ThemeToken::mileageFill));
    EXPECT_EQ(pixel(image, 13, 5), token(light, ThemeToken::mileageFill));  // block 1: 8…13
    EXPECT_EQ(pixel(image, 6, 2), token(light, ThemeToken::background));    // the gap
    EXPECT_EQ(pixel(image, 16, 2), token(light, ThemeToken::controlOff));   // block 2 not reached
    EXPECT_EQ(pixel(image, 29, 5), token(light, ThemeToken::controlOff));

    auto* custom = new BlockProgress({.progress = 0, .blocks = 2, .size = 4, .inactiveColour = Qt::red});
    EXPECT_EQ(pixel(render(custom, {10, 4}, light), 0, 0), QColor(Qt::red));
}

TEST(PixelBorder, CoversTheOutermostPixelsAndKeepsTheSize) {
    ensureApplication();
    const ViewEnvironment dark = environment(ThemeScheme::dark);
    auto* framed = new PixelBorderFrame(new QWidget, 2);
    const QImage image = render(framed, {20, 10}, dark);
    ASSERT_EQ(image.size(), QSize(20, 10));
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(19, 9), QPoint(18, 5), QPoint(10, 8)})
        EXPECT_EQ(pixel(image, at.x(), at.y()), token(dark, ThemeToken::paperBorder))
            << at.x() << "," << at.y();
    EXPECT_EQ(pixel(image, 2, 2), token(dark, ThemeToken::background));

    // The rendered frame went with its root; a frame of our own shows where the content sits.
    auto* content = new QWidget;
    PixelBorderFrame standalone(content, 2);
    standalone.resize(20, 10);
    standalone.layout()->activate();
    EXPECT_EQ(content->geometry(), QRect(2, 2, 16, 6));
}

TEST(UpdateBadgeIcon, TheArrowTakesTheColourOfItsUrgency) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    const QImage& mask = UpdateBadgeIcon::image();
    ASSERT_EQ(mask.size(), QSize(12, 12));
    EXPECT_EQ(mask.pixelColor(5, 1).alpha(), 255);
    EXPECT_EQ(mask.pixelColor(4, 1).alpha(), 0);
    EXPECT_EQ(&UpdateBadgeIcon::image(), &mask);
    for (const bool critical : {false, true}) {
        const QImage image = render(new UpdateBadgeIcon(critical), {12, 12}, light);
        EXPECT_EQ(pixel(image, 1, 5),
                  token(light, critical ? ThemeToken::quotaLowText : ThemeToken::updateFill));
        EXPECT_EQ(pixel(image, 0, 5), token(light, ThemeToken::background));
        EXPECT_EQ(pixel(image, 5, 9), pixel(image, 1, 5));
    }
}

TEST(PixelFonts, OnlyLowerCaseOtfFilesAreRegistered) {
    TemporaryFolder folder;
    for (const char* name : {"b.otf", "a.OTF", "c.ttf", "d.otf.txt"})
        std::ofstream(folder.path() / name) << "font";
    const auto files = Theme::fontFiles(folder.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "b.otf");
    EXPECT_TRUE(Theme::fontFiles(folder.path() / "missing").empty());
    ensureApplication();
    Theme::registerFonts({folder.path(), folder.path() / "missing"});  // broken and missing: no failure
}

// The shipped font answers the pixel font's family once registered, with Unifont behind it, and every
// size lands on a whole multiple of its 12-pixel cell.
TEST(PixelFonts, TheShippedFontDrawsAtWholeMultiplesOfItsCell) {
    ensureApplication();
    const QFont font = PixelFont::font();
    EXPECT_EQ(QFontInfo(font).family().toStdString(), PixelFont::family);
    EXPECT_EQ(font.families(), (QStringList{QString::fromLatin1(PixelFont::family),
                                            QString::fromLatin1(PixelFont::fallbackFamily)}));
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    for (const auto& [points, pixels] : {std::pair{1, 12}, {12, 12}, {16, 12}, {18, 12}, {24, 24}, {36, 36}})
        EXPECT_EQ(PixelFont::font(points).pixelSize(), pixels) << points;
}

}  // namespace
}  // namespace roam::app
