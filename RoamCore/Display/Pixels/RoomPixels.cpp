/*
 * Paints the 240 by 192 room picture as a stack of opaque layers, back to front. `room` fills a
 * transparent buffer through one RoomCanvas, shared by the steps through a Painter that adds the
 * theme's colours, and reduces the input's phase to an animation step `t` from 0 to 3. The order
 * of the steps matters: `shell` covers the canvas first, since shadows and glows need painted
 * pixels, and later steps hide what they overlap. Positions are fixed canvas coordinates, several
 * of them shared between steps.
 */
#include "RoamCore/Display/Pixels/RoomPixels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Display/Pixels/FestivalDecoration.hpp"
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Display/Pixels/RoomPalette.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"

namespace roam::RoomPixels {

namespace {

using T = ThemeToken;

// The room's painter: the canvas, its colours and the drawing steps that need colours.
struct Painter {
    RoomCanvas& canvas;
    const RoomPalette& colors;

    std::uint32_t t(ThemeToken token) const { return colors.token(token); }
    std::uint32_t p(std::string_view character) const { return colors.palette(character); }

    // A framed picture of 7 by 8 pixels. `i` picks sky and ground from six pairs and wraps after
    // them; it must not be negative, as it becomes an array index.
    void photo(std::int64_t x, std::int64_t y, std::int64_t i) {
        static constexpr std::array<std::string_view, 6> skies{"c", "y", "c", "p", "c", "g"};
        static constexpr std::array<std::string_view, 6> grounds{"m", "o", "m", "m", "o", "m"};
        canvas.rect(colors.woodInk, x, y, 7, 8);
        canvas.rect(t(T::roomPaper), x + 1, y + 1, 5, 6);
        canvas.rect(p(skies[static_cast<std::size_t>(i % 6)]), x + 1, y + 1, 5, 3);
        // Odd pictures have their ground one row lower. In even ones it replaces the last of the
        // three sky rows.
        canvas.rect(p(grounds[static_cast<std::size_t>(i % 6)]), x + 1, y + 3 + (i % 2), 5, 1);
        canvas.rect(t(T::roomMail), x + 3, y, 1, 1);
    }

    // Blossoms stand every 3 columns, one column in from either end, and every second one sits a
    // row lower. A width of 12 gives four, at x + 1, 4, 7 and 10; a width of 16 gives a fifth,
    // which takes the first colour again.
    void flowerBed(std::int64_t x, std::int64_t y, std::int64_t width) {
        const std::array<std::uint32_t, 4> blossoms{p("p"), p("y"), t(T::roomMail), p("w")};
        canvas.rect(mix(t(T::roomWoodDark), p("k"), 0.25), x, y + 3, width, 2);
        std::int64_t k = 0;
        for (std::int64_t c = x + 1; c < x + width - 1; c += 3, ++k) {
            canvas.rect(p("m"), c, y + 2, 1, 1);
            canvas.rect(blossoms[static_cast<std::size_t>(k % 4)], c, y + (k % 2), 1, 2);
        }
    }

