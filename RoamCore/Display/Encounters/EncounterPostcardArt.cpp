/*
 * Builds a postcard by painting onto one pixel buffer from back to front: background, ground
 * shadows, then the two figures. The image function picks the scale, 2 over a supplied picture and
 * 1 over a character grid, and the canvas carries it so that later steps can reckon in grid cells.
 * Each step overwrites the pixels it covers, so the order decides what stays visible. An empty
 * pixel is see-through and leaves what lies beneath. Enlarging and the transit picture work on
 * plain buffers without the canvas.
 */
#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"

#include <array>
#include <string_view>

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"

namespace roam::EncounterPostcardArt {

namespace {

// Species whose sprites look to the right: a partner of theirs on the right is turned to face the pet.
bool facesRight(std::string_view species) {
    return species == "pigeon" || species == "snail";
}

// '#' marks a filled pixel. Keep 16 rows of at most 16 characters: the copy into the 16 by 16
// buffer has no bounds check of its own.
constexpr std::array<std::string_view, 16> fallbackFigure{
    "......####......", ".....######.....", "....########....", "....########....",
    ".....######.....", "......####......", ".....######.....", "....########....",
    "...##########...", "...##########...", "....########....", "....########....",
    ".....######.....", ".....##..##.....", "....###..###....", "................"};

PetForm formOf(std::string_view stage) {
    if (stage == "juvenile")
        return PetForm::juvenile;
    if (stage == "teen")
        return PetForm::teen;
    // Every other stage name, an empty one included, draws as a hatchling.
    return PetForm::hatchling;
}

// A canvas of 120 × 68 grid cells, each `scale` pixels square.
struct Canvas {
    PixelBuffer pixels;
    std::int64_t scale = 1;
    // First pixel row below the feet: row 61 at scale 1, row 122 at scale 2.
    std::int64_t ground() const { return 61 * scale; }

    // Takes buffer pixels, not grid cells, so callers multiply by the scale first. The bounds are
    // the buffer's own, so a supplied picture of another size clips the drawing instead of being
    // overrun. Callers must expect null outside it.
    std::optional<std::uint32_t>* at(std::int64_t column, std::int64_t row) {
        if (column < 0 || row < 0 || column >= pixels.width || row >= pixels.height)
            return nullptr;
        return &pixels.pixels[static_cast<std::size_t>(row * pixels.width + column)];
    }

    // The sprite standing on the ground line with `standing` of its rows, centred on grid column `centre`.
    void place(const PixelBuffer& sprite, std::int64_t centre, std::int64_t standing, bool mirror) {
        // A 16 wide sprite centred on 40 starts at column 32 at scale 1 and at pixel 64 at scale
        // 2.
        const std::int64_t left = centre * scale - (sprite.width * scale) / 2;
        // With 16 standing rows at scale 1 the top is 61 - 16 = 45, so the last standing row is
        // 60, just above the ground line. Rows beyond the standing count fall on or below that
        // line.
        const std::int64_t top = ground() - standing * scale;
        for (std::int64_t y = 0; y < sprite.height; ++y)
            for (std::int64_t x = 0; x < sprite.width; ++x) {
                const auto index = static_cast<std::size_t>(y * sprite.width + x);
                // The size check covers a sprite that holds fewer pixels than its width and height
                // promise.
                if (index >= sprite.pixels.size() || !sprite.pixels[index])
                    continue;
                // Mirroring swaps columns within the sprite's own width, so its place stays the
                // same: of 16 columns, 0 lands on 15.
                const std::int64_t column = mirror ? sprite.width - 1 - x : x;
                for (std::int64_t dy = 0; dy < scale; ++dy)
                    for (std::int64_t dx = 0; dx < scale; ++dx)
                        if (auto* pixel = at(left + column * scale + dx, top + y * scale + dy))
                            *pixel = *sprite.pixels[index] & 0xFFFFFF;
            }
    }
};

Canvas gridCanvas(const EncounterPhoto& photo, const City& city, ThemeScheme scheme, std::uint32_t land) {
    const std::vector<std::string> rows =
        photo.scene ? photo.scene->rows : EncounterFallbackStage::rows(city, scheme == ThemeScheme::dark);
    Canvas canvas{PixelBuffer::transparent(EncounterSceneGrid::width, EncounterSceneGrid::height), 1};
    const auto& colors = EncounterSceneGrid::colors();
    for (std::size_t y = 0; y < rows.size() && y < static_cast<std::size_t>(EncounterSceneGrid::height); ++y)
        for (std::size_t x = 0; x < rows[y].size() && x < static_cast<std::size_t>(EncounterSceneGrid::width);
             ++x) {
            // A character without a colour becomes land. Cells that short or missing rows do not
            // reach stay transparent.
            const auto found = colors.find(rows[y][x]);
            *canvas.at(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)) =
                found != colors.end() ? found->second : land;
        }
    return canvas;
}

void shadows(Canvas& canvas, bool image) {
    const auto& colors = EncounterSceneGrid::colors();
    const auto paint = [&](std::int64_t fromRow, std::int64_t fromColumn, std::int64_t toColumn, char shade) {
        for (std::int64_t row = fromRow; row < fromRow + canvas.scale; ++row)
            for (std::int64_t column = fromColumn; column < toColumn; ++column) {
                auto* pixel = canvas.at(column, row);
                if (pixel == nullptr)
                    continue;
                // A supplied picture is darkened to 7/10 per channel, so its texture shows through
                // the shadow: 200 becomes 140. A grid takes the flat shade colour instead, and
                // keeps its cell when the palette lacks that shade.
                if (image) {
                    if (*pixel) {
                        const std::uint32_t c = **pixel;
                        *pixel = (((c >> 16) & 0xFF) * 7 / 10) << 16 | (((c >> 8) & 0xFF) * 7 / 10) << 8 |
                                 ((c & 0xFF) * 7 / 10);
                    }
                } else if (const auto found = colors.find(shade); found != colors.end()) {
                    *pixel = found->second;
                }
            }
    };
    const std::int64_t s = canvas.scale;
    // The centres must match the columns at which the figures are placed. Around 40 the upper band
    // covers cells 33 to 47 and the lower one 35 to 45, which rounds the shadow off.
    for (const std::int64_t x : {40, 80}) {
        paint(canvas.ground(), (x - 7) * s, (x + 8) * s, 'h');
        paint(canvas.ground() + s, (x - 5) * s, (x + 6) * s, 'd');
    }
}

// How many rows a courier stands on: down to its lowest row that holds a visible character.
std::int64_t standingRows(const PixelSprite& sprite, std::int64_t height) {
    // Searches from the bottom up. If the last two of 16 rows hold only ".", the result is 14, and
    // the courier is set two rows lower so that its feet meet the ground. A sprite with no visible
    // character counts its full height.
    for (std::size_t row = sprite.rows.size(); row-- > 0;) {
        for (const auto& character : PixelSprite::characters(sprite.rows[row]))
            if (character != ".")
                return static_cast<std::int64_t>(row) + 1;
    }
    return height;
}

}  // namespace

