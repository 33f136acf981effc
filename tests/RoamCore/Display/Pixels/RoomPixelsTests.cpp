/*
 * Pins down how the pet's room and the separate floor layer are drawn. Some tests compare a
 * picture, or a crop of it, with a golden file; others draw pairs of inputs that must come out
 * equal or different, or read single pixels whose colour follows from the theme or the pet
 * palette. The room tests start from the same furnished room and change a few fields, so a failure
 * points at those fields.
 */
#include "RoamCore/Display/Pixels/RoomPixels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "PixelFixtures.hpp"
#include "RoamCore/Display/Pixels/FestivalDecoration.hpp"
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Records/Festivals/FestivalContent.hpp"

namespace roam {
namespace {

using test::bundledPets;
using test::dayTheme;
using test::nightTheme;

// Id and icon share one name, so a test can choose an item by its picture alone.
Item souvenir(const std::string& icon) {
    Item item;
    item.id = icon;
    item.kind = "souvenir";
    item.icon = icon;
    return item;
}

// A teen snail at home in the given post-office stage, with something on every shelf.
RoomPixels::RoomInput furnished(RoomStage stage) {
    RoomPixels::RoomInput input{.pet = PetID{"snail"}, .form = PetForm::teen, .stage = stage};
    input.shelf = {souvenir("fan"), souvenir("bell"), souvenir("kite"), souvenir("compass"),
                   souvenir("coin")};
    // Five lies between the two limits tested further down: counts of 0 and less look alike, and
    // so do 8 and 20.
    input.storedCount = 5;
    input.routeMap = {MailRouteMapLine::first, MailRouteMapLine::asia};
    return input;
}

// An unset pixel reads as 0xFFFFFFFF, which no 24-bit colour can equal. Pixels are stored row by
// row, so (30, 107) in a room 240 wide is index 107 * 240 + 30 = 25710. An index past the end
// throws, but an x beyond the width lands silently in a later row.
std::uint32_t at(const PixelBuffer& image, std::int64_t x, std::int64_t y) {
    return image.pixels.at(static_cast<std::size_t>(y * image.width + x)).value_or(0xFFFFFFFFu);
}

// Also true for a buffer without pixels, so on its own it does not prove that something was drawn.
bool opaque(const PixelBuffer& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](const auto& p) { return p.has_value(); });
}

TEST(RoomPixels, MixRoundsHalvesUpAndIgnoresBrokenFractions) {
    // Halfway between 0 and 255 is 127.5, which must become 128, or 0x80, in each channel.
    EXPECT_EQ(RoomPixels::mix(0x000000, 0xFFFFFF, 0.5), 0x808080u);
    EXPECT_EQ(RoomPixels::mix(0x123456, 0xABCDEF, 0), 0x123456u);
    EXPECT_EQ(RoomPixels::mix(0x123456, 0xABCDEF, 1), 0xABCDEFu);
    EXPECT_EQ(RoomPixels::mix(0x102030, 0x000000, 2), 0x000000u);  // clamped, not wrapped
    EXPECT_EQ(RoomPixels::mix(0x102030, 0xFFFFFF, std::numeric_limits<double>::quiet_NaN()), 0x102030u);
    // Infinity is not clamped to 1 as the 2 above is; like NaN, it leaves the first colour. The
    // top byte of that colour is dropped: 0xFF102030 comes back as 0x102030.
    EXPECT_EQ(RoomPixels::mix(0xFF102030, 0xFFFFFF, std::numeric_limits<double>::infinity()), 0x102030u);
}

