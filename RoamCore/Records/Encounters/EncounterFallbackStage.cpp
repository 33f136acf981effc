/*
 * Paints a backdrop as rows of palette characters, layered from back to front: sky, sun and
 * clouds, then a city, a ship's deck or a railway crossing. The painters share one Canvas and
 * later ones overwrite earlier ones, so their order decides what stands in front. A hash of the
 * city id chooses the daytime sky, the sun's place and the wave offset. Coordinates are fixed
 * numbers rather than fractions of the grid, so a change of grid size means revisiting them.
 */
#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::EncounterFallbackStage {

namespace {

constexpr int W = EncounterSceneGrid::width;
constexpr int H = EncounterSceneGrid::height;

// A grid of palette characters; every primitive clips to the grid.
class Canvas {
  public:
    // Cells that no painter reaches keep this fill, so the rows have full width and no gaps.
    Canvas() : rows_(H, std::string(W, 's')) {}

    // Unlike set, this does not check its arguments; the cell must lie inside the grid.
    char at(int x, int y) const { return rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
    void set(int x, int y, char c) {
        if (x >= 0 && x < W && y >= 0 && y < H)
            rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    }
    void rect(int x, int y, int width, int height, char c) {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                set(column, row, c);
    }
    void hLine(int x0, int x1, int y, char c) {
        for (int x = x0; x <= x1; ++x)
            set(x, y, c);
    }
    void vLine(int x, int y0, int y1, char c) {
        for (int y = y0; y <= y1; ++y)
            set(x, y, c);
    }
    // The extra 1 in the test widens the four tips: with r = 4, the row at dy = 4 takes dx from -1
    // to 1 instead of a single cell.
    void circle(int cx, int cy, int r, char c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r + 1)
                    set(cx + dx, cy + dy, c);
    }
    void fillRow(int y, char c) { hLine(0, W - 1, y, c); }
    void fillRows(int first, int last, char c) {
        for (int y = first; y <= last; ++y)
            fillRow(y, c);
    }

    std::vector<std::string> take() && { return std::move(rows_); }

