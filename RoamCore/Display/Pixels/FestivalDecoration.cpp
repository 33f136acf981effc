/*
 * Paints one of thirteen small wall decorations, chosen by name, out of plain rectangles in theme
 * colours. The draw function looks the name up in a table, wraps canvas and theme in a Brush and
 * hands it to the matching painter. Painters use fixed design coordinates, and the Brush moves and
 * clips each rectangle before it reaches the canvas. Within a painter the order of calls matters,
 * since later rectangles cover earlier ones.
 */
#include "RoamCore/Display/Pixels/FestivalDecoration.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "RoamCore/Records/Care/RoomLayout.hpp"

namespace roam::FestivalDecoration {

namespace {

using T = ThemeToken;

// Holds references only, so it must not outlive the canvas and theme given to draw. Painters
// should go through it and not through the canvas, because the shift and the clipping happen here.
struct Brush {
    RoomCanvas& canvas;
    const ThemeDefinition& theme;

    // The decorations are drawn in the coordinates they were designed in, an area whose left column is
    // designedLeft, and moved with the area: designed there, they hung under the door sign, which hid
    // the lower lantern and two of the candles. Clipped to the area: the third candle's holder would
    // reach one column past it.
    static constexpr std::int64_t designedLeft = 178;

    void operator()(ThemeToken token, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const {
        const RoomLayout::Bounds& area = RoomLayout::festivalDecoration;
        // Only columns are shifted; rows are already room rows. With the area starting at column
        // 169 the shift is -9, so the cord's column 185 lands on 176.
        x += area.x - designedLeft;
        const std::int64_t x0 = std::max(x, area.x), y0 = std::max(y, area.y);
        // The right and lower ends are exclusive. For the third candle's holder, x 189 and width 4
        // become 180 up to 184, cut to 183, so three columns remain.
        const std::int64_t x1 = std::min(x + w, area.x + area.width),
                           y1 = std::min(y + h, area.y + area.height);
        // A rectangle wholly outside the area ends up with no width or height and is dropped here.
        if (x0 < x1 && y0 < y1)
            canvas.rect(theme.color(token), x0, y0, x1 - x0, y1 - y0);
    }
    void dot(ThemeToken token, std::int64_t x, std::int64_t y) const { (*this)(token, x, y, 1, 1); }
    // Hangs from row 21 in the middle column, 185; a length of 14 covers rows 21 to 34. Painters
    // that use it call it first, so the ornament covers the cord where they meet.
    void cord(std::int64_t length) const { (*this)(T::roomWoodDark, 185, 21, 1, length); }
};

void lanterns(const Brush& r) {
    // Runs down to row 50, behind both lanterns: it shows above the first one and again in rows 39
    // to 44, between the first tassel and the second lantern.
    r.cord(30);
    for (const std::int64_t y : {std::int64_t{29}, std::int64_t{45}}) {
        r(T::roomLight, 183, y, 5, 1);
        r(T::roomMail, 182, y + 1, 7, 5);
        r(T::roomLight, 183, y + 6, 5, 1);
        r(T::roomLight, 185, y + 7, 1, 3);
        r(T::roomShadow, 184, y + 2, 1, 3);
    }
}

void jasmine(const Brush& r) {
    r.cord(4);
    // Each pass takes nine rows, three blossoms of two rows with a gap row after each. The passes
    // start at rows 25, 34 and 43, which leaves row 52 for the knot and its tassel, ending on row
    // 58.
    for (std::int64_t j = 0; j < 3; ++j) {
        const std::int64_t row = 25 + 9 * j;
        r(T::roomPaper, 184, row, 3, 2);
        r(T::roomPaper, 184, row + 3, 3, 2);
        r(T::roomLight, 184, row + 6, 3, 2);
    }
    r(T::roomMail, 184, 52, 3, 3);
    r(T::roomMail, 185, 55, 1, 4);
}

void sun(const Brush& r) {
    r.cord(14);
    // Three overlapping rectangles make a rounded disc nine pixels across, centred on column 185
    // and row 39, the point the ray offsets below count from.
    r(T::roomLight, 182, 36, 7, 7);
    r(T::roomLight, 183, 35, 5, 9);
    r(T::roomLight, 181, 37, 9, 5);
    for (const auto& [dx, dy] : std::array<std::pair<std::int64_t, std::int64_t>, 8>{
             {{0, -4}, {0, 5}, {-6, 0}, {6, 0}, {-5, -3}, {5, -3}, {-5, 4}, {5, 4}}})
        r.dot(T::roomLight, 185 + dx, 39 + dy);
    r(T::roomPaper, 184, 37, 2, 2);
}

void magpies(const Brush& r) {
    // Spans the full design width, columns 178 to 191, and carries both birds, whose lowest row is
    // 32. They face each other, with beaks at columns 183 and 186.
    r(T::roomMail, 178, 33, 14, 1);
    r(T::roomShadow, 179, 30, 4, 3);
    r(T::roomPaper, 180, 31, 2, 1);
    r.dot(T::roomShadow, 183, 30);
    r(T::roomShadow, 187, 30, 4, 3);
    r(T::roomPaper, 188, 31, 2, 1);
    r.dot(T::roomShadow, 186, 30);
    r.dot(T::roomStar, 185, 25);
    r(T::roomStar, 184, 26, 3, 1);
    r.dot(T::roomStar, 185, 27);
}

void moon(const Brush& r) {
    r.cord(16);
    // The second rectangle is wider and shorter than the first, so together they leave out just
    // the four corner pixels.
    r(T::roomLight, 182, 38, 7, 9);
    r(T::roomLight, 181, 39, 9, 7);
    r(T::roomPaper, 183, 40, 2, 2);
    r(T::roomMail, 185, 47, 1, 4);
}

void pumpkin(const Brush& r) {
    r.cord(18);
    r(T::roomWoodDark, 185, 39, 1, 2);
    r(T::roomLight, 181, 41, 9, 7);
    // Starts on row 40 and covers the lower half of the stem, which stays visible on row 39 only.
    r(T::roomLight, 182, 40, 7, 9);
    r(T::roomMail, 183, 41, 1, 7);
    r(T::roomMail, 187, 41, 1, 7);
    // The eyes lie on the two grooves, so they must be painted after them.
    r.dot(T::roomShadow, 183, 43);
    r.dot(T::roomShadow, 187, 43);
    r(T::roomShadow, 184, 46, 3, 1);
}

void snowflake(const Brush& r) {
    r.cord(14);
    r(T::roomPaper, 185, 35, 1, 11);
    r(T::roomPaper, 180, 40, 11, 1);
    // Four diagonal arms of three dots each, one to three steps away from the crossing at column
    // 185, row 40.
    for (const auto& [x, y] : std::array<std::pair<std::int64_t, std::int64_t>, 12>{{{184, 39},
                                                                                     {186, 39},
                                                                                     {184, 41},
                                                                                     {186, 41},
                                                                                     {183, 38},
                                                                                     {187, 38},
                                                                                     {183, 42},
                                                                                     {187, 42},
                                                                                     {182, 37},
                                                                                     {188, 37},
                                                                                     {182, 43},
                                                                                     {188, 43}}})
        r.dot(T::roomStar, x, y);
}

void star(const Brush& r) {
    r.cord(14);
    r(T::roomLight, 185, 35, 1, 3);
    // The arms; the narrower block under them and the two separate feet complete the five points.
    r(T::roomLight, 181, 38, 9, 2);
    r(T::roomLight, 183, 40, 5, 2);
    r(T::roomLight, 182, 42, 2, 2);
    r(T::roomLight, 187, 42, 2, 2);
    r.dot(T::roomPaper, 185, 39);
}

void marigolds(const Brush& r) {
    r.cord(3);
    // Flowers alternate between two colours every five rows, at 24, 29, 34 and so on to 49; the
    // single one after the loop continues the pattern at row 54.
    for (std::int64_t j = 0; j < 3; ++j) {
        const std::int64_t row = 24 + 10 * j;
        r(T::roomLight, 184, row, 3, 3);
        r(T::roomMail, 184, row + 5, 3, 3);
        r.dot(T::roomLight, 185, row + 6);
    }
    r(T::roomLight, 184, 54, 3, 3);
}

void candles(const Brush& r) {
    r(T::roomWoodDark, 178, 51, 14, 1);
    for (const std::int64_t x : {std::int64_t{179}, std::int64_t{184}, std::int64_t{189}}) {
        // The holder stands on the shelf at row 51, and the flame's two columns are centred on its
        // four.
        r(T::roomWood, x, 48, 4, 3);
        r(T::roomWoodDark, x + 1, 50, 2, 1);
        r(T::roomLight, x + 1, 45, 2, 3);
        r.dot(T::roomPaper, x + 1, 46);
    }
}

void streamers(const Brush& r) {
    // Each ribbon zigzags one column right and back every six rows, from row 21 to row 56.
    for (const auto& [token, x] : std::array<std::pair<ThemeToken, std::int64_t>, 3>{
             {{T::roomMail, 181}, {T::roomLight, 185}, {T::roomPaper, 189}}}) {
        for (std::int64_t piece = 0; piece < 12; ++piece) {
            const std::int64_t y = 21 + 3 * piece;
            // Integer division pairs the pieces: 0 and 1 (rows 21 to 26) stay at x, 2 and 3 (rows
            // 27 to 32) move to x + 1, 4 and 5 return.
            r(token, x + (piece / 2) % 2, y, 1, 3);
        }
    }
}

void pine(const Brush& r) {
    r.cord(6);
    // Each pair is a distance below row 21 and a width. The widths are odd so that 185 - w / 2
    // centres them: width 5 covers columns 183 to 187, width 11 covers 180 to 190.
    for (const auto& [dy, w] : std::array<std::pair<std::int64_t, std::int64_t>, 6>{
             {{6, 1}, {9, 3}, {12, 5}, {15, 7}, {18, 9}, {21, 11}}})
        r(T::roomShadow, 185 - w / 2, 21 + dy, w, 3);
    r(T::roomMail, 184, 45, 3, 2);
    r.dot(T::roomLight, 185, 45);
}

void crescent(const Brush& r) {
    r.cord(12);
    // The hollow is never painted, so the wall shows through it; the two short tips at rows 34 and
    // 43 close the curve around the star dot.
    r(T::roomLight, 182, 34, 4, 11);
    r(T::roomLight, 181, 36, 2, 7);
    r(T::roomLight, 186, 34, 2, 2);
    r(T::roomLight, 186, 43, 2, 2);
    r.dot(T::roomStar, 188, 38);
}

}  // namespace

void draw(std::string_view name, const ThemeDefinition& theme, RoomCanvas& canvas) {
    using Painter = void (*)(const Brush&);
    // Keep these names equal to `names` in the header, since nothing here compares the two lists.
    // The count must match the entries as well: a spare slot would hold an empty name and a null
    // painter, which an empty `name` would then match and call.
    static constexpr std::array<std::pair<std::string_view, Painter>, 13> painters{{{"lanterns", lanterns},
                                                                                    {"jasmine", jasmine},
                                                                                    {"sun", sun},
                                                                                    {"magpies", magpies},
                                                                                    {"moon", moon},
                                                                                    {"pumpkin", pumpkin},
                                                                                    {"snowflake", snowflake},
                                                                                    {"star", star},
                                                                                    {"marigolds", marigolds},
                                                                                    {"candles", candles},
                                                                                    {"streamers", streamers},
                                                                                    {"pine", pine},
                                                                                    {"crescent", crescent}}};
    const Brush brush{canvas, theme};
    for (const auto& [known, paint] : painters) {
        if (known == name) {
            paint(brush);
            return;
        }
    }
}

}  // namespace roam::FestivalDecoration