TEST(RoomPixels, EachPostOfficeStageMatchesItsGolden) {
    struct Case {
        RoomStage stage;
        const char* name;
        bool dark;
    };
    const std::array<Case, 6> cases{{{RoomStage::drafty, "room-drafty", false},
                                     {RoomStage::lamplit, "room-lamplit", true},
                                     {RoomStage::arranged, "room-arranged", false},
                                     {RoomStage::teaCorner, "room-tea-corner", false},
                                     {RoomStage::photoWall, "room-photo-wall", true},
                                     {RoomStage::worldPost, "room-world-post", false}}};
    // Each stage also carries settings of its own, so the six goldens together cover an absent
    // pet, a nap, a nightcap, two decorations, filled slots, an identity and several forms.
    // Changing one of these settings changes the picture, and its golden must then be written
    // again.
    for (const Case& c : cases) {
        RoomPixels::RoomInput input = furnished(c.stage);
        switch (c.stage) {
            case RoomStage::drafty:
                input.petIsHome = false;  // away: the door ajar with its note
                break;
            case RoomStage::lamplit:
                input.napping = true;
                input.form = PetForm::hatchling;
                break;
            case RoomStage::arranged:
                input.byWindow = true;
                input.nightcap = true;
                input.decoration = "lanterns";
                break;
            case RoomStage::teaCorner:
                input.placements = {{RoomSlot::teaTable, souvenir("lantern")},
                                    {RoomSlot::wall, souvenir("feather")}};
                // A step other than the default one, so that this golden also fixes a later moment
                // of the animation.
                input.phase = 2;
                break;
            case RoomStage::photoWall:
                input.form = PetForm::juvenile;
                input.decoration = "moon";
                break;
            case RoomStage::worldPost:
                input.placements = {{RoomSlot::windowsill, souvenir("cactus")},
                                    {RoomSlot::floor, souvenir("kite")}};
                input.identity = TravellerIdentity::gourmet;
                // More than the room shows: a count of 20 is drawn like 8.
                input.storedCount = 20;
                break;
        }
        const PixelBuffer image = RoomPixels::room(input, c.dark ? nightTheme() : dayTheme(), bundledPets());
        // A wrong size ends the test here, before the pixel checks report on a picture of the
        // wrong shape.
        ASSERT_EQ(image.width, 240);
        ASSERT_EQ(image.height, 192);
        // Unlike the floor layer, the room must cover its whole area and leave no pixel unset.
        EXPECT_TRUE(opaque(image)) << c.name;
        EXPECT_TRUE(test::matchesGolden(image, c.name));
    }
}

TEST(RoomPixels, WindowWeatherAndSunsetMatchTheirGoldens) {
    struct Case {
        std::optional<WindowWeather> weather;
        std::optional<WindowSunset> sunset;
        const char* name;
        bool dark;
    };
    // A vivid sunset has one golden with clear weather and another with partly cloudy weather. The
    // first case sets neither weather nor sunset and so fixes the plain night window.
    const std::array<Case, 10> cases{
        {{std::nullopt, std::nullopt, "window-night", true},
         {WindowWeather::partlyCloudy, std::nullopt, "window-partly-cloudy", false},
         {WindowWeather::cloudy, std::nullopt, "window-cloudy", false},
         {WindowWeather::fog, std::nullopt, "window-fog", false},
         {WindowWeather::rain, std::nullopt, "window-rain", false},
         {WindowWeather::snow, std::nullopt, "window-snow", true},
         {WindowWeather::storm, std::nullopt, "window-storm", true},
         {WindowWeather::clear, WindowSunset::vivid, "window-sunset-vivid", false},
         {WindowWeather::partlyCloudy, WindowSunset::vivid, "window-sunset-vivid-clouds", false},
         {WindowWeather::cloudy, WindowSunset::muted, "window-sunset-muted", false}}};
    for (const Case& c : cases) {
        RoomPixels::RoomInput input = furnished(RoomStage::lamplit);
        input.weather = c.weather;
        input.sunset = c.sunset;
        input.phase = 3;  // the storm's lightning step
        const PixelBuffer image = RoomPixels::room(input, c.dark ? nightTheme() : dayTheme(), bundledPets());
        // The crop covers columns 9 to 47 and rows 33 to 83. Changes elsewhere in the room
        // therefore leave these goldens valid.
        EXPECT_TRUE(test::matchesGolden(test::crop(image, 9, 33, 39, 51), c.name));
    }
}

