/*
 * Draws a meeting as a small picture and turns photo bytes back into colours. Rendering works back
 * to front on one canvas: the terrain's scene, the own pet, the vehicle if there is one, then the
 * companion, so later figures cover earlier ones. Every write goes through one bounds-checked
 * function. The canvas is finally packed into bytes, which the pixel conversion can unpack again.
 */
#include "RoamCore/Content/Encounters/TransitPhoto.hpp"

#include <cstddef>

#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"

namespace roam::TransitPhoto {

namespace {

using Canvas = std::vector<std::uint32_t>;  // width × height colours, row by row

// Drops pixels outside the canvas, so callers may let a wide or tall sprite run over the edge.
// Column 5 of row 2 is index 2 × 120 + 5 = 245.
void paint(Canvas& canvas, int column, int row, std::uint32_t color) {
    if (column < 0 || column >= width || row < 0 || row >= height)
        return;
    canvas[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)] = color;
}

// The sprite centred on `centre`, its lowest visible row just above its shadow.
void place(Canvas& canvas, const PixelSprite& sprite, int centre, const PetPalette& palette) {
    // at() throws when a key is absent, so the scene colours must contain both 'h' and 'd'.
    const std::uint32_t light = EncounterSceneGrid::colors().at('h');
    const std::uint32_t dark = EncounterSceneGrid::colors().at('d');
    // The shadow is 15 pixels wide with a row of 11 beneath it. For centre 40 that is columns 33
    // to 47, then 35 to 45.
    for (int c = centre - 7; c <= centre + 7; ++c)
        paint(canvas, c, groundRow, light);
    for (int c = centre - 5; c <= centre + 5; ++c)
        paint(canvas, c, groundRow + 1, dark);

    // Fully transparent rows at the bottom are dropped so the figure stands on its shadow.
    std::size_t drawn = 0;
    // Ends as one past the last row that holds anything but dots. For rows "..", "aa", ".." it is
    // 2; blank rows at the top are kept.
    for (std::size_t r = 0; r < sprite.rows.size(); ++r)
        if (sprite.rows[r].find_first_not_of('.') != std::string::npos)
            drawn = r + 1;
    // A sprite with no visible row leaves just its shadow.
    if (drawn == 0)
        return;
    // A sprite without a size counts as width 0, which puts its left edge on the centre. A width
    // of 15 at centre 40 starts at column 33.
    const std::int64_t spriteWidth = sprite.size.empty() ? 0 : sprite.size[0];
    const int left = centre - static_cast<int>(spriteWidth / 2);
    for (std::size_t r = 0; r < drawn; ++r) {
        // The last drawn row always lands on row 60: with 20 drawn rows, they cover rows 41 to 60.
        const int row = groundRow - static_cast<int>(drawn) + static_cast<int>(r);
        const std::vector<std::string> characters = PixelSprite::characters(sprite.rows[r]);
        for (std::size_t k = 0; k < characters.size(); ++k) {
            const std::optional<std::uint32_t> color = palette.color(characters[k]);
            // A character without a palette colour is transparent and keeps what was painted
            // beneath it.
            if (color)
                paint(canvas, left + static_cast<int>(k), row, *color);
        }
    }
}

}  // namespace

PetForm form(const EncounterAppearance& appearance) {
    if (appearance.stage == "juvenile")
        return PetForm::juvenile;
    if (appearance.stage == "teen")
        return PetForm::teen;
    return PetForm::hatchling;
}

std::vector<std::string> backgroundRows(TransitTerrain terrain) {
    return EncounterFallbackStage::rows(enumText(terrain), std::nullopt, false, terrain);
}

std::vector<std::uint8_t> render(TransitTerrain terrain, const EncounterAppearance& own,
                                 const PixelSprite& companion, const std::optional<PixelSprite>& vehicle,
                                 const PetCatalog& pets) {
    const std::map<char, std::uint32_t>& scene = EncounterSceneGrid::colors();
    // Starts black, and stays black wherever the scene has no row, no column or no known colour.
    Canvas canvas(static_cast<std::size_t>(width) * height, 0);
    const std::vector<std::string> rows = backgroundRows(terrain);
    for (int row = 0; row < height && row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < width && column < static_cast<int>(rows[row].size()); ++column) {
            const auto color = scene.find(rows[row][static_cast<std::size_t>(column)]);
            if (color != scene.end())
                paint(canvas, column, row, color->second);
        }

    const PetPalette& palette = pets.palette();
    // Two figures stand at columns 40 and 80; with a vehicle the three stand at 30, 60 and 90.
    place(canvas, pets.sprite(PetID{own.species}, form(own)), vehicle ? 30 : 40, palette);
    if (vehicle)
        place(canvas, *vehicle, 60, palette);
    place(canvas, companion, vehicle ? 90 : 80, palette);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(canvas.size() * 3);
    for (const std::uint32_t color : canvas) {
        // Each cast keeps the low eight bits, so 0x123456 becomes 0x12, 0x34, 0x56. Readers of
        // stored photos expect this order.
        bytes.push_back(static_cast<std::uint8_t>(color >> 16));
        bytes.push_back(static_cast<std::uint8_t>(color >> 8));
        bytes.push_back(static_cast<std::uint8_t>(color));
    }
    return bytes;
}

std::vector<std::optional<std::uint32_t>> pixels(const std::vector<std::uint8_t>& rgb) {
    std::vector<std::optional<std::uint32_t>> result;
    result.reserve(rgb.size() / 3);
    // The bound keeps all three reads in range: 7 bytes give two colours. Every entry added holds
    // a value, none is empty.
    for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3)
        result.emplace_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    return result;
}

}  // namespace roam::TransitPhoto
