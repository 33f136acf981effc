/*
 * Paints the journey map into 120 × 50 pixel images in the theme's colours. Each picture starts
 * from a copy of the terrain made by base, is painted through a Canvas that clips or wraps, and is
 * turned into a QImage at the end. Terrain, home pictures and journey frames are kept in one
 * shared store, a single entry of each sort per theme id. A hit compares the viewport or marks but
 * not the colours, so a theme id must stand for one fixed set of colours. A theme without a
 * definition gives a null image.
 */
#include "TallyRoam/Views/Map/PixelMap.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app::PixelMap {

namespace {

using Pixels = std::vector<std::uint32_t>;  // 120 × 50, row-major, 0xRRGGBB

// The route is kept this far (in pixels, the larger of x and y) from home so the house stays clear.
constexpr int houseClearance = 3;
// Share of the marker colour mixed into the map: the route behind is faint, the route ahead
// strong.
constexpr double traveledOpacity = 0.3;
constexpr double aheadOpacity = 0.85;

std::uint32_t colour(const ThemeDefinition& theme, ThemeToken token) {
    const auto found = theme.colors.find(token);
    return found == theme.colors.end() ? 0x808080 : found->second;  // a token missing: a plain grey
}

// Borrows the pixels, which must outlive it. Marks may lie partly or wholly outside the frame: set
// drops such pixels and at gives none.
struct Canvas {
    Pixels& pixels;
    bool wraps;  // the world scope continues at the left edge
    void set(int x, int y, std::uint32_t value) {
        if (wraps)
            x = ((x % mapColumns) + mapColumns) % mapColumns;
        if (x < 0 || x >= mapColumns || y < 0 || y >= mapRows)
            return;
        pixels[static_cast<std::size_t>(y * mapColumns + x)] = value;
    }
    std::optional<std::uint32_t> at(int x, int y) const {
        if (wraps)
            x = ((x % mapColumns) + mapColumns) % mapColumns;
        if (x < 0 || x >= mapColumns || y < 0 || y >= mapRows)
            return std::nullopt;
        return pixels[static_cast<std::size_t>(y * mapColumns + x)];
    }
    // Covers 2 × 2 pixels with the given point at the top left, not the centre.
    void block(MapPoint at, std::uint32_t value) {
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            set(at.x + dx, at.y + dy, value);
    }
};

const std::vector<std::string>& land() {
    static const std::vector<std::string> rows(WorldMapData::rows.begin(), WorldMapData::rows.end());
    return rows;
}

// Holds the latest result per theme. A different viewport or set of marks replaces the entry, so
// the store grows with the number of themes, not with the trips shown.
struct Cached {
    std::map<std::string, std::pair<MapViewport, Pixels>> bases;
    std::map<std::string, std::pair<MapPoint, QImage>> homes;
    struct Frames {
        MapViewport viewport;
        MapMarkers markers;
        QImage marked;
        QImage unmarked;
    };
    std::map<std::string, Frames> frames;
};

// One store for the whole program, made on first use. Nothing locks it, so calls must not overlap
// on different threads.
Cached& cached() {
    static Cached caches;
    return caches;
}

// Returns the terrain by value because callers paint over it; a reference would let their marks
// into the kept copy.
Pixels base(const MapViewport& viewport, const ThemeDefinition& theme) {
    auto& bases = cached().bases;
    if (const auto found = bases.find(theme.id); found != bases.end() && found->second.first == viewport)
        return found->second.second;
    Pixels pixels(static_cast<std::size_t>(mapColumns * mapRows), colour(theme, ThemeToken::mapSea));
    const std::uint32_t landColour = colour(theme, ThemeToken::mapLand);
    const auto& rows = land();
    const double scale = std::max(1, viewport.scale);
    for (int i = 0; i < mapRows; ++i) {
        // Each pixel samples the mask at its centre; four mask cells a grid unit.
        const double rowAt = (viewport.y + (i + 0.5) / scale) * 4;
        // Rows are held to the mask's first and last, since the map does not continue past the top
        // or bottom.
        const int r = std::clamp(static_cast<int>(std::trunc(rowAt)), 0, WorldMapData::height - 1);
        for (int j = 0; j < mapColumns; ++j) {
            // Columns wrap, as a trip window may start left of 0 or end past 120. Rounding down
            // matters there: -0.25 must become -1, the mask's last column, not 0.
            int c = static_cast<int>(std::floor((viewport.x + (j + 0.5) / scale) * 4)) % WorldMapData::width;
            if (c < 0)
                c += WorldMapData::width;
            const std::string& row = rows[static_cast<std::size_t>(r)];
            // A mask row shorter than the full width counts as sea beyond its end.
            if (static_cast<std::size_t>(c) < row.size() && row[static_cast<std::size_t>(c)] == '#')
                pixels[static_cast<std::size_t>(i * mapColumns + j)] = landColour;
        }
    }
    bases[theme.id] = {viewport, pixels};
    return pixels;
}

// The house reaches one pixel from its point in each direction. Routes start at distance 3, so the
// ring at distance 2 stays free of them.
void house(MapPoint at, const ThemeDefinition& theme, Canvas& canvas) {
    const std::uint32_t marker = colour(theme, ThemeToken::mapMarker);
    // A roof pixel over a 3 × 2 block.
    for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
        canvas.set(at.x + dx, at.y + dy, marker);
}

// Copies the pixels, so painting on them afterwards leaves the image as it was.
QImage toImage(const Pixels& pixels) {
    PixelBuffer buffer{.width = mapColumns, .height = mapRows, .pixels = {}};
    buffer.pixels.assign(pixels.begin(), pixels.end());
    return PixelImage::make(buffer);
}

}  // namespace