TEST(RoomPixels, InputsThatMustNotChangeThePicture) {
    const ThemeDefinition& theme = dayTheme();
    // Theme and pets are fixed here, so two pictures can differ only through their inputs.
    const auto draw = [&theme](const RoomPixels::RoomInput& input) {
        return RoomPixels::room(input, theme, bundledPets());
    };
    RoomPixels::RoomInput base = furnished(RoomStage::arranged);

    RoomPixels::RoomInput five = base, one = base, minusOne = base, three = base;
    five.phase = 5;
    one.phase = 1;
    minusOne.phase = -1;
    three.phase = 3;
    // The pairs 5 and 1, and -1 and 3, each lie four steps apart, which fits a cycle of four. The
    // negative phase matters because -1 % 4 is -1 in C++, so a plain remainder would not land on
    // step 3.
    EXPECT_EQ(draw(five), draw(one));
    EXPECT_EQ(draw(minusOne), draw(three));
    EXPECT_NE(draw(one), draw(three));  // the phase animates

    RoomPixels::RoomInput clear = base;
    clear.weather = WindowWeather::clear;
    // The base leaves the weather at its default, so clear weather must add nothing to the window.
    EXPECT_EQ(draw(clear), draw(base));

    RoomPixels::RoomInput sunset = base, sunsetInRain = base;
    sunset.sunset = sunsetInRain.sunset = WindowSunset::muted;
    sunsetInRain.weather = WindowWeather::rain;
    EXPECT_EQ(draw(sunset), draw(sunsetInRain));  // a sunset sky hides the weather

    RoomPixels::RoomInput many = base, eight = base, none = base, negative = base;
    many.storedCount = 20;
    eight.storedCount = 8;
    none.storedCount = 0;
    negative.storedCount = -4;
    // The picture stops changing at 8 stored items or before, and a negative count is drawn as
    // none.
    EXPECT_EQ(draw(many), draw(eight));
    EXPECT_EQ(draw(none), draw(negative));
    // Without this check the two above would also pass if the count were ignored altogether.
    EXPECT_NE(draw(none), draw(eight));

    // Asleep, the pet lies by the window in its nightcap whatever the awake flags say.
    RoomPixels::RoomInput asleep = base, asleepElsewhere = base;
    asleep.napping = asleepElsewhere.napping = true;
    // Both flags are set to the opposite of the other input's, so the two inputs differ in them
    // whatever the base holds.
    asleepElsewhere.byWindow = !asleep.byWindow;
    asleepElsewhere.nightcap = !asleep.nightcap;
    EXPECT_EQ(draw(asleep), draw(asleepElsewhere));
}

TEST(RoomPixels, AnAbsentPetLeavesTheDoorAjarAndTheLampOff) {
    const ThemeDefinition& theme = dayTheme();
    RoomPixels::RoomInput away = furnished(RoomStage::lamplit);
    away.petIsHome = false;
    // Set although the pet is away, to show that the flag has no effect without a pet. The copy
    // below differs from this input only in the flag.
    away.byWindow = true;
    RoomPixels::RoomInput awayNotByWindow = away;
    awayNotByWindow.byWindow = false;
    const PixelBuffer image = RoomPixels::room(away, theme, bundledPets());
    EXPECT_EQ(image, RoomPixels::room(awayNotByWindow, theme, bundledPets()));  // no pet drawn anywhere
    const PetPalette& palette = bundledPets().palette();
    // The same lamp pixel is read in both pictures. Here it is the palette's m moved 35 percent
    // towards the shadow colour; with the pet at home it is the plain light colour.
    EXPECT_EQ(at(image, 30, 107),
              RoomPixels::mix(*palette.color("m"), theme.color(ThemeToken::roomShadow), 0.35));
    EXPECT_EQ(at(image, 198, 80), theme.color(ThemeToken::roomWindowBack));  // the gap of the open door
    EXPECT_EQ(at(image, 210, 71), theme.color(ThemeToken::roomPaper));       // the note

    RoomPixels::RoomInput home = away;
    home.petIsHome = true;
    // Cleared so that the pet at home sits at its usual place and not by the window.
    home.byWindow = false;
    const PixelBuffer lit = RoomPixels::room(home, theme, bundledPets());
    EXPECT_EQ(at(lit, 30, 107), theme.color(ThemeToken::roomLight));
    EXPECT_EQ(at(lit, 157, 126), *palette.color("o"));  // the tea cup
}

