// The floor layer of the home room (RoomPixels::floor): drawn over the room image, transparent but
// for the floor's story, and continuing the floor downwards for views taller than the room.

#include "RoamCore/Display/Pixels/RoomPixels.hpp"

#include <algorithm>
#include <array>
#include <variant>

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Display/Pixels/RoomPalette.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"

namespace roam::RoomPixels {

namespace {

using T = ThemeToken;

// The room canvas is 192 rows; a layer is never shorter, and never absurdly taller than a screen.
constexpr std::int64_t roomRows = 192;
constexpr std::int64_t tallestLayer = 4096;

// Repaints from row 184, where the room's own footing begins, and sets a new footing in the last 8
// rows. With h = 224 the planks fill rows 184 to 215 and the footing 216 to 223. The caller makes
// sure that h is above 192.
void extension(RoomCanvas& c, const RoomPalette& w, std::int64_t h) {
    c.rect(w.token(T::roomFloor), 0, 184, 240, h - 8 - 184);
    // `k` goes on from the plank bands 0 to 3 that `shell` draws in the room image, so the joints
    // keep their stagger across the border: band 4 starts at (31 × 4 + 14) % 48 = 42. Change the
    // formula in both places or the floor shows a break.
    for (std::int64_t k = 4, y0 = 184; y0 < h - 8; ++k, y0 += 16) {
        c.rect(w.plankLine, 0, y0, 240, 1);
        // The last band may be cut short by the footing: h = 200 leaves 8 rows.
        const std::int64_t bandRows = std::min<std::int64_t>(16, h - 8 - y0);
        for (std::int64_t x = (31 * k + 14) % 48;; x += 48) {
            if (x > 6) {
                c.rect(w.plankLine, x, y0, 1, bandRows);
                // Nails sit 3 rows from either end of a joint; in a band of one or two rows they
                // would land outside it.
                if (h - 8 - y0 > 7) {
                    c.rect(w.token(T::roomWoodDark), x - 2, y0 + 3, 1, 1);
                    c.rect(w.token(T::roomWoodDark), x + 2, y0 + bandRows - 3, 1, 1);
                }
            }
            // Tested after drawing, so the last joint lies between 186 and 233, left of the post
            // at 234.
            if (x > 185)
                break;
        }
    }
    // The posts come after the planks because the lines run the full 240 columns and must end
    // under them.
    const std::int64_t postRows = h - 8 - 184;
    c.rect(w.woodDeep, 0, 184, 6, postRows);
    c.rect(w.woodDeep, 234, 184, 6, postRows);
    c.rect(w.woodMid, 1, 184, 4, postRows);
    c.rect(w.woodMid, 235, 184, 4, postRows);
    c.drawFooting(h - 8, h, 240, w.woodInk, w.token(T::roomCabinet), w.token(T::roomShadow),
                  w.token(T::roomDoor), w.token(T::roomDoorDark));
}

// Lays up to eight patches in two rows of four, 20 columns and 11 rows apart; further ones are
// ignored. Index 5 gets x = 20 and y = 11, so its white edge starts at (110, 162). The coloured
// middle matches the outlines that `rugAndTable` draws on the rug, so both must move together.
void patches(RoomCanvas& c, const RoomPalette& w, const std::vector<RoomFloor::Patch>& patches) {
    const std::array<std::uint32_t, 5> colors{w.palette("c"), w.palette("w"), w.palette("b"), w.palette("g"),
                                              w.palette("o")};
    const std::uint32_t cloth = w.token(T::paperCompanionText);
    const std::uint32_t white = w.palette("w");
    for (std::size_t index = 0; index < patches.size() && index < 8; ++index) {
        const auto i = static_cast<std::int64_t>(index);
        const std::int64_t x = 20 * (i % 4);
        const std::int64_t y = 11 * (i / 4);
        // The lookup is unchecked: `colorIndex()` has to stay within 0 to 4.
        const std::uint32_t color = colors[static_cast<std::size_t>(patches[index].colorIndex())];
        const std::uint32_t dark = mix(color, w.palette("k"), 0.35);
        const std::uint32_t light = mix(color, white, 0.45);
        // One pixel right and down of the white piece drawn next, so just its right column and
        // bottom row remain as a shadow.
        c.rect(mix(cloth, w.token(T::roomWoodDark), 0.22), 91 + x, 152 + y, 14, 8);
        c.rect(white, 90 + x, 151 + y, 14, 8);
        for (const std::int64_t sx : {91, 94, 97, 100}) {
            c.set(sx + x, 151 + y, cloth);
            c.set(sx + x, 158 + y, cloth);
        }
        c.rect(color, 91 + x, 152 + y, 12, 6);
        c.rect(light, 92 + x, 153 + y, 3, 1);
        // The motif follows the position in the list, not the patch, so removing an early patch
        // changes the motif of those after it.
        switch (i % 3) {
            case 0:
                c.rect(dark, 94 + x, 156 + y, 6, 1);
                c.rect(dark, 96 + x, 154 + y, 3, 2);
                break;
            case 1:
                c.rect(dark, 93 + x, 156 + y, 8, 1);
                c.rect(white, 96 + x, 156 + y, 2, 1);
                c.rect(dark, 95 + x, 155 + y, 4, 1);
                break;
            default:
                c.rect(dark, 97 + x, 153 + y, 2, 4);
                c.rect(white, 99 + x, 154 + y, 2, 2);
                break;
        }
    }
}

// The body is the same for every state; the state then adds its front. Whatever is neither Nailed
// nor Ready gets the dark opening and the raised lid.
void crate(RoomCanvas& c, const RoomPalette& w, const RoomFloor::Crate& state) {
    c.rect(w.woodInk, 201, 146, 26, 24);
    c.rect(w.woodGlint, 202, 147, 24, 4);
    c.rect(w.token(T::roomWood), 202, 151, 24, 18);
    c.rect(w.token(T::roomWoodDark), 202, 151, 24, 1);
    c.rect(mix(w.token(T::roomWood), w.token(T::roomWoodDark), 0.18), 205, 153, 18, 14);
    c.rect(w.token(T::roomWood), 205, 157, 18, 1);
    c.rect(w.token(T::roomWood), 205, 162, 18, 1);
    c.rect(w.token(T::roomWoodDark), 204, 152, 2, 16);
    c.rect(w.token(T::roomWoodDark), 222, 152, 2, 16);
    for (const auto& [x, y] : std::array<std::pair<std::int64_t, std::int64_t>, 4>{
             {{203, 152}, {224, 152}, {203, 167}, {224, 167}}})
        c.set(x, y, w.palette("y"));
    if (std::holds_alternative<RoomFloor::Crate::Nailed>(state.state)) {
        c.rect(w.token(T::roomPaper), 212, 147, 4, 22);
        c.rect(w.token(T::roomMail), 213, 147, 2, 22);
        c.rect(w.palette("y"), 211, 157, 6, 5);
        c.rect(w.token(T::roomMail), 212, 158, 4, 3);
    } else if (std::holds_alternative<RoomFloor::Crate::Ready>(state.state)) {
        c.rect(w.palette("y"), 211, 156, 6, 6);
        c.rect(w.token(T::roomLight), 212, 157, 4, 4);
    } else {
        c.rect(w.token(T::roomShadow), 204, 148, 20, 6);
        c.rect(w.woodGlint, 200, 143, 24, 3);
    }
}

}  // namespace

// Later steps cover earlier ones, so the extension goes first and the loose board last. Pixels no
// step touches stay transparent and let the room image show through.
PixelBuffer floor(const RoomFloor& display, std::int64_t rows, const ThemeDefinition& theme,
                  const PetCatalog& catalog, bool showsLooseBoard) {
    // 100 rows become 192 and 10000 become 4096, which bounds the buffer.
    const std::int64_t h = std::clamp(rows, roomRows, tallestLayer);
    PixelBuffer buffer = PixelBuffer::transparent(240, h);
    RoomCanvas c(buffer);
    const RoomPalette w(theme, catalog);

    if (h > roomRows)
        extension(c, w, h);

    static constexpr std::array<std::int64_t, 4> prints{0, 2, 4, 6};
    // Levels outside 0 to 3 count as the nearest one, which also keeps the lookup in range.
    const std::int64_t count =
        prints[static_cast<std::size_t>(std::clamp<std::int64_t>(display.footprintLevel, 0, 3))];
    // Level 2 gives four prints at x 186, 179, 172 and 165, on rows 125 and 128 in turn.
    for (std::int64_t i = 0; i < count; ++i)
        c.rect(w.token(T::roomShadow), 186 - 7 * i, i % 2 == 0 ? 125 : 128, 3, 2);

    patches(c, w, display.patches);

    const PixelBuffer box = PetPixels::item("box", catalog);
    // Three parcels at most are drawn, whatever the list holds.
    for (std::size_t i = 0; i < display.parcels.size() && i < 3; ++i) {
        const RoomLayout::Bounds at = RoomLayout::parcel(static_cast<std::int64_t>(i));
        c.sprite(box.pixels, box.width, at.x, at.y, 1);
    }

    crate(c, w, display.crate);

    if (showsLooseBoard) {
        c.rect(w.token(T::roomShadow), 17, 172, 24, 12);
        c.rect(w.woodInk, 16, 170, 24, 12);
        c.rect(w.token(T::roomWood), 17, 171, 22, 10);
        c.rect(w.woodGlint, 17, 171, 22, 1);
        c.rect(w.token(T::roomWoodDark), 19, 176, 18, 1);
    }
    return buffer;
}

}  // namespace roam::RoomPixels
