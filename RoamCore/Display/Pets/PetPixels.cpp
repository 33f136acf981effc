/*
 * Turns rows of text, one character per pixel, into pixel buffers by looking each character up in
 * the catalog's palette. The text drawing all goes through drawRows, which does the clipping;
 * picture and builtIn wrap it for whole sprites, while frame first flattens body and layers into a
 * separate grid and then moves those pixels onto a canvas one row taller. Clothes and nightcap go
 * on after that move, because they are placed by anchor and shifted whole instead of being split
 * into body and foot rows. Nothing is kept between calls, and later drawing covers earlier
 * drawing.
 */
#include "RoamCore/Display/Pets/PetPixels.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace roam::PetPixels {

namespace {

using Pixels = std::vector<std::optional<std::uint32_t>>;
using Recolor = std::map<std::string, std::string>;

// Twelve columns, which addNightcap picks for a canvas 16 wide; the ten-column cap below serves
// every other width.
constexpr std::array<std::string_view, 4> wideNightcap{"...ggggll...", "..gggggll...", ".gggggggll..",
                                                       "llllllllllww"};
constexpr std::array<std::string_view, 4> narrowNightcap{"...ggggll.", "..gggggll.", ".gggggggll",
                                                         "llllllllww"};
constexpr std::array<std::string_view, 9> envelopeRows{"kkkkkkkkkkkk", "kwwwwwwwwwrk", "kkwwwwwwwrrk",
                                                       "kwkwwwwwwwwk", "kwwkwwwwkwwk", "kwwwkkkkwwwk",
                                                       "kwwwwwwwwwwk", "kwlllllllwwk", "kkkkkkkkkkkk"};
constexpr std::array<std::string_view, 9> visitNoteRows{"....rr....", "kkkkrrkkkk", "kwwwwwwwwk",
                                                        "kwggggwwwk", "kwwwwwwwwk", "kwgggggwwk",
                                                        "kwwwwwwwwk", "kwwwwwwpwk", "kkkkkkkkkk"};

// Positions from content are drawn only within this distance of the picture, so that adding anchors,
// offsets and lifts can never overflow; anything farther lies off every picture anyway.
constexpr std::int64_t farthest = std::int64_t{1} << 24;

// Both ends are excluded: 16777215 passes, 16777216 does not. Comparing with each end avoids
// taking an absolute value, which the smallest 64-bit number does not have.
bool near(std::int64_t value) {
    return value > -farthest && value < farthest;
}

// The sprite's declared width and height; zero for a size of the wrong shape.
std::pair<std::int64_t, std::int64_t> declaredSize(const PixelSprite& sprite) {
    if (sprite.size.size() < 2)
        return {0, 0};
    return {sprite.size[0], sprite.size[1]};
}

// A recolor entry swaps the character, not the colour: the replacement is looked up in the same
// palette, and only its first character counts. An empty replacement is treated as no entry, so
// front() is reached only when there is text to split. The result is empty when the palette has no
// colour for the character.
std::optional<std::uint32_t> colorOf(const std::string& character, const PetCatalog& catalog,
                                     const Recolor& recolor) {
    if (const auto replaced = recolor.find(character); replaced != recolor.end() && !replaced->second.empty())
        return catalog.palette().color(PixelSprite::characters(replaced->second).front());
    return catalog.palette().color(character);
}

// Draws the rows' pixels into a canvas of `width` columns with their top-left at (x0, y0); "." and,
// when `transparentSkips`, characters the palette lacks leave the canvas as it was, other unknown
// characters clear it. Everything outside the canvas is dropped.
void drawRows(Pixels& canvas, std::int64_t width, std::int64_t height, std::int64_t x0, std::int64_t y0,
              const auto& rows, const PetCatalog& catalog, const Recolor& recolor, bool unknownSkips) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::int64_t y = y0 + static_cast<std::int64_t>(k);
        // Tested before the row is split, so rows off the canvas cost little and a negative y
        // never reaches the index below.
        if (y < 0 || y >= height)
            continue;
        const std::vector<std::string> characters = PixelSprite::characters(rows[k]);
        for (std::size_t j = 0; j < characters.size(); ++j) {
            const std::int64_t x = x0 + static_cast<std::int64_t>(j);
            if (x < 0 || x >= width || characters[j] == ".")
                continue;
            const std::optional<std::uint32_t> color = colorOf(characters[j], catalog, recolor);
            if (!color && unknownSkips)
                continue;
            // Pixels are stored row by row: on a canvas 16 wide, x 3 and y 2 give index 35. When
            // unknownSkips is false an empty color is stored too, which cuts a hole through
            // whatever was drawn there before.
            canvas[static_cast<std::size_t>(y * width + x)] = color;
        }
    }
}