PixelBuffer sprite(const EncounterAppearance& appearance, const PetCatalog& catalog,
                   std::uint32_t silhouette) {
    const PetID species{appearance.species};
    // Checked first because only a species in the catalog has a frame to draw; the silhouette
    // colour is used for the fallback figure alone.
    if (catalog.find(species) != nullptr)
        return PetPixels::frame(species, PetFrame::rest, catalog,
                                PetAppearance{.form = formOf(appearance.stage)});
    PixelBuffer figure = PixelBuffer::transparent(16, 16);
    for (std::size_t y = 0; y < fallbackFigure.size(); ++y)
        for (std::size_t x = 0; x < fallbackFigure[y].size(); ++x)
            if (fallbackFigure[y][x] == '#')
                figure.pixels[y * 16 + x] = silhouette & 0xFFFFFF;
    return figure;
}

PixelBuffer image(const EncounterPhoto& photo, const City& city, const PetCatalog& pets,
                  const std::optional<ThemeDefinition>& theme, ThemeScheme scheme,
                  const std::optional<PixelBuffer>& scenePicture) {
    // A theme without a definition draws in the light standard's ink and land.
    const std::uint32_t paperText = theme ? theme->color(ThemeToken::paperText) : 0x2A201A;
    const std::uint32_t land = theme ? theme->color(ThemeToken::mapLand) : 0xC7C58B;
    const bool image = scenePicture.has_value();
    Canvas canvas = image ? Canvas{*scenePicture, 2} : gridCanvas(photo, city, scheme, land);
    // Must come before the figures, or the shadow would darken or cover any part of them that
    // reaches below the ground line.
    shadows(canvas, image);

    const PixelBuffer own = sprite(photo.own, pets, paperText);
    canvas.place(own, 40, own.height, false);
    if (!photo.courier) {
        const PixelBuffer partner = sprite(photo.partner, pets, paperText);
        // Only the partner can be mirrored; the pet on the left and a courier are drawn as they
        // are.
        canvas.place(partner, 80, partner.height, facesRight(photo.partner.species));
    } else {
        const PixelBuffer courier = PetPixels::sprite(photo.courier->sprite, pets);
        canvas.place(courier, 80, standingRows(photo.courier->sprite, courier.height), false);
    }
    // A member of a local object is not moved on return by itself; without the move the whole
    // buffer would be copied.
    return std::move(canvas.pixels);
}

PixelBuffer upscale(const PixelBuffer& picture, int factor) {
    // An empty picture, or a result above the pixel limit, also comes back at its original size,
    // so callers should read the size from the result.
    if (factor <= 1 || picture.width <= 0 || picture.height <= 0 ||
        picture.width * factor * picture.height * factor > PixelBuffer::maximumPixels)
        return picture;
    PixelBuffer large = PixelBuffer::transparent(picture.width * factor, picture.height * factor);
    for (std::int64_t y = 0; y < picture.height; ++y)
        for (std::int64_t x = 0; x < picture.width; ++x) {
            const auto index = static_cast<std::size_t>(y * picture.width + x);
            if (index >= picture.pixels.size() || !picture.pixels[index])
                continue;
            // At factor 4 the source pixel in column 1 of row 0 fills columns 4 to 7 of rows 0 to
            // 3.
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                    large
                        .pixels[static_cast<std::size_t>((y * factor + dy) * large.width + x * factor + dx)] =
                        *picture.pixels[index] & 0xFFFFFF;
        }
    return large;
}

PixelBuffer transitPicture(const std::vector<std::optional<std::uint32_t>>& pixels) {
    PixelBuffer picture = PixelBuffer::transparent(EncounterSceneGrid::width, EncounterSceneGrid::height);
    // Pixels run row by row from the top left, and empty entries stay transparent.
    for (std::size_t i = 0; i < pixels.size() && i < picture.pixels.size(); ++i)
        picture.pixels[i] = pixels[i];
    return picture;
}

}  // namespace roam::EncounterPostcardArt
