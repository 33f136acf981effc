#pragma once

// The home room's pictures for the views: the room in its four animation phases and the floor layer,
// each kept as the last image made per theme (and, for the room, per phase). Asking again with the
// same inputs gives the very same image back without painting; a change of theme, of the light or
// weather at the window, or of anything in the room paints anew. Main thread only.
//
//     RoomPixels::RoomInput input{.pet = journey.pet, .form = form, .stage = stage};
//     std::vector<QImage> frames = RoomArt::frames(input, theme, pets);
//     QImage floor = RoomArt::floor(display, rows, theme, pets);

#include <cstdint>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"

#include <QImage>

namespace roam::app::RoomArt {

// One room frame; the phase counts by its two low bits and the stored count is held to 0…8. A theme
// without a definition (the content is being recovered) gives a null image.
QImage image(const RoomPixels::RoomInput& input, const AppTheme& theme, const PetCatalog& catalog);
// The four phases in order.
std::vector<QImage> frames(RoomPixels::RoomInput input, const AppTheme& theme, const PetCatalog& catalog);
// The floor layer, at least 192 rows high.
QImage floor(const HomeFloorDisplay& display, std::int64_t rows, const AppTheme& theme,
             const PetCatalog& catalog);

// How many times each picture was painted since the process started: what tests of the caching read.
std::int64_t roomPaints();
std::int64_t floorPaints();

}  // namespace roam::app::RoomArt