  private:
    std::vector<std::string> rows_;
};

// The integer nearest to v, a half going away from zero.
int nearest(double v) {
    return static_cast<int>(std::lround(v));
}

struct Band {
    int first;
    int end;  // exclusive
    char c;
};

void drawSky(Canvas& canvas, std::uint32_t h, bool dark) {
    static constexpr std::array<Band, 4> night{{{0, 16, 'k'}, {16, 30, 'b'}, {30, 40, 'g'}, {40, 48, 'p'}}};
    static constexpr std::array<Band, 4> dusk{{{0, 14, 'g'}, {14, 26, 'p'}, {26, 38, 'v'}, {38, 48, 'w'}}};
    static constexpr std::array<Band, 3> day{{{0, 18, 's'}, {18, 34, 'u'}, {34, 48, 'w'}}};
    const auto paint = [&canvas](const auto& bands) {
        // Bands must run from top to bottom, because the seam copies the row above, which has to
        // be painted already. For a band starting at 16, every second cell of row 16 takes the
        // character of row 15.
        for (const Band& band : bands) {
            canvas.fillRows(band.first, band.end - 1, band.c);
            // A dithered seam, so the bands blend like an evening sky rather than stripes.
            if (band.first > 0)
                for (int x = band.first % 2; x < W; x += 2)
                    canvas.set(x, band.first, canvas.at(x, band.first - 1));
        }
    };
    if (dark)
        paint(night);
    else if (h % 3 == 0)
        paint(dusk);
    else
        paint(day);
}

void drawSunAndClouds(Canvas& canvas, std::uint32_t h, bool dark) {
    // The centre lies in columns 20 to 99. The clouds are drawn afterwards and can cover part of
    // the sun.
    canvas.circle(20 + static_cast<int>(h % 80), 14, 4, 'y');
    for (int x0 : {16, 78}) {
        canvas.hLine(x0 + 2, x0 + 15, 9, dark ? 'g' : 'w');
        canvas.hLine(x0 + 1, x0 + 16, 10, dark ? 'g' : 'w');
        canvas.hLine(x0, x0 + 17, 11, dark ? 'b' : 'l');
    }
}

void drawMountains(Canvas& canvas, int base, bool dark) {
    struct Mountain {
        int centre;
        int peak;
        int halfWidth;
    };
    const std::array<Mountain, 3> mountains{{{24, base - 11, 32}, {66, base - 9, 30}, {98, base - 12, 28}}};
    for (int x = 0; x < W; ++x) {
        int top = base;
        for (const Mountain& m : mountains) {
            const int d = std::abs(x - m.centre);
            if (d < m.halfWidth) {
                // A quarter cosine, full height at the centre and close to 0 at the edge. With
                // base 48 the first mountain rises 11 rows at x = 24, so top becomes 37; where
                // mountains overlap, the higher one wins.
                const double rise =
                    std::cos(static_cast<double>(d) / m.halfWidth * std::numbers::pi / 2) * (base - m.peak);
                top = std::min(top, base - nearest(rise));
            }
        }
        // Near a mountain's edge the rise can round to 0, and such a column stays sky.
        if (top < base) {
            canvas.vLine(x, top, base - 1, dark ? 'g' : 'e');
            canvas.set(x, top, dark ? 'k' : 'g');
        }
    }
}

void drawWater(Canvas& canvas, std::uint32_t h, const std::set<std::string>& tags) {
    canvas.fillRows(35, 47, tags.contains("island") ? 'c' : 'b');
    canvas.fillRow(35, 'k');
    for (int y : {37, 40, 43, 46})
        for (int i = 0; i <= 4; ++i) {
            // x stays below 110, so a dash ends at column 114 at most. For y = 37, h % 17 = 0 and
            // i = 0, x is 1369 % 110 = 49 and the dash covers columns 52 to 54.
            const int x = (37 * y + static_cast<int>(h % 17) + 23 * i) % 110;
            canvas.hLine(x + 3, x + 5, y, i % 2 == 0 ? 'c' : 'v');
        }
    if (tags.contains("river")) {
        canvas.rect(0, 38, W, 8, 'h');
        canvas.fillRow(38, 'k');
        canvas.fillRow(39, 'f');
        // Openings are 15 columns wide and repeat every 24, which leaves piers of 9: the first
        // covers columns 5 to 19, the next starts at 29.
        for (int e : {19, 43, 67, 91, 115})
            for (int y = 45; y >= 41; --y)
                canvas.hLine(e - 14, e, y, 'b');
    } else {
        canvas.hLine(54, 62, 41, 'd');
        canvas.vLine(58, 32, 40, 'k');
        for (int j = 0; j <= 2; ++j) {
            canvas.hLine(59, 59 + j, 33 + 2 * j, 'w');
            canvas.hLine(59, 59 + j, 34 + 2 * j, 'w');
        }
        canvas.hLine(59, 62, 39, 'w');
    }
}

void drawPagoda(Canvas& canvas, int ground) {
    // Each storey sits 4 rows higher and is 2 columns narrower than the one below (12, 10, 8, 6),
    // with a roof line one column wider on both sides. The lowest storey ends on row ground - 1.
    for (int k = 0; k <= 3; ++k) {
        canvas.rect(14 + k, ground - 4 - 4 * k, 12 - 2 * k, 4, 'k');
        canvas.rect(15 + k, ground - 3 - 4 * k, 10 - 2 * k, 3, 'f');
        canvas.hLine(13 + k, 26 - k, ground - 4 - 4 * k, 'd');
    }
    canvas.vLine(20, ground - 19, ground - 16, 'k');
}

void drawClockTower(Canvas& canvas, int ground) {
    canvas.rect(90, ground - 14, 12, 14, 'k');
    canvas.rect(91, ground - 13, 10, 13, 'f');
    for (int i = 0; i <= 8; ++i) {
        const int y = ground - 22 + i;
        // Integer division gives half widths 0, 0, 1, 2, 3, 3, 4, 5, 6, so the last roof row spans
        // columns 90 to 102 and covers the top edge of the tower.
        const int w = 6 * i / 8;
        canvas.hLine(96 - w, 96 + w, y, 'd');
        canvas.set(96 - w, y, 'k');
        canvas.set(96 + w, y, 'k');
    }
    canvas.set(96, ground - 23, 'y');
}

void drawStreet(Canvas& canvas) {
    canvas.vLine(12, 41, 47, 'd');
    canvas.circle(12, 37, 6, 'k');
    canvas.circle(12, 37, 5, 'm');
    canvas.circle(10, 35, 2, 'c');

    canvas.fillRows(48, 52, 'h');
    canvas.fillRow(48, 'k');
    canvas.fillRow(49, 'f');
    canvas.fillRow(52, 'k');
    canvas.rect(0, 53, W, 15, 'f');
    // y % 8 is 0, 4 and 0, so the middle row of dashes is shifted by 4 columns.
    for (int y : {56, 60, 64})
        for (int x = y % 8; x < 116; x += 10)
            canvas.hLine(x, x + 4, y, 'h');

    canvas.vLine(108, 37, 52, 'k');
    canvas.rect(106, 34, 5, 4, 'k');
    canvas.rect(107, 35, 3, 2, 'y');
}

void drawCity(Canvas& canvas, std::uint32_t h, const City* city, bool dark) {
    std::set<std::string> tags;
    if (city != nullptr)
        tags.insert(city->tags.begin(), city->tags.end());
    const bool coastal = tags.contains("coast") || tags.contains("island") || tags.contains("river");
    // On the coast the mountains end at the water's edge, row 35, while landmarks stand on row 38,
    // the top of a river's bridge. The water must therefore be painted before the landmark, or it
    // would cover the landmark's rows 35 to 37.
    const int base = coastal ? 35 : 48;
    const int ground = coastal ? 38 : 48;
    drawMountains(canvas, base, dark);
    if (coastal)
        drawWater(canvas, h, tags);
    if (city != nullptr && city->continent == "asia")
        drawPagoda(canvas, ground);
    else
        drawClockTower(canvas, ground);
    // Drawn last so that its tree, in columns 6 to 18, stands in front of the pagoda, in columns
    // 13 to 26.
    drawStreet(canvas);
}

void drawDeck(Canvas& canvas) {
    canvas.fillRows(29, 51, 'b');
    canvas.fillRow(29, 'c');
    for (int y : {32, 36, 40, 44, 48})
        for (int x = (7 * y) % 21; x < W; x += 25)
            canvas.hLine(x, x + 8, y, 'c');
    canvas.fillRows(51, 67, 'n');
    // p % 24 starts the joints at columns 3, 8, 14 and 19, so they do not line up from one plank
    // to the next.
    for (int p : {51, 56, 62, 67}) {
        canvas.fillRow(p, 'd');
        for (int x = p % 24; x < W; x += 32)
            canvas.vLine(x, p + 1, p + 4, 'd');
    }
    for (int x : {6, 29, 57, 88, 113})
        canvas.vLine(x, 38, 51, 'k');
    canvas.fillRow(37, 'k');
    canvas.fillRow(38, 'w');
    canvas.fillRow(46, 'h');
    canvas.circle(105, 43, 6, 'r');
    // Filling the middle with the sea's character turns the disc into a ring.
    canvas.circle(105, 43, 3, 'b');
    canvas.hLine(100, 102, 40, 'w');
    canvas.hLine(108, 110, 46, 'w');
}

void drawRailway(Canvas& canvas) {
    for (int x = 0; x < W; ++x) {
        // k runs from -6 to 6, and a larger k means a lower hill. At x = 0 it is 6, so the far
        // ridge starts at row 37 and the near one at row 43, always 6 rows apart.
        const int k = nearest(std::cos(static_cast<double>(x) / 13) * 6);
        if (k + 31 <= 47)
            canvas.vLine(x, k + 31, 47, 'm');
        if (k + 37 <= 47)
            canvas.vLine(x, k + 37, 47, 'e');
    }
    canvas.fillRows(48, 67, 'e');
    canvas.fillRows(54, 67, 'f');
    for (int x = 2; x <= 119; x += 9)
        canvas.rect(x, 46, 3, 8, 'd');
    // The rails come after the ties so that they lie on top of them.
    for (int y : {47, 51}) {
        canvas.fillRow(y + 1, 'k');
        canvas.fillRow(y, 'h');
    }
    canvas.vLine(105, 32, 54, 'n');
    // 210 - x mirrors x around the post in column 105: x = 101 marks columns 101 and 109 of row
    // 31, and the arms meet in row 35.
    for (int x = 101; x <= 109; ++x) {
        canvas.set(x, x - 70, 'w');
        canvas.set(210 - x, x - 70, 'w');
    }
    // x % 3 cycles through 2, 1 and 0, so the dashes step through rows 67, 66 and 65.
    for (int x = 2; x < W; x += 17)
        canvas.hLine(x, x + 3, 65 + x % 3, 'h');
}

}  // namespace

std::vector<std::string> rows(const City& city, bool dark) {
    return rows(city.id, city, dark, std::nullopt);
}

std::vector<std::string> rows(std::string_view cityID, const std::optional<City>& city, bool dark,
                              std::optional<TransitTerrain> route) {
    const std::uint32_t h = fnv1a32(cityID);
    // A city with another id is ignored, so its tags and continent cannot leak into this scene. A
    // city scene then has no water and gets the clock tower, while the sky still follows cityID.
    const City* used = city && city->id == cityID ? &*city : nullptr;
    Canvas canvas;
    drawSky(canvas, h, dark);
    drawSunAndClouds(canvas, h, dark);
    if (!route)
        drawCity(canvas, h, used, dark);
    else if (*route == TransitTerrain::sea)
        drawDeck(canvas);
    else
        drawRailway(canvas);
    return std::move(canvas).take();
}

}  // namespace roam::EncounterFallbackStage