PixelBuffer picture(const PixelSprite& sprite, const PetCatalog& catalog, const Recolor& recolor) {
    const auto [width, height] = declaredSize(sprite);
    PixelBuffer buffer = PixelBuffer::transparent(width, height);
    // The bounds come from the buffer, not from the declared size, so clipping matches the buffer
    // being written to. Rows longer or more numerous than the size are cut off.
    drawRows(buffer.pixels, buffer.width, buffer.height, 0, 0, sprite.rows, catalog, recolor, true);
    return buffer;
}

template <std::size_t N>
PixelBuffer builtIn(const std::array<std::string_view, N>& rows, const PetCatalog& catalog) {
    // The first row sets the width and the number of rows the height, so all rows of a built-in
    // picture need the same length; a longer one would be cut. Counting bytes works because these
    // rows are plain ASCII.
    PixelBuffer buffer = PixelBuffer::transparent(static_cast<std::int64_t>(rows.front().size()), N);
    drawRows(buffer.pixels, buffer.width, buffer.height, 0, 0, rows, catalog, {}, true);
    return buffer;
}

// Both ends belong to the feet: {13, 15} makes rows 13, 14 and 15 foot rows. With fewer than two
// values no row is a foot, and frame then moves the whole body as one piece.
bool footRow(const SpriteMotion& motion, std::int64_t row) {
    return motion.footRows.size() >= 2 && motion.footRows[0] <= row && row <= motion.footRows[1];
}

// The body with its layers laid over it, each pixel at its own row and column of the body grid.
Pixels bodyWithLayers(const PixelSprite& body, const std::vector<PixelSprite>& layers, std::int64_t width,
                      std::int64_t height, const PetCatalog& catalog) {
    Pixels source(static_cast<std::size_t>(width * height));
    drawRows(source, width, height, 0, 0, body.rows, catalog, {}, true);
    for (const PixelSprite& layer : layers)
        drawRows(source, width, height, 0, 0, layer.rows, catalog, {}, true);
    return source;
}

// Draws in the order of the slot list, so the head item covers the neck item where they overlap.
// Each slot stands alone: a missing item, a wrong slot or an unusable anchor skips that slot and
// the others are still drawn.
void addWardrobe(Pixels& canvas, std::int64_t width, std::int64_t height, const PetID& pet,
                 const PetAppearance& appearance, const PetCatalog& catalog, std::int64_t lift) {
    if (catalog.find(pet) == nullptr)
        return;
    const SpriteMotion& motion = catalog.motion(pet, appearance.form);
    for (const WardrobeSlot slot :
         {WardrobeSlot::body, WardrobeSlot::back, WardrobeSlot::neck, WardrobeSlot::head}) {
        const WardrobeItem* worn = nullptr;
        if (slot == WardrobeSlot::body) {
            if (!appearance.raincoat)
                continue;
            // The raincoat comes from the system wardrobe; whatever `wearing` holds for the body
            // slot is not read.
            worn = catalog.systemWardrobeItem("raincoat");
        } else if (slot != WardrobeSlot::head || !appearance.nightcap) {
            // With a nightcap on, the head slot does not get here, so `worn` stays null and the
            // check below skips it.
            const auto named = appearance.wearing.find(slot);
            if (named == appearance.wearing.end())
                continue;
            for (const WardrobeItem& item : catalog.playerWardrobe()) {
                // Id and slot must both match, so an item worn in a slot it was not made for is
                // not drawn.
                if (item.id == named->second && item.slot == slot) {
                    worn = &item;
                    break;
                }
            }
        }
        if (worn == nullptr || worn->slot != slot || worn->offset.size() < 2)
            continue;
        const std::optional<std::vector<std::int64_t>> anchor = motion.anchor(slot, width);
        // Anchor and offset are checked one by one, before they are added; checking the sum would
        // come too late to prevent an overflow.
        if (!anchor || anchor->size() < 2 || !near((*anchor)[0]) || !near((*anchor)[1]) ||
            !near(worn->offset[0]) || !near(worn->offset[1]))
            continue;
        // The lift moves clothes together with the raised or lowered body. Passing false lets
        // characters the palette lacks erase the body beneath, while "." leaves it visible.
        drawRows(canvas, width, height, (*anchor)[0] + worn->offset[0], (*anchor)[1] + worn->offset[1] + lift,
                 worn->sprite(appearance.form).rows, catalog, {}, false);
    }
}

void addNightcap(Pixels& canvas, std::int64_t width, std::int64_t height,
                 const std::vector<std::int64_t>& anchor, const PetCatalog& catalog, std::int64_t offset) {
    if (anchor.size() < 2 || !near(anchor[0]) || !near(anchor[1]))
        return;
    if (width == 16)
        drawRows(canvas, width, height, anchor[0], anchor[1] + offset, wideNightcap, catalog, {}, false);
    else
        drawRows(canvas, width, height, anchor[0], anchor[1] + offset, narrowNightcap, catalog, {}, false);
}

}  // namespace

