#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Care/RoomFloor.hpp"
#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Records/Care/RoomStage.hpp"
#include "RoamCore/Records/Letters/MailRouteMapLine.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pixels/WindowSunset.hpp"
#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

// The pet's home room, painted pixel by pixel on the 240 by 192 room canvas (RoomLayout) from the
// theme's room colours and the pet catalog's palette: the room image itself and the floor layer
// drawn over it. Pure functions; the views cache the images by their inputs.
//
//     RoomPixels::RoomInput input{.pet = PetID{"snail"}, .form = PetForm::teen, .stage = RoomStage::lamplit};
//     const PixelBuffer room = RoomPixels::room(input, theme, catalog);
//     const PixelBuffer floor = RoomPixels::floor(RoomFloorRules::floor(…), 192, theme, catalog, false);
namespace roam::RoomPixels {

inline constexpr std::int64_t floorY = 120;     // first row of the floor
inline constexpr std::int64_t footingRows = 8;  // the footing band at the bottom edge
inline constexpr std::int64_t phaseCount = 4;   // animation phases the views cycle through

// The blend of the procedural renderers: per channel floor((b − a) × f + a + 0.5), clamped to
// 0…255, so 0 gives `a`, 1 gives `b` and an exact half rounds up. A fraction that is not finite
// gives `a`.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double fraction);

// Everything the room shows besides the theme and the catalog.
struct RoomInput {
    PetID pet;
    std::vector<Item> shelf = {};  // the shelved souvenirs' items; the first four are drawn
    PetForm form = PetForm::hatchling;
    std::optional<TravellerIdentity> identity = std::nullopt;
    std::map<RoomSlot, Item> placements = {};  // RoomLayout::placements
    bool nightcap = false;                     // the awake pet wears its nightcap
    bool napping = false;                      // RoomLayout::isNapping
    bool petIsHome = true;                     // journey phase home or pending
    std::vector<MailRouteMapLine> routeMap = {};
    std::optional<std::string> decoration = std::nullopt;  // today's festival decoration
    std::int64_t storedCount = 0;                          // RoomLayout::storedSouvenirCount
    RoomStage stage = RoomStage::drafty;
    std::optional<WindowWeather> weather = std::nullopt;
    std::optional<WindowSunset> sunset = std::nullopt;
    bool byWindow = false;   // the awake pet stands by the window
    std::int64_t phase = 0;  // animation phase; only its two lowest bits count
};

// The opaque 240 by 192 room image.
PixelBuffer room(const RoomInput& input, const ThemeDefinition& theme, const PetCatalog& catalog);

// The floor layer: 240 wide and max(rows, 192) high, transparent but for footprints, rug patches,
// parcels, the crate, the loose board and, for a taller view, the floor continued down to its own
// footing band.
PixelBuffer floor(const RoomFloor& display, std::int64_t rows, const ThemeDefinition& theme,
                  const PetCatalog& catalog, bool showsLooseBoard);

}  // namespace roam::RoomPixels