    // Two bars joined by a diagonal that runs down to the left. For n = 4 the bars are rows y and
    // y + 3, and the diagonal is (x + 2, y + 1) and (x + 1, y + 2).
    void letterZ(std::int64_t x, std::int64_t y, std::int64_t n, std::uint32_t color) {
        canvas.rect(color, x, y, n, 1);
        canvas.rect(color, x, y + n - 1, n, 1);
        for (std::int64_t k = 1; k <= n - 2; ++k)
            canvas.set(x + n - 1 - k, y + k, color);
    }
};

// Has to run first: the wall colour fills the whole canvas, so from here on no pixel is
// transparent and every blend has something to mix with.
void shell(Painter& room) {
    RoomCanvas& c = room.canvas;
    const RoomPalette& w = room.colors;
    c.rect(room.t(T::roomWall), 0, 0, 240, 192);
    c.rect(w.woodDeep, 0, 0, 240, 20);
    // Six panels, 34 wide with gaps of 4; the last starts at 198 and ends before the right post.
    for (std::int64_t x = 8; x <= 198; x += 38) {
        c.rect(w.woodMid, x, 2, 34, 14);
        c.box(w.woodInk, x, 2, 34, 14);
    }
    c.rect(w.woodInk, 0, 20, 240, 4);
    c.rect(room.t(T::roomWood), 0, 21, 240, 2);
    for (std::int64_t x = 10; x <= 226; x += 12)
        c.rect(room.t(T::roomWallLine), x, 24, 2, 60);
    c.rect(w.woodInk, 0, 83, 240, 1);
    c.rect(w.woodGlint, 0, 84, 240, 1);
    c.rect(room.t(T::roomWood), 0, 85, 240, 2);
    c.rect(w.woodMid, 0, 87, 240, 33);
    for (std::int64_t x = 8; x <= 176; x += 24) {
        c.box(w.woodDeep, x, 90, 20, 25);
        c.rect(room.t(T::roomWood), x + 1, 91, 18, 1);
    }
    c.rect(w.woodDeep, 0, 117, 240, 3);

    c.rect(room.t(T::roomFloor), 0, floorY, 240, 64);
    // Four bands of 16 rows fill the 64 floor rows. The top one has no line because it meets the
    // wall there.
    for (std::int64_t k = 0; k < 4; ++k) {
        const std::int64_t y = floorY + 16 * k;
        if (k > 0)
            c.rect(w.plankLine, 0, y, 240, 1);
        // The formula staggers the joints: the bands 0 to 3 start at 14, 45, 28 and 11. The loop
        // ends after the first joint beyond 185, so band 0 has joints at 14, 62, 110, 158 and 206.
        // RoomFloorPixels.cpp goes on with the same formula from band 4.
        for (std::int64_t x = (31 * k + 14) % 48;; x += 48) {
            if (x > 6) {
                c.rect(w.plankLine, x, y, 1, 16);
                c.rect(room.t(T::roomWoodDark), x - 2, y + 3, 1, 1);
                c.rect(room.t(T::roomWoodDark), x + 2, y + 13, 1, 1);
            }
            if (x > 185)
                break;
        }
    }
    // A blend, so it must follow the floor fill, which would otherwise wipe it out.
    c.blendRect(room.t(T::roomShadow), 6, 120, 228, 2, 0.3);
    // The posts come after the planks and hide the ends of their lines, which run across the full
    // width.
    c.rect(w.woodDeep, 0, 20, 6, 164);
    c.rect(w.woodDeep, 234, 20, 6, 164);
    c.rect(w.woodMid, 1, 20, 4, 164);
    c.rect(w.woodMid, 235, 20, 4, 164);
    // The last 8 rows. The floor layer paints over them when a view is taller than the room.
    c.drawFooting(184, 192, 240, w.woodInk, room.t(T::roomCabinet), room.t(T::roomShadow),
                  room.t(T::roomDoor), room.t(T::roomDoorDark));
}

// Draws the string of bulbs and the two hanging lamps. Their glow tints what is painted so far,
// which is the shell; the window and the cabinet come later and cover the light that falls on
// their area.
void lights(Painter& room, std::int64_t t, RoomStage stage) {
    RoomCanvas& c = room.canvas;
    const bool dark = room.colors.dark();
    static constexpr std::array<std::int64_t, 6> bulbs{20, 40, 76, 112, 132, 168};
    for (const std::int64_t x : bulbs)
        c.rect(room.t(T::roomWoodDark), x - 6, 24, 12, 1);
    for (std::size_t j = 0; j < bulbs.size(); ++j) {
        const std::int64_t x = bulbs[j];
        // Neighbouring bulbs take turns: at t = 0 the bulbs 0, 2 and 4 are bright, at t = 1 the
        // bulbs 1, 3 and 5. The pattern repeats after two steps.
        if ((t + static_cast<std::int64_t>(j)) % 2 == 0) {
            c.rect(room.t(T::roomPaper), x, 25, 2, 2);
            c.glow(room.t(T::roomLight), x + 1, 26, 5, dark ? 0.24 : 0.14);
        } else {
            c.rect(room.t(T::roomLight), x, 25, 2, 2);
            c.glow(room.t(T::roomLight), x + 1, 26, 3, dark ? 0.10 : 0.06);
        }
    }
    // Odd steps add a little strength, so on a dark theme the lamps go between 0.28 and 0.31.
    const double flicker = (t == 1 || t == 3) ? 0.03 : 0;
    for (const std::int64_t x : {std::int64_t{54}, std::int64_t{148}}) {
        c.rect(room.colors.woodInk, x, 18, 2, 7);
        c.rect(room.colors.woodInk, x - 5, 25, 12, 4);
        // In the drafty stage both lamps hang unlit: the same shapes in colours mixed towards the
        // shadow, and no glow.
        if (stage != RoomStage::drafty) {
            c.rect(room.p("y"), x - 4, 26, 10, 2);
            c.rect(room.t(T::roomLight), x - 2, 29, 6, 2);
            c.glow(room.t(T::roomLight), x + 1, 30, 18, flicker + (dark ? 0.28 : 0.13));
        } else {
            c.rect(mix(room.p("y"), room.t(T::roomShadow), 0.55), x - 4, 26, 10, 2);
            c.rect(mix(room.t(T::roomPaper), room.t(T::roomShadow), 0.45), x - 2, 29, 6, 2);
        }
    }
}

// Works from the far side to the near one: sky, ground, weather, then the frame bars and the sill.
// The pane spans columns 13 to 42 and rows 37 to 76, with the awning in its top five rows, so the
// sky begins at row 42.
void window(Painter& room, const RoomInput& input, std::int64_t t) {
    RoomCanvas& c = room.canvas;
    const std::uint32_t back = room.t(T::roomWindowBack);
    const std::uint32_t paper = room.t(T::roomPaper);
    c.rect(room.colors.woodInk, 10, 34, 36, 46);
    c.rect(room.t(T::roomWindowFrame), 11, 35, 34, 44);
    c.rect(back, 13, 37, 30, 40);
    for (std::int64_t i = 0; i < 7; ++i)
        c.rect(i % 2 == 0 ? room.t(T::roomMail) : paper, 13 + 4 * i, 37, 4, 5);

    if (!input.sunset) {
        c.rect(room.t(T::roomStar), 24, 51, 1, 1);
        if (room.colors.dark()) {
            static constexpr std::array<std::pair<std::int64_t, std::int64_t>, 4> stars{
                {{17, 46}, {39, 52}, {16, 62}, {34, 61}}};
            for (std::size_t j = 0; j < stars.size(); ++j) {
                // The stars twinkle in the same two-step turn as the bulbs: at each step two of
                // the four are bright and two are faded into the sky.
                const std::uint32_t color = (t + static_cast<std::int64_t>(j)) % 2 == 0
                                                ? room.t(T::roomStar)
                                                : mix(back, room.t(T::roomStar), 0.35);
                c.rect(color, stars[j].first, stars[j].second, 1, 1);
            }
            c.rect(room.t(T::roomLight), 33, 44, 5, 5);
        } else {
            c.rect(room.t(T::roomLight), 33, 44, 5, 5);
            const std::uint32_t cloud = mix(back, paper, 0.72);
            // The upper cloud moves right and the lower one left, a column per step. As `t` ends
            // at 3, both stay within the pane.
            c.rect(cloud, 14 + t, 46, 9, 2);
            c.rect(cloud, 16 + t, 45, 5, 1);
            c.rect(cloud, 33 - t, 62, 8, 2);
        }
    } else {
        // A sunset replaces the stars, moon and day clouds, and also the weather drawn further
        // down.
        const bool vivid = *input.sunset == WindowSunset::vivid;
        const std::uint32_t top = mix(back, room.t(T::roomMail), vivid ? 0.45 : 0.10);
        const std::uint32_t bottom =
            mix(back, mix(room.t(T::roomMail), room.p("y"), 0.65), vivid ? 0.92 : 0.29);
        // Twelve strips of 2 rows cover rows 42 to 65, down to the ground. The fraction runs from
        // 0 / 22 to 22 / 22, so the first strip is exactly `top` and the last exactly `bottom`.
        for (std::int64_t j = 0; j < 12; ++j)
            c.rect(mix(top, bottom, static_cast<double>(2 * j) / 22), 13, 42 + 2 * j, 30, 2);
        const auto clouds = [&](double amount) {
            const std::uint32_t cloud = mix(top, paper, amount);
            c.rect(cloud, 14 + t, 48, 9, 2);
            c.rect(cloud, 17 + t, 47, 5, 1);
            c.rect(cloud, 32 - t, 53, 9, 2);
        };
        // A sunset that is not vivid has clouds whatever the weather says. A vivid one has them
        // for partly cloudy weather alone; an absent weather compares unequal and leaves the sky
        // bare.
        if (!vivid) {
            clouds(0.65);
        } else {
            const std::uint32_t sun = mix(room.p("y"), paper, 0.62);
            c.rect(sun, 33, 60, 5, 6);
            c.rect(sun, 32, 61, 7, 4);
            if (input.weather == WindowWeather::partlyCloudy)
                clouds(0.45);
        }
    }

    // The ground takes rows 66 to 76 and comes after the sky. Both branches above leave these rows
    // to it.
    c.rect(room.t(T::roomDoorDark), 13, 66, 30, 11);
    c.rect(room.t(T::roomDoor), 13, 69, 18, 8);

    if (input.weather && !input.sunset) {
        const std::uint32_t drop = mix(room.p("c"), paper, 0.35);
        const std::uint32_t veil = mix(paper, room.t(T::roomShadow), 0.5);
        switch (*input.weather) {
            case WindowWeather::clear:
                break;
            case WindowWeather::partlyCloudy:
            case WindowWeather::cloudy: {
                // 24 rows end at row 65, so clouds dim the sky and leave the ground clear. Fog,
                // rain and snow use 35 rows and cover both.
                c.blendRect(veil, 13, 42, 30, 24, 0.3);
                const std::uint32_t cloud = mix(back, paper, 0.6);
                c.rect(cloud, 31, 43, 9, 3);
                c.rect(cloud, 33, 46, 6, 3);
                c.rect(cloud, 15 + t, 52, 10, 2);
                break;
            }
            case WindowWeather::fog: {
                c.blendRect(paper, 13, 42, 30, 35, 0.5);
                const std::uint32_t line = mix(back, paper, 0.8);
                // The second number shifts a line's phase, so the three drift out of step. The
                // offset is at most 3, which puts the right end of a line at column 39, within the
                // pane.
                for (const auto& [y, o] :
                     std::array<std::pair<std::int64_t, std::int64_t>, 3>{{{47, 0}, {56, 3}, {70, 1}}})
                    c.rect(line, 13 + ((t + o) % 4), y, 24, 1);
                break;
            }
            case WindowWeather::rain:
            case WindowWeather::storm: {
                const bool storm = *input.weather == WindowWeather::storm;
                c.blendRect(veil, 13, 42, 30, 35, storm ? 0.45 : 0.3);
                // The flash lasts one step of four and brightens the sky rows alone. It comes
                // before the drops, so they stay sharp.
                if (storm && t == 3)
                    c.blendRect(paper, 13, 42, 30, 24, 0.55);
                static constexpr std::array<std::pair<std::int64_t, std::int64_t>, 7> columns{
                    {{14, 0}, {18, 7}, {22, 3}, {26, 10}, {31, 5}, {35, 1}, {39, 8}}};
                for (const auto& [x, o] : columns) {
                    // A column has three drops, 12 rows apart, that fall 3 rows per step. Column
                    // 18 with offset 7 has k = 13 at t = 2, so its values are 13, 25 and 37.
                    const std::int64_t k = 3 * t + o;
                    for (const std::int64_t value : {k, k + 12, k + 24}) {
                        // Wrapping at 33 keeps a drop of two rows between rows 42 and 75, just
                        // above the wet line at 76. The value 37 wraps to 4 and lands on row 46.
                        // Odd rows shift it one column sideways.
                        const std::int64_t v = value % 33;
                        c.rect(drop, x + (v % 2), 42 + v, 1, 2);
                    }
                }
                c.rect(drop, 13, 76, 30, 1);
                break;
            }
            case WindowWeather::snow: {
                c.blendRect(veil, 13, 42, 30, 35, 0.15);
                static constexpr std::array<std::pair<std::int64_t, std::int64_t>, 7> columns{
                    {{15, 2}, {19, 9}, {23, 4}, {28, 12}, {32, 6}, {36, 0}, {40, 10}}};
                for (const auto& [x, o] : columns) {
                    // Snow falls 2 rows per step against 3 for rain, with flakes 11 rows apart.
                    const std::int64_t k = 2 * t + o;
                    for (const std::int64_t value : {k, k + 11, k + 22}) {
                        // Flakes stay on rows 42 to 73, above the settled snow at 75, and swing
                        // one column sideways every 4 rows.
                        const std::int64_t y = 42 + (value % 32);
                        c.set(x + ((y / 4) % 2), y, paper);
                    }
                }
                c.rect(paper, 13, 75, 30, 2);
                break;
            }
        }
    }

    // The bars come after the weather, which would otherwise dim them and run across them.
    c.rect(room.t(T::roomWindowFrame), 27, 42, 2, 35);
    c.rect(room.t(T::roomWindowFrame), 13, 58, 30, 2);
    // The bed stands in the lower left pane, in front of the bars but behind the sill drawn next.
    if (input.stage == RoomStage::worldPost)
        room.flowerBed(14, 72, 12);
    c.rect(room.colors.woodInk, 9, 80, 38, 3);
    c.rect(room.colors.woodGlint, 10, 80, 36, 2);
}

// Painted before `souvenirs`, which puts the stored boxes behind these doors. The glass areas
// (columns 54 to 68 and 73 to 87) and the shelf line at row 55 are what its positions rely on.
void cabinet(Painter& room) {
    RoomCanvas& c = room.canvas;
    const RoomPalette& w = room.colors;
    const bool dark = w.dark();
    const std::uint32_t glass = mix(room.t(T::roomCabinet), room.t(T::roomPaper), dark ? 0.2 : 0.55);
    const std::uint32_t glint = mix(glass, room.t(T::roomPaper), dark ? 0.42 : 0.78);
    c.rect(w.woodInk, 48, 30, 46, 3);
    c.rect(room.t(T::roomWood), 49, 31, 44, 2);
    c.rect(w.woodInk, 50, 33, 42, 87);
    c.rect(w.woodMid, 51, 34, 40, 85);
    c.rect(room.p("k"), 61, 35, 20, 5);
    c.rect(room.p("y"), 63, 37, 16, 1);
    for (const std::int64_t x : {std::int64_t{53}, std::int64_t{72}}) {
        c.rect(w.woodInk, x, 43, 17, 25);
        c.rect(glass, x + 1, 44, 15, 23);
        c.rect(w.woodMid, x + 1, 55, 15, 1);
        c.rect(glint, x + 12, 46, 2, 4);
    }
    c.rect(room.p("y"), 69, 54, 1, 3);
    c.rect(room.p("y"), 72, 54, 1, 3);
    // Four compartments, 9 columns apart. The first and third hold paper, and the third gets a
    // mail-coloured piece over it that leaves just the top row of the paper in view.
    for (std::int64_t l = 0; l < 4; ++l) {
        const std::int64_t x = 54 + 9 * l;
        c.rect(room.p("k"), x - 1, 71, 8, 9);
        if (l % 2 == 0)
            c.rect(room.t(T::roomPaper), x, 74, 6, 5);
        if (l == 2)
            c.rect(room.t(T::roomMail), x, 75, 6, 4);
    }
    for (const std::int64_t x : {std::int64_t{53}, std::int64_t{62}, std::int64_t{71}, std::int64_t{80}})
        c.rect(room.p("k"), x, 82, 8, 9);
    c.rect(room.t(T::roomPaper), 63, 85, 6, 5);
    c.rect(room.t(T::roomPaper), 81, 85, 6, 5);
    for (const std::int64_t y : {std::int64_t{95}, std::int64_t{106}}) {
        c.box(w.woodInk, 53, y, 36, 9);
        c.rect(room.t(T::roomWood), 54, y + 1, 34, 7);
        c.rect(room.p("y"), 69, y + 4, 4, 2);
    }
}

// The lamp's state comes from the caller, which uses the same value for the cup on the table, so
// the two agree.
void desk(Painter& room, bool lampOn, std::int64_t t) {
    RoomCanvas& c = room.canvas;
    const RoomPalette& w = room.colors;
    c.blendRect(room.t(T::roomShadow), 13, 140, 58, 3, 0.34);
    c.rect(w.woodInk, 12, 114, 56, 26);
    c.rect(w.woodGlint, 13, 115, 54, 3);
    c.rect(room.t(T::roomWood), 13, 118, 54, 6);
    c.rect(w.woodMid, 14, 124, 14, 15);
    c.rect(w.woodMid, 52, 124, 14, 15);
    // Floor colour between the two pedestals makes the desk look open there, although the body was
    // filled as one block.
    c.rect(room.t(T::roomFloor), 29, 125, 22, 15);
    c.rect(room.p("y"), 20, 128, 2, 1);
    c.rect(room.p("y"), 58, 128, 2, 1);
    c.rect(room.t(T::roomPaper), 36, 111, 12, 4);
    c.rect(room.t(T::roomMail), 44, 112, 2, 2);
    c.rect(room.p("y"), 30, 112, 6, 2);
    c.rect(room.p("y"), 32, 108, 2, 4);
    c.rect(w.woodInk, 28, 103, 10, 5);
    c.rect(room.p("m"), 29, 104, 8, 3);
    if (!lampOn) {
        c.rect(mix(room.p("m"), room.t(T::roomShadow), 0.35), 30, 107, 6, 1);
    } else {
        // The same steps as the hanging lamps, so the lights pulse together. The glow comes last
        // and therefore tints the desk top and the things on it.
        const double flicker = (t == 1 || t == 3) ? 0.03 : 0;
        c.rect(room.t(T::roomLight), 30, 107, 6, 1);
        c.glow(room.t(T::roomLight), 33, 110, 16, flicker + (w.dark() ? 0.38 : 0.24));
    }
}

void bed(Painter& room) {
    RoomCanvas& c = room.canvas;
    c.blendRect(room.t(T::roomShadow), 15, 168, 46, 2, 0.32);
    c.rect(room.colors.woodInk, 16, 153, 44, 15);
    c.rect(room.t(T::roomWood), 17, 154, 42, 13);
    struct Weave {
        std::int64_t count, x, y;
    };
    // Alternate rows start two columns further in and have one mark fewer, which keeps both ends
    // level: 10 marks from 19 end at 56, 9 marks from 21 end at 54.
    for (const Weave& row :
         std::array<Weave, 4>{{{10, 19, 156}, {9, 21, 159}, {10, 19, 162}, {9, 21, 165}}}) {
        for (std::int64_t i = 0; i < row.count; ++i)
            c.rect(room.t(T::roomWoodDark), row.x + 4 * i, row.y, 2, 1);
    }
    c.rect(room.p("p"), 20, 151, 36, 6);
    c.rect(room.p("w"), 23, 150, 12, 4);
}

// Below the photo wall stage the board holds two small pictures; from that stage on it holds a
// map. The comparison relies on the order in which the stages are declared.
void wallMap(Painter& room, const RoomInput& input) {
    RoomCanvas& c = room.canvas;
    c.rect(room.colors.woodInk, 102, 41, 38, 15);
    c.rect(room.colors.woodMid, 103, 42, 36, 13);
    c.rect(room.t(T::roomWood), 104, 43, 34, 11);
    if (input.stage < RoomStage::photoWall) {
        c.rect(room.t(T::roomPaper), 107, 45, 8, 6);
        c.rect(room.p("c"), 108, 46, 6, 3);
        c.rect(room.t(T::roomPaper), 126, 46, 9, 6);
        c.rect(room.p("y"), 127, 47, 7, 3);
    } else {
        c.rect(mix(room.t(T::roomWindowBack), room.p("c"), 0.4), 104, 43, 34, 11);
        const std::uint32_t land = mix(room.p("m"), room.t(T::roomPaper), 0.42);
        static constexpr std::array<std::array<std::int64_t, 4>, 9> shapes{{{107, 45, 8, 2},
                                                                            {109, 47, 4, 2},
                                                                            {112, 49, 4, 2},
                                                                            {113, 51, 2, 2},
                                                                            {120, 45, 13, 2},
                                                                            {119, 47, 7, 3},
                                                                            {121, 50, 3, 2},
                                                                            {128, 47, 4, 2},
                                                                            {130, 51, 5, 2}}};
        for (const auto& s : shapes)
            c.rect(land, s[0], s[1], s[2], s[3]);
        for (const auto& [x, y] : std::array<std::pair<std::int64_t, std::int64_t>, 4>{
                 {{110, 46}, {120, 47}, {130, 47}, {132, 51}}})
            c.rect(room.t(T::roomLight), x, y, 2, 1);
    }
    // Routes are drawn at both kinds of board. Their cells count from the outer corner of the
    // frame at (102, 41), so they must move with it. Where two routes share a cell, the later one
    // in the list shows.
    for (const MailRouteMapLine line : input.routeMap) {
        const std::uint32_t color = line == MailRouteMapLine::first
                                        ? room.t(T::roomMail)
                                        : room.p(MailRouteMapLines::paletteSymbol(line));
        for (const MailRouteMapLines::Cell& cell : MailRouteMapLines::pixels(line))
            c.set(102 + cell.x, 41 + cell.y, color);
    }
}

void clockAndShelf(Painter& room, std::int64_t t) {
    RoomCanvas& c = room.canvas;
    const RoomPalette& w = room.colors;
    c.rect(w.woodInk, 152, 39, 15, 14);
    c.rect(room.p("y"), 153, 40, 13, 12);
    c.rect(room.t(T::roomPaper), 155, 42, 9, 8);
    c.rect(room.p("k"), 159, 43, 1, 4);
    c.rect(room.p("k"), 159, 46, 3, 1);
    c.rect(room.t(T::roomMail), 159, 46, 1, 1);
    // One swing takes the four steps: left, middle, right, middle. `t` must lie within 0 to 3, as
    // it indexes the array unchecked.
    static constexpr std::array<std::int64_t, 4> swing{-2, 0, 2, 0};
    const std::int64_t s = swing[static_cast<std::size_t>(t)];
    // The rod moves half as far as the weight, which makes it appear to hang from the clock: at t
    // = 0 they shift by -1 and -2.
    c.rect(w.woodInk, 159 + s / 2, 53, 1, 2);
    c.rect(room.p("y"), 158 + s, 55, 3, 2);
    c.rect(room.t(T::roomPaper), 159 + s, 55, 1, 1);

    c.blendRect(room.t(T::roomShadow), 101, 74, 76, 2, 0.24);
    c.rect(w.woodInk, 99, 70, 78, 4);
    c.rect(w.woodGlint, 100, 71, 76, 1);
    c.rect(room.t(T::roomWood), 100, 72, 76, 2);
    for (const std::int64_t x : {std::int64_t{105}, std::int64_t{169}}) {
        c.rect(w.woodInk, x, 74, 3, 4);
        c.rect(room.t(T::roomWood), x + 1, 74, 1, 3);
    }
}

// Draws the wall around the door, the door itself and what stands beside it. The stage and the
// pet's absence put further layers over the finished door, so those parts have to follow it.
void door(Painter& room, const RoomInput& input, std::int64_t t) {
    RoomCanvas& c = room.canvas;
    const RoomPalette& w = room.colors;
    // Four photos hang from the line at row 29. The last two are stacked in one column, and since
    // a photo is 8 rows high, 42 and 50 make them touch.
    if (input.stage >= RoomStage::photoWall) {
        c.rect(room.t(T::roomWoodDark), 102, 29, 38, 1);
        room.photo(104, 30, 0);
        room.photo(114, 30, 1);
        room.photo(124, 30, 2);
        room.photo(133, 30, 3);
        room.photo(142, 42, 4);
        room.photo(142, 50, 5);
    }
    c.rect(room.p("k"), 185, 47, 12, 2);
    c.rect(room.p("k"), 187, 49, 1, 3);
    c.rect(room.p("k"), 194, 49, 1, 3);
    c.rect(w.woodInk, 185, 52, 12, 8);
    c.rect(room.t(T::roomMail), 186, 53, 10, 6);
    c.rect(room.p("y"), 188, 55, 6, 2);

    c.rect(w.woodInk, 196, 44, 34, 76);
    c.rect(room.t(T::roomDoor), 198, 46, 30, 74);
    c.rect(room.t(T::roomDoorDark), 200, 48, 26, 70);
    c.rect(w.woodInk, 202, 50, 22, 10);
    c.rect(room.t(T::roomLight), 203, 51, 20, 8);
    c.rect(room.t(T::roomDoorDark), 212, 51, 2, 8);
    c.rect(w.woodInk, 203, 63, 20, 18);
    c.rect(room.t(T::roomWindowBack), 204, 64, 18, 16);
    c.rect(room.t(T::roomPaper), 218, 66, 2, 5);
    c.rect(w.woodInk, 206, 86, 14, 4);
    c.rect(room.p("y"), 207, 87, 12, 2);
    c.rect(room.p("y"), 202, 92, 3, 4);

    // The gaps of light come before the board nailed across rows 100 to 104, which hides most of
    // the upright gap: of its rows 98 to 104, just the first two stay in view.
    if (input.stage == RoomStage::drafty) {
        const std::uint32_t leak =
            mix(room.t(T::roomWindowBack), room.t(T::roomLight), w.dark() ? 0.25 : 0.45);
        c.rect(leak, 201, 84, 9, 1);
        c.rect(leak, 215, 84, 9, 1);
        c.rect(leak, 201, 106, 6, 1);
        c.rect(leak, 211, 112, 13, 1);
        c.rect(leak, 218, 98, 1, 7);
        c.rect(w.woodInk, 200, 100, 26, 5);
        c.rect(room.t(T::roomWood), 201, 101, 24, 3);
        c.rect(room.t(T::roomWoodDark), 204, 103, 18, 1);
        c.rect(room.p("y"), 202, 102, 1, 1);
        c.rect(room.p("y"), 223, 102, 1, 1);
        c.rect(room.t(T::roomWoodDark), 209, 64, 1, 6);
        c.rect(room.t(T::roomWoodDark), 210, 69, 1, 4);
    }
    if (input.stage == RoomStage::worldPost)
        room.flowerBed(205, 74, 16);
    // The door stands ajar when the pet is out: a strip of the outside colour covers its left edge
    // from top to bottom. The note covers part of the door's window and of the flower bed there,
    // so this block comes after both.
    if (!input.petIsHome) {
        c.rect(room.t(T::roomWindowBack), 198, 46, 5, 74);
        c.rect(w.woodInk, 203, 46, 1, 74);
        c.rect(room.t(T::roomPaper), 209, 70, 11, 9);
        c.rect(room.t(T::roomMail), 211, 72, 7, 1);
        c.rect(room.t(T::roomWoodDark), 211, 74, 6, 1);
        c.rect(room.t(T::roomWoodDark), 211, 76, 4, 1);
    }
    c.rect(w.woodInk, 194, 121, 36, 5);
    c.rect(w.woodDeep, 195, 122, 34, 3);
    c.rect(room.t(T::roomWood), 197, 123, 30, 1);

    if (input.stage == RoomStage::drafty) {
        c.rect(room.t(T::roomPaper), 184, 101, 4, 4);
        c.rect(room.t(T::roomMail), 185, 102, 2, 1);
        c.rect(room.t(T::roomPaper), 189, 102, 4, 3);
        c.rect(w.woodInk, 182, 104, 13, 14);
        c.rect(room.t(T::roomWood), 183, 105, 11, 12);
        c.rect(room.t(T::roomWoodDark), 183, 109, 11, 1);
        c.rect(room.t(T::roomWoodDark), 183, 113, 11, 1);
        c.rect(room.t(T::roomWoodDark), 185, 105, 1, 12);
        c.rect(room.t(T::roomWoodDark), 191, 105, 1, 12);
        const std::uint32_t draught = mix(room.t(T::roomFloor), room.t(T::roomPaper), 0.55);
        // The two streaks move left by a column per step, away from the door.
        c.rect(draught, 193 - t, 125, 4, 1);
        c.rect(draught, 190 - t, 127, 3, 1);
    } else {
        c.rect(w.woodInk, 189, 101, 3, 4);
        c.rect(w.woodInk, 185, 88, 11, 14);
        c.rect(room.t(T::roomMail), 186, 89, 9, 12);
        c.rect(mix(room.t(T::roomMail), room.t(T::roomPaper), 0.3), 187, 89, 7, 1);
        c.rect(room.p("k"), 187, 92, 7, 1);
        c.rect(room.p("y"), 189, 95, 3, 3);
        c.rect(room.t(T::roomMail), 190, 96, 1, 1);
    }
    if (input.stage == RoomStage::worldPost) {
        c.rect(w.woodInk, 203, 26, 1, 3);
        c.rect(w.woodInk, 224, 26, 1, 3);
        c.rect(w.woodInk, 197, 29, 34, 13);
        c.rect(w.woodMid, 198, 30, 32, 11);
        c.box(room.p("y"), 199, 31, 30, 9);
        c.rect(room.p("c"), 211, 32, 6, 7);
        c.rect(room.p("c"), 210, 33, 8, 5);
        c.rect(room.p("m"), 212, 33, 2, 2);
        c.rect(room.p("m"), 214, 35, 3, 2);
        c.rect(room.p("m"), 211, 36, 2, 1);
        for (const std::int64_t x : {std::int64_t{201}, std::int64_t{220}}) {
            c.rect(room.t(T::roomPaper), x, 33, 7, 5);
            c.rect(room.t(T::roomMail), x + 1, 34, 1, 1);
            // With the pixel set just before, these four make a V, the flap of an envelope: down
            // from column 1 to column 3, then up to column 5.
            for (const auto& [dx, y] :
                 std::array<std::pair<std::int64_t, std::int64_t>, 4>{{{5, 34}, {2, 35}, {4, 35}, {3, 36}}})
                c.set(x + dx, y, room.t(T::roomMail));
        }
    }
}

// Builds up from the floor: fringe, rug, cushions, table, then what stands on it. Some sizes are
// larger than what shows, because the next layer trims them.
void rugAndTable(Painter& room, const RoomInput& input, bool lampOn, std::int64_t t) {
    RoomCanvas& c = room.canvas;
    const RoomPalette& w = room.colors;
    const std::uint32_t rug = room.t(T::paperCompanionText);
    const std::uint32_t rugDot = mix(rug, room.t(T::roomWoodDark), 0.2);
    const std::uint32_t rugLine = mix(rug, room.t(T::roomPaper), 0.14);
    const std::uint32_t fringe = mix(room.t(T::roomPaper), room.t(T::roomWood), 0.18);
    // The rug covers this shadow except for its lowest row, 177.
    c.blendRect(room.t(T::roomShadow), 77, 138, 106, 40, 0.28);
    // Twelve tufts on either side. The rug's outline at columns 77 and 182 then cuts off their
    // inner pixels.
    for (std::int64_t y = 138; y <= 171; y += 3) {
        c.rect(room.p("w"), 75, y, 3, 1);
        c.rect(fringe, 76, y + 1, 2, 1);
        c.rect(room.p("w"), 182, y, 3, 1);
        c.rect(fringe, 182, y + 1, 2, 1);
    }
    c.rect(w.woodInk, 77, 135, 106, 42);
    c.rect(rug, 78, 136, 104, 40);
    for (std::int64_t row = 0, y = 140; y <= 170; y += 2, ++row) {
        // Odd rows start two columns later, half the spacing of 4, so the dots form a diagonal
        // pattern.
        const std::int64_t from = row % 2 == 0 ? 82 : 84;
        for (std::int64_t x = from; x <= from + 92; x += 4)
            c.set(x, y, rugDot);
    }
    c.box(room.p("y"), 80, 138, 100, 36);
    c.box(rugLine, 82, 140, 96, 32);
    // The corner blocks sit on the yellow outline and cover its corners, so they follow the box.
    for (const auto& [x, y] : std::array<std::pair<std::int64_t, std::int64_t>, 4>{
             {{80, 138}, {177, 138}, {80, 171}, {177, 171}}}) {
        c.rect(room.p("w"), x, y, 3, 3);
        c.set(x + 1, y + 1, rug);
    }
    // Eight outlines of 12 by 6, spaced 20 columns and 11 rows apart. `patches` in the floor layer
    // puts its cloth over them in the same grid.
    for (const std::int64_t y : {std::int64_t{152}, std::int64_t{163}}) {
        for (std::int64_t x = 91; x <= 151; x += 20)
            c.box(rugLine, x, y, 12, 6);
    }

    c.rect(w.woodInk, 96, 138, 25, 7);
    c.rect(room.p("p"), 97, 139, 23, 5);
    c.rect(mix(room.p("p"), room.p("w"), 0.35), 99, 139, 19, 1);
    if (input.stage >= RoomStage::teaCorner) {
        c.rect(w.woodInk, 170, 138, 19, 7);
        c.rect(room.p("c"), 171, 139, 17, 5);
        c.rect(mix(room.p("c"), room.p("w"), 0.35), 173, 139, 13, 1);
    }

    c.blendRect(room.t(T::roomShadow), 138, 146, 34, 2, 0.32);
    c.rect(w.woodInk, 140, 138, 4, 9);
    c.rect(w.woodInk, 164, 138, 4, 9);
    c.rect(w.woodInk, 136, 130, 36, 8);
    c.rect(w.woodGlint, 137, 131, 34, 3);
    c.rect(w.woodMid, 137, 134, 34, 3);
    // The letter lies here as long as nothing is placed in the table's slot; a placed item is
    // drawn later, by `souvenirs`.
    if (!input.placements.contains(RoomSlot::teaTable)) {
        c.rect(room.t(T::roomPaper), 141, 128, 10, 3);
        c.rect(room.t(T::roomMail), 145, 129, 2, 1);
    }
    if (input.stage >= RoomStage::teaCorner) {
        c.rect(w.woodInk, 161, 131, 7, 6);
        c.rect(room.p("w"), 162, 132, 5, 5);
        c.rect(room.t(T::roomMail), 162, 134, 5, 1);
        c.rect(w.woodInk, 163, 130, 3, 1);
        c.rect(w.woodInk, 164, 129, 1, 1);
        c.rect(w.woodInk, 168, 132, 1, 2);
        c.rect(w.woodInk, 169, 131, 1, 1);
    }
    // The cup appears when the pet is home, awake and away from the window, the same condition as
    // the desk lamp.
    if (lampOn) {
        const std::uint32_t paper = room.t(T::roomPaper);
        // The paler steam is an opaque mix of wood and paper, as `rect` knows no transparency.
        const std::uint32_t vapour = mix(w.woodMid, paper, 0.55);
        c.rect(paper, 156, 126, 5, 5);
        c.rect(paper, 161, 127, 2, 3);
        c.rect(room.p("o"), 157, 126, 3, 1);
        // Four drawings of the steam, one for each step; `default` is step 3.
        switch (t) {
            case 0:
                c.rect(paper, 157, 123, 1, 2);
                c.rect(vapour, 159, 120, 1, 2);
                break;
            case 1:
                c.rect(paper, 158, 122, 1, 2);
                c.rect(vapour, 157, 119, 1, 2);
                break;
            case 2:
                c.rect(paper, 159, 123, 1, 2);
                c.rect(vapour, 158, 119, 1, 1);
                c.rect(paper, 157, 124, 1, 1);
                break;
            default:
                c.rect(paper, 158, 123, 1, 2);
                c.rect(vapour, 159, 120, 1, 2);
                break;
        }
    }
}

// Fills three places: boxes in the cabinet, items on the shelf, and items in the room's slots.
void souvenirs(Painter& room, const RoomInput& input, const PetCatalog& catalog) {
    RoomCanvas& c = room.canvas;
    struct Box {
        std::string_view color;
        std::int64_t width, height;
    };
    static constexpr std::array<Box, 8> boxes{{{"y", 4, 4},
                                               {"c", 3, 5},
                                               {"r", 4, 3},
                                               {"b", 3, 4},
                                               {"p", 4, 5},
                                               {"m", 3, 3},
                                               {"o", 4, 4},
                                               {"g", 3, 5}}};
    static constexpr std::array<std::int64_t, 4> columns{55, 61, 74, 80};
    // Capped at the eight boxes defined above, which keeps the index in range. A negative count
    // draws nothing.
    const std::int64_t stored = std::min<std::int64_t>(input.storedCount, 8);
    for (std::int64_t i = 0; i < stored; ++i) {
        const Box& box = boxes[static_cast<std::size_t>(i)];
        // The first four boxes go above the cabinet's shelf line, the rest below it. Box 5 is 3 by
        // 3 in column 61 with base 66, so it takes rows 63 to 65.
        const std::int64_t base = i < 4 ? 54 : 66;
        const std::int64_t x = columns[static_cast<std::size_t>(i % 4)];
        c.rect(room.p(box.color), x, base - box.height, box.width, box.height);
        c.rect(room.p("k"), x, base - 1, box.width, 1);
    }
    // The shelf takes four items, at x 104, 122, 140 and 158; more are ignored.
    for (std::size_t j = 0; j < input.shelf.size() && j < 4; ++j) {
        const PixelBuffer picture = PetPixels::item(input.shelf[j], catalog);
        c.sprite(picture.pixels, picture.width, 104 + 18 * static_cast<std::int64_t>(j), 59, 1);
    }
    // Goes through the list of slots rather than the placements, so overlapping items keep a fixed
    // order however the container stores them.
    for (const RoomSlot slot : RoomSlots::allCases) {
        const auto placed = input.placements.find(slot);
        if (placed == input.placements.end())
            continue;
        const RoomLayout::Bounds at = RoomLayout::slotBounds(slot);
        // The short line above a wall item is what it hangs from; it ends right above the
        // picture's top row.
        if (slot == RoomSlot::wall)
            c.rect(room.t(T::roomShadow), at.x + 6, at.y - 2, 1, 2);
        const PixelBuffer picture = PetPixels::item(placed->second, catalog);
        c.sprite(picture.pixels, picture.width, at.x, at.y, 1);
    }
}

// Comes last, so the pet stands in front of the furniture. A pet that is away draws nothing, even
// when the input also says it naps.
void pet(Painter& room, const RoomInput& input, const PetCatalog& catalog, std::int64_t t) {
    if (!input.petIsHome)
        return;
    const bool asleep = input.napping;
    // Sleeping and sitting by the window share one flag for the place, so a nap decides the
    // position before the window does.
    const RoomLayout::Bounds at = RoomLayout::petBounds(input.form, asleep || input.byWindow);
    const PetAppearance look{
        .form = input.form, .identity = input.identity, .nightcap = asleep || input.nightcap};
    const PixelBuffer frame = PetPixels::frame(input.pet, PetFrame::rest, catalog, look);
    // The first row of the frame is dropped before drawing. The guard keeps the start of the copy
    // from passing the end of the pixels. A frame of 16 by 16 would leave 15 rows, drawn at scale
    // 2 as 32 by 30 pixels.
    if (frame.width > 0 && frame.pixels.size() >= static_cast<std::size_t>(frame.width)) {
        const std::vector<std::optional<std::uint32_t>> body(frame.pixels.begin() + frame.width,
                                                             frame.pixels.end());
        room.canvas.sprite(body, frame.width, at.x, at.y, 2);
    }
    if (asleep) {
        // Both letters move up one row on odd steps and back on even ones.
        const std::int64_t b = t % 2;
        room.letterZ(60, 118 - b, 3, room.p("g"));
        room.letterZ(65, 111 - b, 4, room.p("g"));
    }
}

}  // namespace

// Moves each colour channel from `a` towards `b`; 0 gives `a` and 1 gives `b`. Fractions outside
// that range are allowed, as the channels are clamped afterwards. Bits above the low 24 are
// dropped, also when a fraction that is not finite returns `a`.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double fraction) {
    if (!std::isfinite(fraction))
        return a & 0xFFFFFF;
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const double ca = static_cast<double>((a >> shift) & 0xFF);
        const double cb = static_cast<double>((b >> shift) & 0xFF);
        // Adding 0.5 before the floor rounds to the nearest value, halves upwards: from 10 to 13
        // by 0.5 is 11.5, which gives 12. Clamping comes before the cast because a value below 0
        // or above 255 would spill into other channels.
        const double v = std::clamp(std::floor((cb - ca) * fraction + ca + 0.5), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

// Calls the steps in painting order; moving one changes what hides what. The same input, theme and
// catalog lead through the same steps, since the animation depends on `phase` alone and no clock
// is read here.
PixelBuffer room(const RoomInput& input, const ThemeDefinition& theme, const PetCatalog& catalog) {
    PixelBuffer buffer = PixelBuffer::transparent(240, 192);
    RoomCanvas canvas(buffer);
    const RoomPalette colors(theme, catalog);
    Painter painter{canvas, colors};
    // Keeps the lowest two bits, so a counter may run on: 5 gives step 1 and 8 gives step 0. The
    // steps that index arrays by `t` rely on this range.
    const std::int64_t t = input.phase & 3;
    const bool absentOrAsleep = input.napping || !input.petIsHome;
    const bool lampOn = !input.byWindow && !absentOrAsleep;

    shell(painter);
    lights(painter, t, input.stage);
    window(painter, input, t);
    cabinet(painter);
    desk(painter, lampOn, t);
    bed(painter);
    wallMap(painter, input);
    clockAndShelf(painter, t);
    // The decoration covers the wall, window, cabinet, map and shelf where it overlaps them, and
    // is itself covered by the door, the rug and table, the items and the pet.
    if (input.decoration)
        FestivalDecoration::draw(*input.decoration, theme, canvas);
    door(painter, input, t);
    rugAndTable(painter, input, lampOn, t);
    souvenirs(painter, input, catalog);
    pet(painter, input, catalog, t);
    return buffer;
}

}  // namespace roam::RoomPixels