// Mixes each channel on its own: opacity 1 gives a, 0 gives b. With 200 over 100 at 0.3 a channel
// becomes 130. Bits above the lowest 24 are dropped.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, double opacity) {
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        const auto mixed =
            static_cast<std::uint32_t>(std::clamp(std::round(cb + (ca - cb) * opacity), 0.0, 255.0));
        out |= mixed << shift;
    }
    return out;
}

QImage image(const MapViewport& viewport, const MapMarkers& markers, const AppTheme& theme,
             bool currentVisible) {
    if (!theme.definition)
        return {};
    const ThemeDefinition& definition = *theme.definition;
    auto& frames = cached().frames;
    // Both versions of a frame are kept together, so a request for the other one with the same
    // viewport and marks is answered from here.
    if (const auto found = frames.find(definition.id);
        found != frames.end() && found->second.viewport == viewport && found->second.markers == markers)
        return currentVisible ? found->second.marked : found->second.unmarked;

    Pixels pixels = base(viewport, definition);
    Canvas canvas{pixels, !viewport.tripBounds};
    const std::uint32_t marker = colour(definition, ThemeToken::mapMarker);
    const auto route = [&](const std::vector<MapPoint>& points, double opacity) {
        // A pixel met twice in one list is blended once; two passes at 0.3 would come out at 0.51
        // and show as a darker spot.
        std::set<MapPoint> drawn;
        for (const MapPoint& point : points) {
            if (std::max(std::abs(point.x - markers.home.x), std::abs(point.y - markers.home.y)) <
                houseClearance)
                continue;
            if (!drawn.insert(point).second)
                continue;
            if (const auto under = canvas.at(point.x, point.y))
                canvas.set(point.x, point.y, blend(marker, *under, opacity));
        }
    };
    // Later marks cover earlier ones: routes, stayed cities, house, transfers and last the pet's
    // position.
    route(markers.routeTraveled, traveledOpacity);
    route(markers.routeAhead, aheadOpacity);
    for (const MapPoint& stay : markers.stayed)
        canvas.block(stay, colour(definition, ThemeToken::mapStayed));
    house(markers.home, definition, canvas);
    for (const MapPoint& transfer : markers.transfers)
        for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}})
            canvas.set(transfer.x + dx, transfer.y + dy, marker);
    // A separate pass after all the arms, so that the arm of a neighbouring transfer cannot cover
    // a centre.
    for (const MapPoint& transfer : markers.transfers)
        canvas.set(transfer.x, transfer.y, colour(definition, ThemeToken::paperText));
    // Taken before the position is painted. Without a position, marked stays a plain copy with the
    // same cache key, which JourneyMapView::syncFrames relies on.
    const QImage unmarked = toImage(pixels);
    QImage marked = unmarked;
    if (markers.current) {
        canvas.block(*markers.current, colour(definition, ThemeToken::mapPosition));
        marked = toImage(pixels);
    }
    frames[definition.id] = {viewport, markers, marked, unmarked};
    return currentVisible ? marked : unmarked;
}

QImage image(const JourneyState& journey, const CityCatalog& catalog, const AppTheme& theme,
             JourneyMapScope scope, bool currentVisible) {
    // The marks are worked out anew on every call, because they are what the kept frame is
    // compared with.
    const MapViewport viewport =
        scope == JourneyMapScope::world ? MapViewport::world() : MapViewport::trip(journey, catalog);
    return image(viewport, MapMarkers::of(journey, catalog, viewport), theme, currentVisible);
}

QImage homeImage(const City& home, const AppTheme& theme) {
    if (!theme.definition)
        return {};
    const ThemeDefinition& definition = *theme.definition;
    const MapPoint at = MapViewport::world().point(home.coordinate());
    auto& homes = cached().homes;
    // The home's pixel decides, not the city: two homes that round to the same pixel of the world
    // map share one picture.
    if (const auto found = homes.find(definition.id); found != homes.end() && found->second.first == at)
        return found->second.second;
    Pixels pixels = base(MapViewport::world(), definition);
    Canvas canvas{pixels, true};
    house(at, definition, canvas);
    QImage made = toImage(pixels);
    homes[definition.id] = {at, made};
    return made;
}

QImage footprintImage(const Coordinate& home, const std::vector<Coordinate>& cities, const AppTheme& theme) {
    if (!theme.definition)
        return {};
    const ThemeDefinition& definition = *theme.definition;
    // With no cities fit gives the world, and the canvas then wraps as well. The finished picture
    // is not kept, only its terrain.
    const MapViewport viewport = MapViewport::fit(home, cities);
    Pixels pixels = base(viewport, definition);
    Canvas canvas{pixels, !viewport.tripBounds};
    for (const Coordinate& city : cities)
        canvas.block(viewport.point(city), colour(definition, ThemeToken::mapStayed));
    // Drawn last, so the house stays whole when a city's block falls on it.
    house(viewport.point(home), definition, canvas);
    return toImage(pixels);
}

}  // namespace roam::app::PixelMap
