#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "tests/SourceDir.hpp"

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
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(first.size(), QSize(240, 192));
    EXPECT_EQ(RoomArt::frames(room.input, room.light, room.pets).size(), 4u);
}

TEST(RoomArt, WhatChangesThePictureIsPaintedAnewAndWhatDoesNotIsNot) {
    Room room;
    const AppTheme dark = theme(ThemeScheme::dark);
    struct Case {
        const char* name;
        std::function<void(RoomPixels::RoomInput&)> change;
        const AppTheme* theme;
        bool paints;
    };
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
    const QImage short_ = RoomArt::floor(display, 100, room.light, room.pets);
    EXPECT_EQ(short_.height(), 192);
    const std::int64_t painted = RoomArt::floorPaints();
    display.floor.parcels.front().itemID = "parcel-b";  // another parcel, the same count
    EXPECT_EQ(RoomArt::floor(display, 192, room.light, room.pets).cacheKey(), short_.cacheKey());
    EXPECT_EQ(RoomArt::floorPaints(), painted);
    EXPECT_EQ(RoomArt::floor(display, 250, room.light, room.pets).height(), 250);
    display.floor.crate.state = RoomFloor::Crate::Ready{};
    RoomArt::floor(display, 250, room.light, room.pets);
    EXPECT_EQ(RoomArt::floorPaints(), painted + 2);
}

TEST(RoomArt, WithoutAThemeDefinitionThereIsNoPicture) {
    Room room;
    const AppTheme recovering{.definition = std::nullopt, .scheme = ThemeScheme::light};
    EXPECT_TRUE(RoomArt::image(room.input, recovering, room.pets).isNull());
    EXPECT_TRUE(RoomArt::floor({}, 192, recovering, room.pets).isNull());
}

}  // namespace
}  // namespace roam::app
