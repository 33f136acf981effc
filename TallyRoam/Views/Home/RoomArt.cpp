/*
 * Paints the room and floor pictures through two caches and cuts the wall map into click shapes
 * for the lit mail routes. Both picture functions take the same path: bring the input into range,
 * build a key from what affects the pixels, compare it with the entry under the theme's name, and
 * paint and replace that entry when the keys differ. The caches and paint counters are plain
 * statics without a lock, shared by all callers.
 */
#include "TallyRoam/Views/Home/RoomArt.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "RoamCore/Rules/Letters/MailRouteRules.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

namespace roam::app {

std::vector<QPainterPath> RoomMailRoute::hitRegions(std::span<const MailRouteMapLine> lines, double scale) {
    const auto columns = static_cast<int>(RoomLayout::routeMap.width);
    const auto rows = static_cast<int>(RoomLayout::routeMap.height);
    std::vector<QPainterPath> regions(lines.size());
    if (lines.size() == 1) {
        regions.front().addRect(0, 0, columns * scale, rows * scale);
        return regions;
    }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // Empty until the first pixel is measured, so best is not read before it holds a real
            // distance.
            std::optional<std::size_t> nearest;
            int best = 0;
            for (std::size_t i = 0; i < lines.size(); ++i)
                for (const MailRouteMapLines::Cell& cell : MailRouteMapLines::pixels(lines[i])) {
                    const int distance = std::abs(cell.x - x) + std::abs(cell.y - y);
                    if (!nearest || distance < best) {  // strictly nearer: a tie stays with the earlier line
                        nearest = i;
                        best = distance;
                    }
                }
            if (nearest)
                regions[*nearest].addRect(x * scale, y * scale, scale, scale);
        }
    // One outline per region instead of hundreds of touching squares.
    for (QPainterPath& region : regions)
        region = region.simplified();
    return regions;
}

std::vector<MailRouteMapLine> RoomMailRoute::lines(std::span<const RoomMailRoute> routes) {
    std::vector<MailRouteMapLine> lines;
    for (const RoomMailRoute& route : routes)
        lines.push_back(route.line);
    return lines;
}

std::vector<RoomMailRoute> roomMailRoutes(const JourneyState& journey, const CityCatalog& catalog,
                                          Instant now) {
    // Settlement i is paired with line i, so both lists must keep their order. Pairing stops at
    // the shorter list: a route without a line is left out.
    const std::vector<MailRouteSettlement> repaired = repairedMailRoutes(journey, now);
    const std::vector<MailRouteMapLine> lines =
        MailRouteMapLines::assigned(repaired, catalog.mailRoutes().routes);
    std::vector<RoomMailRoute> routes;
    for (std::size_t i = 0; i < std::min(repaired.size(), lines.size()); ++i)
        routes.push_back({repaired[i], lines[i]});
    return routes;
}

}  // namespace roam::app

