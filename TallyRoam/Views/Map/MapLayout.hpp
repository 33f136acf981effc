#pragma once

// Where things sit on the 120 × 50 journey map: the grid every place lies on (3° of longitude by
// 2.88° of latitude a cell, 84°N at the top), the viewport that frames a trip or the whole world,
// and the marks (home, the pet, the cities stayed in, the route behind and ahead, the transfers) as
// pixels of one map frame. Pure values, compared field by field: the map keeps drawn frames by them.
//
//     const MapViewport viewport = MapViewport::trip(journey, catalog);
//     const MapMarkers marks = MapMarkers::of(journey, catalog, viewport);

#include <optional>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Rules/Rides/TripRoute.hpp"

namespace roam::app {

inline constexpr int mapColumns = 120;
inline constexpr int mapRows = 50;

// Grid x of a longitude (not wrapped) and grid y of a latitude (held to 0…49).
double mapGridX(double lon);
double mapGridY(double lat);

// A pixel of a map frame; not clipped.
struct MapPoint {
    int x = 0;
    int y = 0;
    auto operator<=>(const MapPoint&) const = default;
};

struct MapViewport {
    struct Bounds {
        double x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Bounds&) const = default;
    };
    std::optional<Bounds> tripBounds;  // none: the whole world, wrapping around 120 columns
    int scale = 1;                     // frame pixels per grid cell, 1…8
    double x = 0;                      // the window's top-left corner in grid units
    double y = 0;

    static MapViewport world() { return {}; }
    // Fits home and the destinations; none gives the world.
    static MapViewport fit(const Coordinate& home, const std::vector<Coordinate>& destinations);
    // The current trip's viewport by the journey's phase.
    static MapViewport trip(const JourneyState& journey, const CityCatalog& catalog);

    MapPoint point(double gridX, double gridY) const;
    MapPoint point(const Coordinate& at) const { return point(mapGridX(at.lon), mapGridY(at.lat)); }
    MapPoint point(const TripRouteLeg& leg, double t) const;
    struct Sample {
        MapPoint point;
        bool traveled = false;
    };
    // 513 samples along the leg, repeats dropped and staircase corners cut to a diagonal.
    std::vector<Sample> path(const TripRouteLeg& leg) const;
    // What is drawn of a leg: all of a solid one, pairs of every four samples of a dashed or arc one.
    std::vector<Sample> pixels(const TripRouteLeg& leg) const;
    bool operator==(const MapViewport&) const = default;
};

struct MapMarkers {
    MapPoint home;
    std::optional<MapPoint> current;  // none while the pet is at home
    std::vector<MapPoint> stayed;
    std::vector<MapPoint> routeTraveled;
    std::vector<MapPoint> routeAhead;
    std::vector<MapPoint> transfers;

    static MapMarkers of(const JourneyState& journey, const CityCatalog& catalog,
                         const MapViewport& viewport);
    // The names of the hubs where the trip changes vehicle, for the map's legend: one per outbound
    // segment but the last, when it ends at a known hub with a name in the language, English or Chinese.
    static std::vector<std::string> transferNames(const JourneyState& journey, const CityCatalog& catalog,
                                                  const LetterLocalization& l10n);
    bool operator==(const MapMarkers&) const = default;
};

}  // namespace roam::app