TEST(RoomPixels, FestivalDecorationsStayInTheirCornerAndShowWhole) {
    const ThemeDefinition& theme = nightTheme();
    const RoomLayout::Bounds& area = RoomLayout::festivalDecoration;
    // Between the clock (up to column 166) and the door sign (from column 185), rows 21 to 58.
    EXPECT_EQ(area, (RoomLayout::Bounds{169, 21, 14, 38}));
    // Compared as sets, so the order of the names is free, but a name known to only one side
    // fails. Adding a decoration therefore means adding it in both places.
    EXPECT_EQ(std::set<std::string>(FestivalDecoration::names.begin(), FestivalDecoration::names.end()),
              FestivalContent::decorations());
    // Stages with different furniture, since what stands or hangs near the corner could cover a
    // decoration in one stage and not in another.
    for (const RoomStage stage : {RoomStage::drafty, RoomStage::teaCorner, RoomStage::photoWall}) {
        const RoomPixels::RoomInput bare = furnished(stage);
        const PixelBuffer plain = RoomPixels::room(bare, theme, bundledPets());
        for (const std::string_view name : FestivalDecoration::names) {
            RoomPixels::RoomInput decorated = bare;
            decorated.decoration = std::string(name);
            const PixelBuffer room = RoomPixels::room(decorated, theme, bundledPets());
            // The two inputs differ only in the decoration, so the box of differing pixels is the
            // part of the room that the decoration changed.
            const test::Difference d = test::difference(plain, room);
            // Fails when the decoration draws nothing, and also when the two rooms differ in size,
            // as the count is then -1.
            EXPECT_GT(d.count, 0) << name;
            EXPECT_GE(d.minX, area.x) << name;
            // The box's edges are inclusive, so the last column allowed is 169 + 14 - 1 = 182.
            EXPECT_LE(d.maxX, area.x + area.width - 1) << name;
            EXPECT_GE(d.minY, area.y) << name;
            EXPECT_LE(d.maxY, area.y + area.height - 1) << name;
            // Nothing painted after the decoration covers any of it.
            PixelBuffer alone{RoomLayout::width, RoomLayout::height, {}};
            alone.pixels.resize(static_cast<std::size_t>(alone.width * alone.height));
            // The decoration is drawn by itself on unset pixels, so each pixel set afterwards
            // belongs to it.
            RoomCanvas canvas(alone);
            FestivalDecoration::draw(name, theme, canvas);
            // Counts the decoration's pixels that have another colour in the finished room. Pixels
            // it leaves unset are skipped, because the room behind may show there.
            std::int64_t hidden = 0;
            for (std::int64_t y = 0; y < alone.height; ++y)
                for (std::int64_t x = 0; x < alone.width; ++x)
                    if (const auto painted = canvas.at(x, y); painted && *painted != at(room, x, y))
                        ++hidden;
            EXPECT_EQ(hidden, 0) << name << " is partly hidden";
        }
    }
    const RoomPixels::RoomInput bare = furnished(RoomStage::teaCorner);
    const PixelBuffer plain = RoomPixels::room(bare, theme, bundledPets());
    // Names must match exactly, including their case, and an unknown or empty name draws nothing
    // instead of failing.
    for (const char* unknown : {"Lanterns", "", "fireworks"}) {
        RoomPixels::RoomInput decorated = bare;
        decorated.decoration = unknown;
        EXPECT_EQ(RoomPixels::room(decorated, theme, bundledPets()), plain) << unknown;
    }
    // The magpies face each other across the perch: heads in the sixth and ninth columns of the area.
    RoomPixels::RoomInput magpies = bare;
    magpies.decoration = "magpies";
    const PixelBuffer birds = RoomPixels::room(magpies, theme, bundledPets());
    // The heads are in columns 169 + 5 = 174 and 169 + 8 = 177. Column 175 must look as it does
    // without decoration, which shows a gap between the birds.
    EXPECT_EQ(at(birds, area.x + 5, 30), theme.color(ThemeToken::roomShadow));
    EXPECT_EQ(at(birds, area.x + 8, 30), theme.color(ThemeToken::roomShadow));
    EXPECT_EQ(at(birds, area.x + 6, 30), at(plain, area.x + 6, 30));
}

