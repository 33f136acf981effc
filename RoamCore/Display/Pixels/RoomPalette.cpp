/*
 * Resolves the room's colours: tokens and characters are looked up at each call, while the wood
 * tones are mixed once, at construction.
 */
#include "RoamCore/Display/Pixels/RoomPalette.hpp"

#include "RoamCore/Display/Pixels/RoomPixels.hpp"

namespace roam {

// Keeps references, so the theme and the catalog must outlive the palette.
RoomPalette::RoomPalette(const ThemeDefinition& theme, const PetCatalog& catalog)
    : theme_(theme), catalog_(catalog) {
    using T = ThemeToken;
    woodInk = RoomPixels::mix(token(T::roomWoodDark), palette("k"), 0.42);
    woodMid = RoomPixels::mix(token(T::roomWood), token(T::roomWoodDark), 0.52);
    woodDeep = RoomPixels::mix(token(T::roomWoodDark), palette("k"), 0.35);
    woodGlint = RoomPixels::mix(token(T::roomWood), token(T::roomPaper), 0.35);
    plankLine = RoomPixels::mix(token(T::roomFloor), token(T::roomFloorLine), 0.72);
}

std::uint32_t RoomPalette::palette(std::string_view character) const {
    return catalog_.palette().color(character).value_or(theme_.color(ThemeToken::roomWoodDark));
}

}  // namespace roam