namespace roam::app::RoomArt {

namespace {

// What makes one room picture. Items enter by the art drawn for them, not by their records, so a
// souvenir whose name or story changes keeps its picture; the catalog enters by its load.
struct Key {
    PetID pet;
    PetForm form = PetForm::hatchling;
    std::optional<TravellerIdentity> identity;
    // Indexed by position in RoomSlots::allCases, with nullopt for an empty slot, so moving a
    // souvenir to another slot changes the key.
    std::array<std::optional<PixelSprite>, RoomSlots::allCases.size()> placements;
    bool nightcap = false;
    bool napping = false;
    bool petIsHome = true;
    std::vector<MailRouteMapLine> routeMap;
    std::optional<std::string> decoration;
    std::int64_t storedCount = 0;
    RoomStage stage = RoomStage::drafty;
    std::optional<WindowWeather> weather;
    std::optional<WindowSunset> sunset;
    bool byWindow = false;
    std::int64_t phase = 0;
    std::vector<PixelSprite> icons;
    // The catalog's generation when painted: a new value makes the old entry miss even if all
    // other fields match.
    std::uint64_t catalog = 0;
    bool operator==(const Key&) const = default;
};

// Parcels count by their number, patches by color index in order, the loose board by its presence.
// Swapping one parcel for another, or one line under the board for another, therefore keeps the
// cached floor.
struct FloorKey {
    std::int64_t rows = 0;
    std::size_t parcels = 0;
    std::int64_t footprints = 0;
    std::vector<std::int64_t> colors;
    bool looseBoard = false;
    RoomFloor::Crate crate;
    std::uint64_t catalog = 0;
    bool operator==(const FloorKey&) const = default;
};

// A picture with the key it was painted from. Finding an entry by name is not enough: the key must
// match too before the image may be used.
template <class K>
struct Entry {
    K key;
    QImage image;
};

// Holds one entry per theme and phase, named like "id#2". A new picture replaces the old one, so
// the map grows with the themes used, not with changes in the room.
std::map<std::string, Entry<Key>>& roomCache() {
    static std::map<std::string, Entry<Key>> cache;
    return cache;
}

std::map<std::string, Entry<FloorKey>>& floorCache() {
    static std::map<std::string, Entry<FloorKey>> cache;
    return cache;
}

std::int64_t roomPaintCount = 0;
std::int64_t floorPaintCount = 0;

std::string themeKey(const AppTheme& theme) {
    return theme.definition ? theme.definition->id : "content-recovery";
}

}  // namespace

QImage image(const RoomPixels::RoomInput& input, const AppTheme& theme, const PetCatalog& catalog) {
    RoomPixels::RoomInput drawn = input;
    // Done before the key is built, so inputs that draw alike share an entry: phase 5 becomes 1,
    // phase -1 becomes 3, and stored counts 9 and 12 both become 8.
    drawn.phase = input.phase & 3;
    drawn.storedCount = std::clamp<std::int64_t>(input.storedCount, 0, 8);
    Key key{.pet = drawn.pet,
            .form = drawn.form,
            .identity = drawn.identity,
            .placements = {},
            .nightcap = drawn.nightcap,
            .napping = drawn.napping,
            .petIsHome = drawn.petIsHome,
            .routeMap = drawn.routeMap,
            .decoration = drawn.decoration,
            .storedCount = drawn.storedCount,
            .stage = drawn.stage,
            .weather = drawn.weather,
            .sunset = drawn.sunset,
            .byWindow = drawn.byWindow,
            .phase = drawn.phase,
            .icons = {},
            .catalog = catalog.generation()};
    for (std::size_t i = 0; i < RoomSlots::allCases.size(); ++i)
        if (const auto placed = drawn.placements.find(RoomSlots::allCases[i]);
            placed != drawn.placements.end())
            key.placements[i] = catalog.art(placed->second);
    // Only the first four shelf places are drawn.
    for (std::size_t i = 0; i < std::min<std::size_t>(drawn.shelf.size(), 4); ++i)
        key.icons.push_back(catalog.art(drawn.shelf[i]));

    const std::string name = themeKey(theme) + "#" + std::to_string(drawn.phase);
    auto& cache = roomCache();
    if (const auto hit = cache.find(name); hit != cache.end() && hit->second.key == key)
        return hit->second.image;
    // The null image is neither stored nor counted, so recovery leaves no entry behind.
    if (!theme.definition)
        return {};
    ++roomPaintCount;
    QImage painted = PixelImage::make(RoomPixels::room(drawn, *theme.definition, catalog));
    // The entry and the caller share the pixel data, as QImage copies do. The key is moved from
    // here and must not be read afterwards.
    cache.insert_or_assign(name, Entry<Key>{std::move(key), painted});
    return painted;
}

std::vector<QImage> frames(RoomPixels::RoomInput input, const AppTheme& theme, const PetCatalog& catalog) {
    std::vector<QImage> images;
    // The index in the result is the phase. image() keeps two bits of it, so a phaseCount above
    // four would repeat the first frames.
    for (std::int64_t phase = 0; phase < RoomPixels::phaseCount; ++phase) {
        input.phase = phase;
        images.push_back(image(input, theme, catalog));
    }
    return images;
}

QImage floor(const HomeFloorDisplay& display, std::int64_t rows, const AppTheme& theme,
             const PetCatalog& catalog) {
    // Raised before the key is made, so requests for 100 and 150 rows share one picture.
    rows = std::max<std::int64_t>(rows, RoomLayout::height);
    FloorKey key{.rows = rows,
                 .parcels = display.floor.parcels.size(),
                 .footprints = display.floor.footprintLevel,
                 .colors = {},
                 .looseBoard = display.looseBoard.has_value(),
                 .crate = display.floor.crate,
                 .catalog = catalog.generation()};
    for (const RoomFloor::Patch& patch : display.floor.patches)
        key.colors.push_back(patch.colorIndex());
    // The height is not part of the name: switching between two heights above the minimum repaints
    // each time.
    const std::string name = themeKey(theme);
    auto& cache = floorCache();
    if (const auto hit = cache.find(name); hit != cache.end() && hit->second.key == key)
        return hit->second.image;
    if (!theme.definition)
        return {};
    ++floorPaintCount;
    QImage painted = PixelImage::make(
        RoomPixels::floor(display.floor, rows, *theme.definition, catalog, display.looseBoard.has_value()));
    cache.insert_or_assign(name, Entry<FloorKey>{std::move(key), painted});
    return painted;
}

std::int64_t roomPaints() {
    return roomPaintCount;
}
std::int64_t floorPaints() {
    return floorPaintCount;
}

}  // namespace roam::app::RoomArt
