/*
 * Checks how RoomArt caches the pictures it paints, and how RoomMailRoute divides the wall map
 * into click regions. The caching tests draw something, read the counters roomPaints() and
 * floorPaints(), draw again and compare; the counters run on across the tests, so only differences
 * between two readings mean anything. Equal cacheKey() values show further that the very same
 * image came back. The map test works out the nearest line for the cells by brute force and
 * compares it with the region that holds the cell's centre.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::app {
namespace {

const std::filesystem::path content = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

const ThemeCatalog& themes() {
    static const ThemeCatalog catalog = ThemeCatalog::load(content / "themes");
    return catalog;
}

AppTheme theme(ThemeScheme scheme) {
    return {.definition = themes().standard(scheme), .scheme = scheme};
}

struct Room {
    // Loaded anew for each Room. A reloaded catalog is painted for afresh, so pictures cached for
    // one test's room don't answer for another's.
    PetCatalog pets = PetCatalog::load(content);
    AppTheme light = theme(ThemeScheme::light);
    RoomPixels::RoomInput input;

    Room() {
        input.pet = pets.all().front().id;
        input.stage = RoomStage::teaCorner;
        for (int i = 0; i < 5; ++i) {
            Item item;
            item.id = "souvenir-" + std::to_string(i);
            item.kind = "souvenir";
            item.icon = i % 2 == 0 ? "teacup" : "postcard";
            input.shelf.push_back(item);
        }
    }
    // Whether drawing `changed` after `input` paints anew, and whether `input` is still cached after.
    bool paints(const std::function<void(RoomPixels::RoomInput&)>& change, const AppTheme* other = nullptr) {
        // Puts the unchanged room in the cache first, so that a paint counted below is due to the
        // change alone.
        RoomArt::image(input, light, pets);
        RoomPixels::RoomInput changed = input;
        change(changed);
        const std::int64_t before = RoomArt::roomPaints();
        RoomArt::image(changed, other ? *other : light, pets);
        return RoomArt::roomPaints() > before;
    }
};

TEST(RoomArt, TheSameRoomIsTheSameImageAndPaintedOnce) {
    Room room;
    const QImage first = RoomArt::image(room.input, room.light, room.pets);
    const std::int64_t painted = RoomArt::roomPaints();
    const QImage again = RoomArt::image(room.input, room.light, room.pets);
    EXPECT_EQ(RoomArt::roomPaints(), painted);
    // A QImage keeps its cache key when copied without being modified, so equal keys mean shared
    // pixels and not merely two equal paintings.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(first.size(), QSize(240, 192));
    EXPECT_EQ(RoomArt::frames(room.input, room.light, room.pets).size(), 4u);
}

TEST(RoomArt, WhatChangesThePictureIsPaintedAnewAndWhatDoesNotIsNot) {
    // The cases share this room and its catalog. A case that expects a paint must therefore differ
    // from the earlier cases as well as from the input, or it could find a picture already there.
    Room room;
    const AppTheme dark = theme(ThemeScheme::dark);
    struct Case {
        const char* name;
        std::function<void(RoomPixels::RoomInput&)> change;
        const AppTheme* theme;
        bool paints;
    };
    // Some entries that expect no paint pin down which values count as equal: a stored count of -3
    // is taken as none, and phase 4 wraps round the four frames to 4 mod 4 = 0.
    const std::vector<Case> cases{
        {"the dark theme", [](auto&) {}, &dark, true},
        {"evening light at the window", [](auto& r) { r.sunset = WindowSunset::vivid; }, nullptr, true},
        {"rain at the window", [](auto& r) { r.weather = WindowWeather::rain; }, nullptr, true},
        {"the pet goes to the window", [](auto& r) { r.byWindow = true; }, nullptr, true},
        {"the pet naps", [](auto& r) { r.napping = true; }, nullptr, true},
        {"the pet leaves", [](auto& r) { r.petIsHome = false; }, nullptr, true},
        {"a souvenir placed", [&](auto& r) { r.placements[RoomSlot::wall] = r.shelf[0]; }, nullptr, true},
        {"the room grows", [](auto& r) { r.stage = RoomStage::photoWall; }, nullptr, true},
        {"a festival", [](auto& r) { r.decoration = "lantern"; }, nullptr, true},
        {"the fifth shelf item, never drawn", [](auto& r) { r.shelf[4].icon = "teacup"; }, nullptr, false},
        {"a renamed souvenir with the same art", [](auto& r) { r.shelf[0].id = "renamed"; }, nullptr, false},
        {"a stored count below none", [](auto& r) { r.storedCount = -3; }, nullptr, false},
        {"phase 4 is phase 0", [](auto& r) { r.phase = 4; }, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(room.paints(c.change, c.theme), c.paints) << c.name;
}

TEST(RoomArt, EachThemeAndPhaseKeepsItsOwnPicture) {
    Room room;
    const AppTheme dark = theme(ThemeScheme::dark);
    RoomArt::frames(room.input, room.light, room.pets);
    RoomArt::frames(room.input, dark, room.pets);
    // By now four frames in each of two themes have been drawn, so the cache has to hold eight
    // pictures at once; losing one of them would show as a paint in the second round.
    const std::int64_t painted = RoomArt::roomPaints();
    RoomArt::frames(room.input, room.light, room.pets);  // switching back finds both themes warm
    RoomArt::frames(room.input, dark, room.pets);
    EXPECT_EQ(RoomArt::roomPaints(), painted);
}

TEST(RoomArt, ANewlyLoadedCatalogPaintsAgainEvenWithEqualContents) {
    Room room;
    RoomArt::image(room.input, room.light, room.pets);
    HomeFloorDisplay floor;
    RoomArt::floor(floor, 192, room.light, room.pets);
    const std::int64_t rooms = RoomArt::roomPaints();
    const std::int64_t floors = RoomArt::floorPaints();
    // Read from the same folder, so the contents are equal and only the catalog object is another.
    // A cache that went by contents would give no further paint below.
    const PetCatalog reloaded = PetCatalog::load(content);
    RoomArt::image(room.input, room.light, reloaded);
    RoomArt::floor(floor, 192, room.light, reloaded);
    EXPECT_EQ(RoomArt::roomPaints(), rooms + 1);
    EXPECT_EQ(RoomArt::floorPaints(), floors + 1);
}

TEST(RoomArt, TheFloorIsKeptByWhatItShowsAndIsNeverShorterThanTheRoom) {
    Room room;
    HomeFloorDisplay display;
    display.floor.parcels.push_back({});
    display.floor.parcels.front().itemID = "parcel-a";
    // The height asked for is raised to the room's 192, so this drawing and the next one, which
    // asks for 192, share a picture.
    const QImage short_ = RoomArt::floor(display, 100, room.light, room.pets);
    EXPECT_EQ(short_.height(), 192);
    const std::int64_t painted = RoomArt::floorPaints();
    display.floor.parcels.front().itemID = "parcel-b";  // another parcel, the same count
    EXPECT_EQ(RoomArt::floor(display, 192, room.light, room.pets).cacheKey(), short_.cacheKey());
    EXPECT_EQ(RoomArt::floorPaints(), painted);
    EXPECT_EQ(RoomArt::floor(display, 250, room.light, room.pets).height(), 250);
    // Brings the second of the two paints counted below; the first was for the height of 250.
    // Swapping the parcel's id added none.
    display.floor.crate.state = RoomFloor::Crate::Ready{};
    RoomArt::floor(display, 250, room.light, room.pets);
    EXPECT_EQ(RoomArt::floorPaints(), painted + 2);
}

TEST(RoomArt, WithoutAThemeDefinitionThereIsNoPicture) {
    Room room;
    // A missing definition gives a null image for room and floor alike, which a caller can tell by
    // isNull().
    const AppTheme recovering{.definition = std::nullopt, .scheme = ThemeScheme::light};
    EXPECT_TRUE(RoomArt::image(room.input, recovering, room.pets).isNull());
    EXPECT_TRUE(RoomArt::floor({}, 192, recovering, room.pets).isNull());
}

// The route whose region holds the centre of the wall-map cell; none when no region does.
std::optional<std::size_t> owner(const std::vector<QPainterPath>& regions, int x, int y, double scale) {
    // Tests the cell's centre, which lies clear of the borders between cells: at scale 3, cell 2
    // spans 6 to 9 and is tested at 7.5. The loop goes on after a hit so that an overlap with a
    // later region is noticed.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (regions[i].contains(QPointF((x + 0.5) * scale, (y + 0.5) * scale))) {
            EXPECT_FALSE(found) << "cell " << x << "," << y << " in two regions";
            found = i;
        }
    return found;
}

// No line, no target; one line takes the whole map; several split it among themselves: every cell
// belongs to exactly one, a line's own cells to that line, and an equal distance to the earlier line.
TEST(RoomMailRoute, TheWallMapSplitsIntoTheNearestLinesRegions) {
    using Line = MailRouteMapLine;
    EXPECT_TRUE(RoomMailRoute::hitRegions({}, 2).empty());
    const std::vector<Line> one{Line::asia};
    const std::vector<QPainterPath> whole = RoomMailRoute::hitRegions(one, 2);
    ASSERT_EQ(whole.size(), 1U);
    EXPECT_EQ(whole.front().boundingRect(), QRectF(0, 0, 38 * 2, 15 * 2));

    const auto columns = static_cast<int>(RoomLayout::routeMap.width);
    const auto rows = static_cast<int>(RoomLayout::routeMap.height);
    for (const std::vector<Line>& lines :
         {std::vector<Line>{Line::first, Line::asia},
          std::vector<Line>{Line::europe, Line::africa, Line::southAmerica},
          std::vector<Line>(MailRouteMapLines::allCases.begin(), MailRouteMapLines::allCases.end())}) {
        SCOPED_TRACE(lines.size());
        const double scale = 3;
        const std::vector<QPainterPath> regions = RoomMailRoute::hitRegions(lines, scale);
        ASSERT_EQ(regions.size(), lines.size());
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const std::optional<std::size_t> found = owner(regions, x, y, scale);
                ASSERT_TRUE(found) << x << "," << y;
                // Nearest by Manhattan distance, the earlier line on a tie.
                std::size_t expected = 0;
                // Larger than any distance on the map: across 38 by 15 cells it is at most 37 + 14
                // = 51.
                int best = 1 << 20;
                for (std::size_t i = 0; i < lines.size(); ++i)
                    for (const MailRouteMapLines::Cell& cell : MailRouteMapLines::pixels(lines[i]))
                        if (const int d = std::abs(cell.x - x) + std::abs(cell.y - y); d < best) {
                            best = d;
                            expected = i;
                        }
                EXPECT_EQ(*found, expected) << x << "," << y;
            }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (const MailRouteMapLines::Cell& cell : MailRouteMapLines::pixels(lines[i])) {
                // A line's own cell is at distance 0, so no later line can be nearer, and an
                // earlier one takes it only by having the same cell.
                const std::optional<std::size_t> found = owner(regions, cell.x, cell.y, scale);
                EXPECT_TRUE(found && *found <= i)
                    << "a line's own cell goes to it unless an earlier one shares it";
            }
    }
}

}  // namespace
}  // namespace roam::app
