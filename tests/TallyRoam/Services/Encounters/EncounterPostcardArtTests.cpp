/*
 * Draws encounter postcards from hand-built photos and compares single pixels with the stage grid,
 * the palette or the figures' own sprites. Most tests go through one helper that looks up the
 * scene's picture, then hands it with the city, pets and theme to the drawing code. A picture
 * drawn from grid rows is 120 by 68 cells; one drawn over a stored scene picture is 240 by 136.
 * The expected positions share one geometry: figures are centred on columns 40 and 80 of the small
 * grid, and their lowest row is 60, just above the shadows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Display/Pixels/PixelPng.hpp"
#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"

#include <QBuffer>
#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// The definition is looked up for the same scheme that is stored beside it. The drawing code
// receives the two separately, so they must agree.
AppTheme themeOf(ThemeScheme scheme) {
    const auto& themes = shippedThemes();
    AppTheme theme;
    theme.scheme = scheme;
    theme.definition = themes.standard(scheme);
    return theme;
}

// The postcard as the application draws it: the scene's picture read from `folder` when it has one.
PixelBuffer postcard(const EncounterPhoto& photo, const City& city, const PetCatalog& pets, const AppTheme& theme,
                     const std::optional<fs::path>& folder) {
    // The lookup runs before the drawing, which is simply handed its result. With no folder, the
    // tests below expect the 120 by 68 grid.
    return EncounterPostcardArt::image(photo, city, pets, theme.definition, theme.scheme,
                                       EncounterSceneStore::scenePicture(photo, folder));
}

// Pixels lie row by row, so (33, 61) in a picture 120 wide is index 61 * 120 + 33 = 7353. Keep x
// below the width: x = 120 would read the first pixel of the next row. An empty result is a
// transparent pixel.
std::optional<std::uint32_t> at(const PixelBuffer& picture, std::int64_t x, std::int64_t y) {
    return picture.pixels.at(static_cast<std::size_t>(y * picture.width + x));
}

// The rows, columns and colours a picture's opaque pixels cover inside a box.
struct Extent {
    // The bounds start inside out, so the first pixel found sets all four. If none is found, right
    // stays -1, below left.
    std::int64_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
// Finds the box around the pixels that differ from the background. toX is exclusive and the full
// height is scanned. Both pictures need the same size, and a figure pixel that matches the
// background's colour does not count.
Extent extentOf(const PixelBuffer& picture, const PixelBuffer& background, std::int64_t fromX,
                std::int64_t toX) {
    Extent e;
    for (std::int64_t y = 0; y < picture.height; ++y)
        for (std::int64_t x = fromX; x < toX; ++x)
            if (at(picture, x, y) != at(background, x, y)) {
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            }
    return e;
}

EncounterAppearance pet(const std::string& species, const std::string& stage = "teen") {
    return {.species = species, .stage = stage};
}

// The city is copied out of the catalogue once, so the returned reference stays valid for later
// callers.
const City& kyoto() {
    static const City city = *shippedCatalog().find("kyoto");
    return city;
}

// Writes a picture for viewing by eye, and does nothing unless the variable is set. The folder
// must already exist, since the stream does not create it and a failed write goes unreported.
// Small pictures grow to 480 wide, large ones to 720.
void lookAt(const std::string& name, const PixelBuffer& picture) {
    if (const char* folder = std::getenv("TALLYROAM_LOOK_DIR")) {
        const auto png =
            PixelPng::encode(EncounterPostcardArt::upscale(picture, picture.width == 120 ? 4 : 3));
        std::ofstream(fs::path(folder) / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

TEST(EncounterPostcardArt, WithoutASceneTheCitysStageIsDrawnInTheThemesScheme) {
    const EncounterPhoto photo = EncounterPhoto::meeting("kyoto", pet("snail"), "2026-03-10", pet("pigeon"));
    for (const auto scheme : {ThemeScheme::light, ThemeScheme::dark}) {
        const PixelBuffer picture = postcard(photo, kyoto(), shippedCatalog().pets(),
                                                                themeOf(scheme), std::nullopt);
        // The size is asserted first because the fixed positions below only make sense at 120 by
        // 68.
        ASSERT_EQ(picture.width, 120);
        ASSERT_EQ(picture.height, 68);
        const auto rows = EncounterFallbackStage::rows(kyoto(), scheme == ThemeScheme::dark);
        // The stage's rows hold palette letters, so a cell's expected colour is found through its
        // letter. The two opposite corners lie clear of figures and shadows.
        EXPECT_EQ(at(picture, 0, 0), EncounterSceneGrid::colors().at(rows[0][0]));
        EXPECT_EQ(at(picture, 119, 67), EncounterSceneGrid::colors().at(rows[67][119]));
        // Shadows under both places, in the palette's shade colours.
        EXPECT_EQ(at(picture, 33, 61), EncounterSceneGrid::colors().at('h'));
        // Column 33 is seven cells left of centre 40, and 87 is seven cells right of centre 80.
        // Row 61 is the first row below the feet.
        EXPECT_EQ(at(picture, 35, 62), EncounterSceneGrid::colors().at('d'));
        EXPECT_EQ(at(picture, 87, 61), EncounterSceneGrid::colors().at('h'));
        lookAt(scheme == ThemeScheme::dark ? "postcard-stage-dark" : "postcard-stage-light", picture);
    }
}

TEST(EncounterPostcardArt, FiguresStandOnTheGroundAndThePartnerFacesThePet) {
    const AppTheme theme = themeOf(ThemeScheme::light);
    const auto& pets = shippedCatalog().pets();
    const EncounterPhoto empty =
        EncounterPhoto::meeting("kyoto", pet("nobody-a"), "2026-03-10", pet("nobody-b"));
    // The figures on their own: the background the same picture would have with other figures.
    const PixelBuffer stageOnly = [&] {
        // Starts from a finished postcard and restores only rows 0 to 60 from the stage. The
        // shadows from row 61 down stay in both pictures and therefore never count as a
        // difference.
        PixelBuffer picture = postcard(empty, kyoto(), pets, theme, std::nullopt);
        const auto rows = EncounterFallbackStage::rows(kyoto(), false);
        for (std::int64_t y = 0; y < 61; ++y)
            for (std::int64_t x = 0; x < 120; ++x)
                picture.pixels[static_cast<std::size_t>(y * 120 + x)] =
                    EncounterSceneGrid::colors().at(rows[y][x]);
        return picture;
    }();

    // A species nobody knows: the 16 by 16 figure in the paper-text colour, placed over columns 32 to 47
    // and rows 45 to 60; its own pixels span its columns 3 to 12 and rows 0 to 14.
    const PixelBuffer unknown = postcard(empty, kyoto(), pets, theme, std::nullopt);
    // Stopping before column 60 keeps the right-hand figure out of the box. The expected bounds
    // are the origin plus the figure's own span: 32 + 3 = 35, 32 + 12 = 44, 45 + 0 = 45 and 45 +
    // 14 = 59.
    const Extent left = extentOf(unknown, stageOnly, 0, 60);
    EXPECT_EQ(left.left, 35);
    EXPECT_EQ(left.right, 44);
    EXPECT_EQ(left.top, 45);
    EXPECT_EQ(left.bottom, 59);
    EXPECT_EQ(at(unknown, 40, 50), theme.definition->color(ThemeToken::paperText));

    // The same species left and right is mirrored only for a right-facing species.
    for (const std::string species : {"pigeon", "snail", "suitcase"}) {
        // The sprite drawn alone serves as the reference, so the comparison follows the artwork
        // rather than fixed coordinates.
        const PixelBuffer own = EncounterPostcardArt::sprite(pet(species), pets, 0);
        const EncounterPhoto photo =
            EncounterPhoto::meeting("kyoto", pet(species), "2026-03-10", pet(species));
        const PixelBuffer picture = postcard(photo, kyoto(), pets, theme, std::nullopt);
        const bool mirrored = species != "suitcase";
        // A sprite 16 wide and 16 high would start at column 32 on the left, 72 on the right and
        // row 45, which puts its last row at 60.
        const std::int64_t leftOrigin = 40 - own.width / 2;
        const std::int64_t rightOrigin = 80 - own.width / 2;
        const std::int64_t top = 61 - own.height;
        int compared = 0;
        for (std::int64_t y = 0; y < own.height; ++y)
            for (std::int64_t x = 0; x < own.width; ++x) {
                const auto pixel = own.pixels[static_cast<std::size_t>(y * own.width + x)];
                // Transparent sprite pixels let the stage show through, so there is no figure
                // colour to expect there.
                if (!pixel)
                    continue;
                EXPECT_EQ(at(picture, leftOrigin + x, top + y), *pixel) << species;
                // Mirroring reverses the columns: in a sprite 16 wide, column 3 lands on column
                // 12.
                const std::int64_t column = mirrored ? own.width - 1 - x : x;
                EXPECT_EQ(at(picture, rightOrigin + column, top + y), *pixel) << species;
                ++compared;
            }
        // Without this count, an empty sprite would pass with nothing compared.
        EXPECT_GT(compared, 20) << species;
        lookAt("postcard-" + species, picture);
    }
}

TEST(EncounterPostcardArt, ACourierStandsOnItsLowestVisibleRow) {
    const auto& pets = shippedCatalog().pets();
    const AppTheme theme = themeOf(ThemeScheme::light);
    CourierSnapshot courier;
    courier.id = "kite";
    const std::string colour = "k";  // the palette's outline ink
    courier.sprite.size = {20, 20};
    // Rows 0 to 16 are solid and the last three are empty.
    for (int y = 0; y < 20; ++y)
        courier.sprite.rows.push_back(y < 17 ? std::string(20, colour[0]) : std::string(20, '.'));
    const EncounterPhoto photo = EncounterPhoto::courierMeeting("kyoto", courier, "2026-03-10", pet("snail"));
    const PixelBuffer picture = postcard(photo, kyoto(), pets, theme, std::nullopt);
    // 17 visible rows standing on the ground: rows 44 to 60, three rows lower than the full 20 would be.
    const std::uint32_t ink = *PetPixels::sprite(courier.sprite, pets).pixels.front();
    // The courier takes the right-hand place, centred on column 80. If the empty rows counted as
    // height, the ink would fill rows 41 to 57, and the checks at rows 60 and 43 would both fail.
    EXPECT_EQ(at(picture, 80, 44), ink);
    EXPECT_EQ(at(picture, 80, 60), ink);
    EXPECT_NE(at(picture, 80, 43), ink);
}

// PNG is lossless, so the fill colour can be expected back exactly. The size is twice the 120 by
// 68 grid.
std::string png240(QColor colour) {
    QImage image(240, 136, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(EncounterPostcardArt, ASceneWithItsPictureIsDrawnAtTwiceTheGrid) {
    const TemporaryFolder folder;
    const std::string png = png240(QColor(100, 150, 200));
    // Hash and length are taken from the very bytes stored later, so the description matches the
    // file.
    const EncounterSceneImage image{.sha256 = sha256Hex(png),
                                    .width = 240,
                                    .height = 136,
                                    .bytes = static_cast<std::int64_t>(png.size())};
    EncounterSceneSnapshot scene;
    scene.id = "bridge";
    scene.rows = EncounterFallbackStage::rows(kyoto(), false);
    scene.image = image;
    EncounterPhoto photo = EncounterPhoto::meeting("kyoto", pet("nobody"), "2026-03-10", pet("nobody"));
    photo.scene = scene;
    const auto& pets = shippedCatalog().pets();
    const AppTheme theme = themeOf(ThemeScheme::light);

    // The picture is not there yet: the scene's rows.
    const PixelBuffer grid = postcard(photo, kyoto(), pets, theme, folder.path());
    EXPECT_EQ(grid.width, 120);

    // The file is named after its hash. The photo is the same as before, so only the file's
    // presence changes the result, and an earlier miss must not be remembered.
    PrivateStorage::write(std::string_view(png), folder.path() / (image.sha256 + ".png"));
    const PixelBuffer picture = postcard(photo, kyoto(), pets, theme, folder.path());
    ASSERT_EQ(picture.width, 240);
    ASSERT_EQ(picture.height, 136);
    EXPECT_EQ(at(picture, 0, 0), 0x6496C8u);
    // Shadows darken the picture to seven tenths from row 122; the figures' lowest pixels sit in row 121.
    EXPECT_EQ(at(picture, 80, 122), (100 * 7 / 10) << 16 | (150 * 7 / 10) << 8 | (200 * 7 / 10));
    // Row 121 is the lower half of small row 60, and column 80 is the left centre, 40, doubled.
    EXPECT_EQ(at(picture, 80, 121), 0x6496C8u);  // the figure's empty last row
    // The figure's left foot (its row 14, column 4) is the 2x2 block at (72, 118) on the left and at
    // (152, 118) on the right.
    for (const std::int64_t x : {72, 73, 152, 153})
        for (const std::int64_t y : {118, 119})
            EXPECT_EQ(at(picture, x, y), theme.definition->color(ThemeToken::paperText)) << x << "," << y;
    // The foot's cell is column 32 + 4 = 36 and row 45 + 14 = 59, doubled to (72, 118). Column 71
    // is just outside it and must still show the scene.
    EXPECT_EQ(at(picture, 71, 119), 0x6496C8u);
    lookAt("postcard-scene-image", picture);
}

TEST(EncounterPostcardArt, UpscalingKeepsEveryCellACrispBlock) {
    PixelBuffer small = PixelBuffer::transparent(120, 68);
    small.pixels[0] = 0x123456;
    EXPECT_EQ(EncounterPostcardArt::upscale(small, 1), small);
    const PixelBuffer large = EncounterPostcardArt::upscale(small, 4);
    EXPECT_EQ(large.width, 480);
    EXPECT_EQ(large.height, 272);
    // Cell (0, 0) becomes the block from (0, 0) to (3, 3). This is its last pixel, and the next
    // two checks sit just past its right and lower edges.
    EXPECT_EQ(at(large, 3, 3), 0x123456u);
    EXPECT_EQ(at(large, 4, 0), std::nullopt);
    EXPECT_EQ(at(large, 0, 4), std::nullopt);

    // Ten pixels are far fewer than the 8160 a full picture holds. The rest must be filled with
    // transparent ones, from index 10 on.
    std::vector<std::optional<std::uint32_t>> pixels(10, 0xABCDEF);
    const PixelBuffer transit = EncounterPostcardArt::transitPicture(pixels);
    EXPECT_EQ(transit.width * transit.height, 120 * 68);
    EXPECT_EQ(at(transit, 9, 0), 0xABCDEFu);
    EXPECT_EQ(at(transit, 10, 0), std::nullopt);
}

}  // namespace
}  // namespace roam::app