PixelBuffer frame(const PetID& pet, PetFrame frame, const PetCatalog& catalog,
                  const PetAppearance& appearance) {
    const PixelSprite& body = catalog.sprite(pet, appearance.form);
    const auto [width, bodyHeight] = declaredSize(body);
    // The upper limit is tested first so that bodyHeight + 1 cannot overflow.
    if (bodyHeight <= 0 || bodyHeight >= PixelBuffer::maximumPixels)
        return PixelBuffer{};
    PixelBuffer canvas = PixelBuffer::transparent(width, bodyHeight + 1);
    // Must come before bodyWithLayers, which turns width times height into an unsigned size, and
    // before the division by width.
    if (canvas.pixels.empty())
        return PixelBuffer{};
    const std::int64_t height = canvas.height;
    const SpriteMotion& motion = catalog.motion(pet, appearance.form);
    const PetFrameMotion move = PetFrameMotion::of(frame);
    const Pixels source = bodyWithLayers(body, catalog.layers(pet, appearance.form, appearance.identity),
                                         width, bodyHeight, catalog);

    for (std::size_t i = 0; i < source.size(); ++i) {
        // Empty pixels are skipped, not copied, so they cannot wipe out a pixel already moved to
        // the same place.
        if (!source[i])
            continue;
        const std::int64_t row = static_cast<std::int64_t>(i) / width;
        const std::int64_t column = static_cast<std::int64_t>(i) % width;
        const bool foot = footRow(motion, row);
        const std::int64_t x = foot ? column + move.footShift : column;
        // Feet land one row down and only shift sideways, while the rest moves by the lift. With
        // feet from row 14, row 13 lands on 14 at lift 1 and touches the feet at 15; at lift 0 it
        // stays on 13 and leaves row 14 empty.
        const std::int64_t y = foot ? row + 1 : row + move.lift;
        if (x < 0 || x >= width || y >= height)
            continue;
        canvas.pixels[static_cast<std::size_t>(y * width + x)] = source[i];
    }

    // With the body raised over feet that stay down, the row between them is empty: fill it from the
    // feet wherever both sides are coloured, so the legs do not look cut off.
    if (move.lift == 0 && motion.footRows.size() >= 2) {
        const std::int64_t f = motion.footRows[0];
        // Keeps the rows f - 1 and f + 1, read below, inside the canvas.
        if (f >= 1 && f < height - 1) {
            for (std::int64_t x = 0; x < width; ++x) {
                const auto above = canvas.pixels[static_cast<std::size_t>((f - 1) * width + x)];
                const auto below = canvas.pixels[static_cast<std::size_t>((f + 1) * width + x)];
                if (above && below)
                    canvas.pixels[static_cast<std::size_t>(f * width + x)] = below;
            }
        }
    }

    if (appearance.raincoat || !appearance.wearing.empty())
        addWardrobe(canvas.pixels, width, height, pet, appearance, catalog, move.lift);
    // Drawn last and moved by its own offset, not by the lift.
    if (appearance.nightcap)
        addNightcap(canvas.pixels, width, height, motion.nightcapAnchor, catalog, move.nightcapOffset);
    return canvas;
}

PixelBuffer body(const PetID& pet, const PetCatalog& catalog, const PetAppearance& appearance) {
    PixelBuffer rest = frame(pet, PetFrame::rest, catalog, appearance);
    // An empty frame has no row to remove, so erasing from it would run past the end.
    if (rest.height <= 1)
        return PixelBuffer{};
    // The first `width` pixels are the top row: a 16 x 17 frame of 272 pixels becomes 16 x 16 with
    // 256. The height has to drop with them to keep size and pixels in agreement.
    rest.pixels.erase(rest.pixels.begin(), rest.pixels.begin() + rest.width);
    rest.height -= 1;
    return rest;
}

PixelBuffer egg(const PetID& pet, bool cracked, const PetCatalog& catalog) {
    const PixelSprite& shared = cracked ? catalog.eggs().cracked : catalog.eggs().base;
    const PetDefinition* species = catalog.find(pet);
    // An unknown species gets an empty recolor map, which leaves each character with its plain
    // palette colour.
    return picture(shared, catalog, species != nullptr ? species->egg.recolor : Recolor{});
}

PixelBuffer sprite(const PixelSprite& sprite, const PetCatalog& catalog) {
    return picture(sprite, catalog, {});
}

PixelBuffer item(std::string_view iconID, const PetCatalog& catalog) {
    const auto found = catalog.icons().find(std::string(iconID));
    if (found == catalog.icons().end())
        return PixelBuffer{};
    return sprite(found->second, catalog);
}

PixelBuffer item(const Item& item, const PetCatalog& catalog) {
    return sprite(catalog.art(item), catalog);
}

PixelBuffer strayEnvelope(const PetCatalog& catalog) {
    return builtIn(envelopeRows, catalog);
}

PixelBuffer visitNote(const PetCatalog& catalog) {
    return builtIn(visitNoteRows, catalog);
}

}  // namespace roam::PetPixels
