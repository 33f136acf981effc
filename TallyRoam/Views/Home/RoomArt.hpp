#pragma once

// The home room's pictures for the views: the room in its four animation phases and the floor layer,
// each kept as the last image made per theme (and, for the room, per phase). Asking again with the
// same inputs gives the very same image back without painting; a change of theme, of the light or
// weather at the window, or of anything in the room paints anew. Main thread only.
//
//     RoomPixels::RoomInput input{.pet = journey.pet, .form = form, .stage = stage};
//     std::vector<QImage> frames = RoomArt::frames(input, theme, pets);
//     QImage floor = RoomArt::floor(display, rows, theme, pets);
//
// Beside them, the wall map's routes: each repaired mail route with the line it lights, and the map
// split into one click region per lit line.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "RoamCore/Records/Letters/MailRouteMapLine.hpp"
#include "RoamCore/Records/Letters/MailRouteSettlement.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"

#include <QImage>
#include <QPainterPath>

namespace roam::app {

// A repaired mail route as the room shows it: the line it lights on the wall map.
struct RoomMailRoute {
    MailRouteSettlement settlement;
    MailRouteMapLine line = MailRouteMapLine::first;

    const std::string& id() const { return settlement.routeId; }
    bool operator==(const RoomMailRoute&) const = default;

    // The wall map split among the lines, one shape per line in their order: each cell goes to the
    // nearest line (Manhattan distance), a tie to the earlier one; a single line takes the whole map.
    // In the map's own coordinates, `scale` points to a cell.
    static std::vector<QPainterPath> hitRegions(std::span<const MailRouteMapLine> lines, double scale);
    // The routes' lines in their order: what the wall map lights.
    static std::vector<MailRouteMapLine> lines(std::span<const RoomMailRoute> routes);
};

// The journey's repaired routes by `now`, each with the line it was given over the catalog's routes.
std::vector<RoomMailRoute> roomMailRoutes(const JourneyState& journey, const CityCatalog& catalog,
                                          Instant now);

}  // namespace roam::app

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
