#pragma once

// The small pixel picture on every encounter postcard: the meeting spot (its downloaded picture, its
// character grid, or the city's procedural stage), a ground shadow under each of the two places, the
// user's own pet on the left and the partner pet or courier on the right. Pictures are pixel buffers
// at one pixel per grid cell (or per picture pixel); views enlarge them by whole factors only. The
// spot's picture comes in decoded: the application reads and checks it (EncounterSceneStore).
//
//     const PixelBuffer art = EncounterPostcardArt::image(photo, city, catalog.pets(), theme.definition,
//                                                         theme.scheme, scenePicture);
//     const PixelBuffer big = EncounterPostcardArt::upscale(art, art.width == 120 ? 4 : 3);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam::EncounterPostcardArt {

// The picture of a city encounter in a theme (none: the light standard's ink and land). With the
// scene's picture (opaque, one pixel per pixel) it is drawn at twice the grid; without, the scene's grid
// (or the city's stage) at one pixel per cell.
PixelBuffer image(const EncounterPhoto& photo, const City& city, const PetCatalog& pets,
                  const std::optional<ThemeDefinition>& theme, ThemeScheme scheme,
                  const std::optional<PixelBuffer>& scenePicture);
// One anonymous pet in its rest pose, or a 16 by 16 figure in `silhouette` for a species the catalog
// does not know.
PixelBuffer sprite(const EncounterAppearance& appearance, const PetCatalog& catalog,
                   std::uint32_t silhouette);
// Each pixel becomes a factor by factor block; a factor of 1 or less gives the picture itself.
PixelBuffer upscale(const PixelBuffer& picture, int factor);
// A same-ride or route-courier photo's own pixels as a 120 by 68 picture: missing pixels at the end
// stay transparent, surplus ones are ignored.
PixelBuffer transitPicture(const std::vector<std::optional<std::uint32_t>>& pixels);

}  // namespace roam::EncounterPostcardArt
