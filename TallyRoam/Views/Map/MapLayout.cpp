/*
 * Computes where a trip's places and routes fall on the map, without drawing anything. Coordinates
 * become grid units, a viewport chooses the window and scale for them, and its point methods turn
 * grid units into frame pixels. MapMarkers::of takes the journey's legs through pixels, path and
 * point in turn and sorts the samples into travelled and ahead. Longitudes are left unwrapped
 * along the way, so a trip over the date line stays in one piece; the whole-world view wraps them
 * at the last step.
 */
#include "TallyRoam/Views/Map/MapLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace roam::app {

namespace {

int roundAway(double value) {
    return static_cast<int>(std::round(value));
}  // halves away from zero

// The copy of x, by whole turns of the world, nearest the reference.
double nearestTurn(double x, double reference) {
    // With 120 columns, x = 118 seen from reference 2 gives round(-116 / 120) = -1 turn, so -2:
    // four columns away instead of 116.
    return x + mapColumns * std::round((reference - x) / mapColumns);
}

// Steps per leg. Along a leg 120 pixels wide, x moves by less than a quarter of a pixel a step, so
// no column is skipped.
constexpr int pathSamples = 512;

}  // namespace

// Longitude -180 gives 0, 0 gives 60 and 180 gives 120, which is the same meridian as 0 one turn
// on.
double mapGridX(double lon) {
    return (lon + 180) / 360 * mapColumns;
}

// The equator lies at 84 / 144 * 50, about 29.2. Latitudes above 84 land on 0, and 60°S, which
// would give 50, is held to 49 so that it stays on the last row.
double mapGridY(double lat) {
    const double y = (84 - lat) / 144 * mapRows;
    if (y <= 0)
        return 0;
    return std::min(y, double{mapRows - 1});
}

