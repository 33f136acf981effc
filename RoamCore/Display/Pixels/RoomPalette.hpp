#pragma once

#include <cstdint>
#include <string_view>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"

namespace roam {

// The colours the room renderers paint with: theme tokens, palette characters and the wood tones
// mixed from them. A palette character the catalog lacks paints as the theme's dark wood rather
// than failing: the shipped palette holds them all, and a room is never worth a crash.
struct RoomPalette {
    RoomPalette(const ThemeDefinition& theme, const PetCatalog& catalog);

    std::uint32_t token(ThemeToken token) const { return theme_.color(token); }
    std::uint32_t palette(std::string_view character) const;
    bool dark() const { return theme_.scheme == ThemeScheme::dark; }

    std::uint32_t woodInk = 0;    // outlines and dark wood
    std::uint32_t woodMid = 0;    // panels and furniture fronts
    std::uint32_t woodDeep = 0;   // ceiling band, posts, skirting, wainscot frames
    std::uint32_t woodGlint = 0;  // wood highlights
    std::uint32_t plankLine = 0;  // floor-plank lines

  private:
    const ThemeDefinition& theme_;
    const PetCatalog& catalog_;
};

}  // namespace roam