TEST(RoomPixels, FloorLayerGoldensAndTransparency) {
    const ThemeDefinition& theme = dayTheme();
    RoomFloor display;
    display.parcels = {{"fan", 3, "souvenir"}, {"noodles", 4, "menu"}, {"bell", 5, "souvenir"}};
    display.footprintLevel = 3;
    for (const char* city : {"lyon", "kyoto", "lima", "oslo", "cairo", "hanoi", "quito", "perth"})
        display.patches.push_back(RoomFloor::Patch{city, "2025-05-01"});
    display.crate = {RoomFloor::Crate::Nailed{2}};
    // The requested height of 100 is less than the room's 192 rows, and the layer must still come
    // out 192 high. Further down, a request for 240 is kept as it is.
    const PixelBuffer layer = RoomPixels::floor(display, 100, theme, bundledPets(), true);
    ASSERT_EQ(layer.height, 192);
    EXPECT_TRUE(test::matchesGolden(layer, "floor-parcels-footprints-crate"));
    // Footprint level 3: six prints, the last at (151, 128); above the floor nothing is drawn.
    EXPECT_EQ(at(layer, 151, 128), theme.color(ThemeToken::roomShadow));
    // The rows 0 to 119 must be unset, so that the layer does not cover the room's walls when laid
    // over it. ASSERT_FALSE stops at the first wrong pixel rather than reporting up to 28800 of
    // them.
    for (std::int64_t y = 0; y < 120; ++y)
        for (std::int64_t x = 0; x < 240; ++x)
            ASSERT_FALSE(layer.pixels[static_cast<std::size_t>(y * 240 + x)]) << x << "," << y;

    RoomFloor opened;
    opened.crate = {RoomFloor::Crate::Opened{}};
    const PixelBuffer tall = RoomPixels::floor(opened, 240, theme, bundledPets(), false);
    ASSERT_EQ(tall.height, 240);
    EXPECT_TRUE(test::matchesGolden(tall, "floor-tall-opened"));

    // The crate's state changes only the crate.
    RoomFloor ready = opened;
    ready.crate = {RoomFloor::Crate::Ready{}};
    // Both layers are 240 high, so they can be compared pixel by pixel. All differences must lie
    // in a square of 27 by 27, columns 200 to 226 and rows 143 to 169.
    const test::Difference d =
        test::difference(tall, RoomPixels::floor(ready, 240, theme, bundledPets(), false));
    EXPECT_GT(d.count, 0);
    EXPECT_GE(d.minX, 200);
    EXPECT_LE(d.maxX, 226);
    EXPECT_GE(d.minY, 143);
    EXPECT_LE(d.maxY, 169);

    // Out-of-range levels and sizes stay inside the layer.
    RoomFloor odd = opened;
    odd.footprintLevel = 99;
    // A negative height is raised to the room's height, just like the 100 above.
    EXPECT_EQ(RoomPixels::floor(odd, -5, theme, bundledPets(), false).height, 192);
    // A layer with that many rows could not be allocated, so the height has to be limited before
    // the buffer is made. Only the width is checked, which leaves the limit itself open.
    EXPECT_EQ(
        RoomPixels::floor(odd, std::numeric_limits<std::int64_t>::max(), theme, bundledPets(), false).width,
        240);
}

}  // namespace
}  // namespace roam