MapViewport MapViewport::fit(const Coordinate& home, const std::vector<Coordinate>& destinations) {
    if (destinations.empty())
        return world();
    const double homeX = mapGridX(home.lon);
    double minX = homeX, maxX = homeX, minY = mapGridY(home.lat), maxY = minY;
    for (const Coordinate& place : destinations) {
        // Each place is taken at its copy nearest home, so the box spans the short way round. Home
        // at 118 and a destination at 2 make a box from 118 to 122, not one from 2 to 118.
        const double x = nearestTurn(mapGridX(place.lon), homeX);
        const double y = mapGridY(place.lat);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double w = maxX - minX;
    const double h = maxY - minY;
    // A margin of a fifth of the trip's size goes on every side. Top and bottom stop at the map's
    // edges, while x may run past 0 or 120 because the world continues there.
    const double top = std::max(0.0, minY - 0.2 * h);
    const double bottom = std::min(double{mapRows}, maxY + 0.2 * h);
    const Bounds bounds{.x = minX - 0.2 * w, .y = top, .width = 1.4 * w, .height = bottom - top};
    // The zoom starts at its cap of 8. A side of zero length, as when home and destination
    // coincide, sets no limit and must not be divided by.
    double fitted = 8;
    if (bounds.width > 0)
        fitted = std::min(fitted, mapColumns / bounds.width);
    if (bounds.height > 0)
        fitted = std::min(fitted, mapRows / bounds.height);
    // Rounding down keeps the whole box in the window. A trip 100 columns wide has a box of 140,
    // and 120 / 140 rounds down to 0, so the lower limit of 1 matters.
    const int scale = std::clamp(static_cast<int>(std::floor(fitted)), 1, 8);
    const double windowWidth = double{mapColumns} / scale;
    const double windowHeight = double{mapRows} / scale;
    // Centres the window on the box, then pushes it back inside the map's 50 rows.
    double y = top + bounds.height / 2 - windowHeight / 2;
    if (y <= 0)
        y = 0;
    y = std::min(y, mapRows - windowHeight);
    return {.tripBounds = bounds, .scale = scale, .x = bounds.x + bounds.width / 2 - windowWidth / 2, .y = y};
}

MapViewport MapViewport::trip(const JourneyState& journey, const CityCatalog& catalog) {
    using Phase = JourneyState::Phase;
    std::vector<Coordinate> destinations;
    switch (journey.phase) {
        case Phase::pending:
            // The trip about to begin: both of its ends, not the end of the one before.
            if (const auto target = catalog.find(journey.targetCityId)) {
                destinations.push_back(target->coordinate());
                break;
            }
            // A target missing from the catalog is treated as at home: the last city of the route
            // is framed.
            [[fallthrough]];
        case Phase::home:
            if (!journey.route.empty())
                if (const auto last = catalog.find(journey.route.back()))
                    destinations.push_back(last->coordinate());
            // An empty route or an unknown last city leaves no destinations, and fit then gives
            // the world.
            break;
        case Phase::outbound:
        case Phase::staying:
            destinations = TripRoute::tripTransfers(journey);
            destinations.push_back(TripRoute::tripDestination(journey));
            break;
        case Phase::returning:
            destinations.push_back(journey.legFrom());
            break;
    }
    return fit(journey.homeCoordinate, destinations);
}

MapPoint MapViewport::point(double gridX, double gridY) const {
    const int y = roundAway((gridY - this->y) * scale);
    if (tripBounds) {
        // A trip window may lie across the date line, so the copy nearest its centre is used. With
        // x = 112.5 and scale 8 the centre is 120, and grid column 2 becomes 122, pixel 76.
        const double centre = this->x + double{mapColumns} / scale / 2;
        return {roundAway((nearestTurn(gridX, centre) - this->x) * scale), y};
    }
    // Wrapping comes after rounding, so 119.6 rounds to 120 and lands on 0. The remainder keeps
    // its sign in C++, hence the added turn for negative values.
    const int x = roundAway((gridX - this->x) * scale) % mapColumns;
    return {x < 0 ? x + mapColumns : x, y};
}

MapPoint MapViewport::point(const TripRouteLeg& leg, double t) const {
    const double fromX = mapGridX(leg.from.lon);
    const double dx = nearestTurn(mapGridX(leg.to.lon), fromX) - fromX;  // never the long way round
    const double fromY = mapGridY(leg.from.lat);
    const double toY = mapGridY(leg.to.lat);
    double y = fromY + (toY - fromY) * t;
    if (leg.line == TripRouteLeg::Line::arc) {
        // A flight bows towards its pole, most at the middle, never off the map's edge rows.
        const bool north = leg.from.lat + leg.to.lat >= 0;
        const double room = north ? std::min(fromY, toY) - 2 : 47 - std::max(fromY, toY);
        // The bow is 14% of the leg's width, at most 8 rows and at most the room left. A leg 50
        // columns wide bows by 7; no room gives a straight line.
        const double bow = std::max(0.0, std::min({std::abs(dx) * 0.14, 8.0, room}));
        // 4 * t * (1 - t) is 0 at both ends and 1 halfway, so the arc still meets its two places
        // exactly.
        y += (north ? -4 : 4) * bow * t * (1 - t);
    }
    return point(fromX + dx * t, y);
}

std::vector<MapViewport::Sample> MapViewport::path(const TripRouteLeg& leg) const {
    std::vector<Sample> samples;
    for (int i = 0; i <= pathSamples; ++i) {
        const double t = double(i) / pathSamples;
        const MapPoint p = point(leg, t);
        if (!samples.empty() && samples.back().point == p)
            continue;
        if (samples.size() >= 2) {
            const MapPoint last = samples.back().point;
            const MapPoint prev = samples[samples.size() - 2].point;
            // The middle of three samples goes when its neighbours touch diagonally: (4,4), (5,4),
            // (5,5) becomes (4,4), (5,5).
            if (std::abs(p.x - prev.x) == 1 && std::abs(p.y - prev.y) == 1 &&
                (last.x == prev.x || last.y == prev.y))
                samples.pop_back();
        }
        // A pixel keeps the flag of the first sample that reached it; at progress 0 none is
        // travelled.
        samples.push_back({p, t < leg.progress});
    }
    return samples;
}

std::vector<MapViewport::Sample> MapViewport::pixels(const TripRouteLeg& leg) const {
    std::vector<Sample> all = path(leg);
    if (leg.line == TripRouteLeg::Line::solid)
        return all;
    std::vector<Sample> dashed;
    // Samples 0, 1, 4, 5 and so on are kept. Counting from the leg's start, whatever the progress,
    // keeps the dashes still while the pet moves.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i % 4 < 2)
            dashed.push_back(all[i]);
    return dashed;
}

MapMarkers MapMarkers::of(const JourneyState& journey, const CityCatalog& catalog,
                          const MapViewport& viewport) {
    MapMarkers marks;
    marks.home = viewport.point(journey.homeCoordinate);
    const std::vector<TripRouteLeg> legs = TripRoute::tripRouteLegs(journey);
    if (!journey.petIsHome()) {
        const auto current =
            std::find_if(legs.begin(), legs.end(), [](const TripRouteLeg& leg) { return leg.isCurrent; });
        // The current leg places the pet on its drawn curve, bow included; without such a leg the
        // journey's own position is used.
        marks.current = current != legs.end() ? viewport.point(*current, current->progress)
                                              : viewport.point(journey.position());
    }
    for (const std::string& id : journey.route)
        if (const auto city = catalog.find(id))
            marks.stayed.push_back(viewport.point(city->coordinate()));
    for (const TripRouteLeg& leg : legs)
        for (const MapViewport::Sample& sample : viewport.pixels(leg))
            (sample.traveled ? marks.routeTraveled : marks.routeAhead).push_back(sample.point);
    for (const Coordinate& transfer : TripRoute::tripTransfers(journey))
        marks.transfers.push_back(viewport.point(transfer));
    return marks;
}

}  // namespace roam::app

namespace roam::app {

std::vector<std::string> MapMarkers::transferNames(const JourneyState& journey, const CityCatalog& catalog,
                                                   const LetterLocalization& l10n) {
    std::vector<std::string> names;
    // Without transfers on the current trip the legend stays empty, even if segments are stored.
    if (TripRoute::tripTransfers(journey).empty() || !journey.outboundSegments)
        return names;
    const std::vector<JourneySegment>& segments = *journey.outboundSegments;
    // The last segment ends at the destination, which is no transfer.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        if (!segments[i].toHubId)
            continue;
        const auto& hubs = catalog.hubs();
        const auto hub = std::find_if(hubs.begin(), hubs.end(), [&](const JourneyHub& candidate) {
            return candidate.id == *segments[i].toHubId;
        });
        if (hub == hubs.end())
            continue;
        if (auto name = LetterComposer::localized(hub->names, l10n))
            names.push_back(std::move(*name));
    }
    return names;
}

}  // namespace roam::app
