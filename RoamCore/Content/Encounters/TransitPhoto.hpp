#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// The small pixel photo of a meeting on the road: the pet and its companion (and, on a shared ride,
// the vehicle between them) standing on their shadows in front of a scene of the terrain. 120 × 68
// pixels, written as red, green and blue bytes row by row from the top left.
namespace TransitPhoto {

inline constexpr int width = 120;
inline constexpr int height = 68;
inline constexpr int groundRow = 61;  // the shadows' row; figures stand on the row above

// "juvenile" and "teen" pick those forms; any other stage the hatchling.
PetForm form(const EncounterAppearance& appearance);

// The scene behind the figures: 68 rows of 120 encounter-scene palette characters, the encounter
// scenes' own transit backdrop (the fallback stage with the terrain's text as city id, no city, the
// light variant and the terrain as route).
std::vector<std::string> backgroundRows(TransitTerrain terrain);

std::vector<std::uint8_t> render(TransitTerrain terrain, const EncounterAppearance& own,
                                 const PixelSprite& companion, const std::optional<PixelSprite>& vehicle,
                                 const PetCatalog& pets);

// Photo bytes as 0xRRGGBB colours, one per whole triple; a trailing incomplete triple is dropped.
std::vector<std::optional<std::uint32_t>> pixels(const std::vector<std::uint8_t>& rgb);

}  // namespace TransitPhoto

}  // namespace roam
