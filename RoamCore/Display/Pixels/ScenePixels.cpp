/*
 * Paints a small side-view scene into a pixel buffer from back to front. scene() floods the sky,
 * picks the landmark columns, draws the place the variant holds, then lays rain, flag, sparkle,
 * road prop and emote over it, so each later step covers the earlier ones. The Scene helper
 * carries the canvas, the sky colour, the size and the scroll phase that the drawing methods
 * share, so these must be set before a place is drawn. roadProp() builds the small road sprite and
 * its offsets on its own, and scene() copies it in.
 */
#include "RoamCore/Display/Pixels/ScenePixels.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "RoamCore/Display/Pixels/RoomCanvas.hpp"
#include "RoamCore/Display/Pixels/RoomPixels.hpp"

namespace roam::ScenePixels {

namespace {

using T = ThemeToken;
using Backdrop = FloatingScene::Backdrop;

constexpr std::uint32_t darkRain = 0x8EB6D5;
constexpr std::uint32_t lightRain = 0x426D9A;

// The remainder in 0…n−1 whatever the sign of a.
std::int64_t modulo(std::int64_t a, std::int64_t n) {
    // C++ lets % keep the sign of a, hence the added n: modulo(-3, 5) is (-3 + 5) % 5 = 2. The
    // second % brings a positive a back under n. n must be above 0.
    return ((a % n) + n) % n;
}

// Built by position in scene(), so the order of the fields matters. The references must outlive
// it, which holds because it lives inside that one call.
struct Scene {
    RoomCanvas& canvas;
    const ThemeDefinition& theme;
    std::uint32_t sky = 0;
    std::int64_t w = 0;
    std::int64_t h = 0;
    std::int64_t phase = 0;
    // Left column of each landmark. Stars, backdrops and the streaks in the air all place
    // themselves from it.
    std::vector<std::int64_t> landmarks;
    const SceneInput& input;

    // The sky token yields the stored sky, which rain darkens, so windows, snow caps and glints
    // painted in sky colour match the background behind them.
    std::uint32_t color(ThemeToken token) const { return token == T::sceneSky ? sky : theme.color(token); }
    void fill(std::int64_t x, std::int64_t y, std::int64_t fw, std::int64_t fh, ThemeToken token) {
        canvas.rect(color(token), x, y, fw, fh);
    }
    void set(std::int64_t x, std::int64_t y, ThemeToken token) { canvas.set(x, y, color(token)); }
    // The lowest row above the two ground rows, on which landmarks stand.
    std::int64_t base() const { return h - 3; }

    void groundRows() {
        fill(0, h - 2, w, 1, T::sceneGround);
        fill(0, h - 1, w, 1, T::sceneGround);
    }

    // Must follow groundRows(), which would paint over the pebbles. Raising phase moves them left:
    // the upper one at column 3 in phase 0 sits at column 2 in phase 1. The plain % is enough
    // because phase is already 0 to 4.
    void movingPebbles() {
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t k = (x + phase) % 5;
            if (k == 3)
                set(x, h - 2, T::sceneGroundDetail);
            if (k == 0)
                set(x, h - 1, T::sceneGroundDetail);
        }
    }

    void stars() {
        // The presence of a rain phase counts, not its value, so phase 0 hides the stars too.
        if (input.rainPhase || theme.scheme != ThemeScheme::dark)
            return;
        if (!input.spansStrip)
            set(w / 5, 1, T::sceneStar);
        for (const std::int64_t s : landmarks) {
            // At the minimum height of 3 there is no row 3.
            if (h > 3)
                set(s + 1, 3, T::sceneStar);
            set(s + 6, 0, T::sceneStar);
        }
    }

    void backdrop(Backdrop kind) {
        if (kind == Backdrop::island || kind == Backdrop::coast) {
            // Water goes down before the landmarks so that they cover it. These three rows end
            // right above the ground, and the sky-coloured pixels on the top row break up the
            // surface.
            fill(0, h - 5, w, 3, T::sceneWater);
            if (w >= 2) {
                for (std::int64_t x = 1; x < w; x += 4)
                    set(x, h - 5, T::sceneSky);
            }
        } else if (kind == Backdrop::water) {
            fill(0, h - 4, w, 2, T::sceneWater);
            if (w >= 3) {
                for (std::int64_t x = 2; x < w; x += 5)
                    set(x, h - 4, T::sceneSky);
            }
        }
        for (const std::int64_t x0 : landmarks)
            landmark(kind, x0);
    }

    void landmark(Backdrop kind, std::int64_t x0) {
        const std::int64_t b = base();
        switch (kind) {
            case Backdrop::island:
                // The lower of these two rows, b - 2, is the top water row, so the land appears to
                // rise out of the water.
                fill(x0 + 2, b - 3, 6, 2, T::sceneFar);
                fill(x0 + 5, b - 8, 1, 5, T::sceneGroundDetail);
                fill(x0 + 3, b - 9, 5, 1, T::sceneFar);
                set(x0 + 3, b - 8, T::sceneFar);
                set(x0 + 7, b - 8, T::sceneFar);
                break;
            case Backdrop::coast:
            case Backdrop::water:
                break;
            case Backdrop::mountain: {
                const std::int64_t half = h / 2;
                const std::array<std::pair<std::int64_t, std::int64_t>, 2> peaks{
                    {{x0 + 2, half + 1}, {x0 + 7, half - 2}}};
                for (std::int64_t x = std::max<std::int64_t>(0, x0 - half); x < std::min(x0 + 7 + half, w);
                     ++x) {
                    // Height of the column at x: the higher of two slopes that each drop one pixel
                    // per column. With h = 20, half is 10 and the peaks are 11 and 8; at x0 + 5
                    // the slopes give 11 - 3 = 8 and 8 - 2 = 6, so 8 rows are filled.
                    const std::int64_t d =
                        std::max(half + 1 - std::abs(x - (x0 + 2)), half - 2 - std::abs(x - (x0 + 7)));
                    if (d > 0)
                        fill(x, b - d + 1, 1, d, T::sceneFar);
                }
                // Caps come after the slopes, since they recolour the topmost pixel of each peak.
                for (const auto& [column, height] : peaks)
                    set(column, b - height + 1, T::sceneSky);
                break;
            }
            case Backdrop::desert:
                for (std::int64_t x = std::max<std::int64_t>(0, x0 - 2); x < std::min(x0 + 11, w); ++x) {
                    // Two dunes by the same rule, 3 and 4 high. Between them at x0 + 4 the values
                    // are 0 and 1, so one row joins them.
                    const std::int64_t d = std::max(3 - std::abs(x - (x0 + 1)), 4 - std::abs(x - (x0 + 7)));
                    if (d > 0)
                        fill(x, b - d + 1, 1, d, T::sceneFar);
                }
                fill(x0 + 4, b - 6, 1, 7, T::sceneGroundDetail);
                fill(x0 + 3, b - 4, 1, 2, T::sceneGroundDetail);
                fill(x0 + 5, b - 5, 1, 2, T::sceneGroundDetail);
                break;
            case Backdrop::town:
                // Each entry is left column, width and height.
                for (const auto& [column, width, height] : std::array<std::array<std::int64_t, 3>, 3>{
                         {{x0, 2, 7}, {x0 + 3, 2, 10}, {x0 + 6, 2, 6}}}) {
                    fill(column, b - height + 1, width, height, T::sceneFar);
                    // Windows start two rows below the roof and stop short of the two lowest rows.
                    // The 10-high tower gets them at b - 7 and b - 4, the other two get one each.
                    for (std::int64_t row = b - height + 3; row < b - 1; row += 3)
                        set(column + 1, row, T::sceneSky);
                }
                break;
            case Backdrop::meadow:
                fill(x0 + 4, b - 3, 1, 4, T::sceneGroundDetail);
                fill(x0 + 2, b - 7, 5, 4, T::sceneFar);
                fill(x0 + 3, b - 8, 3, 1, T::sceneFar);
                set(x0, b, T::sceneGroundDetail);
                set(x0 + 7, b, T::sceneGroundDetail);
                break;
        }
    }

    void home(const FloatingScene::Home& place) {
        if (w >= 3) {
            for (std::int64_t x = 2; x < w; x += 6)
                fill(x, 0, 1, h - 2, T::sceneFar);
        }
        if (place.door) {
            // The door covers columns d + 2 to d + 6, and its ten rows end right above the floor
            // line.
            const std::int64_t d = input.spansStrip ? w / 4 : w - 8;
            fill(d + 2, h - 12, 5, 10, T::roomDoor);
            fill(d + 2, h - 12, 1, 10, T::roomDoorDark);
            set(d + 5, h - 7, T::roomDoorDark);
        }
        fill(0, h - 2, w, 1, T::roomFloorLine);
        fill(0, h - 1, w, 1, T::roomFloor);
        if (w >= 4) {
            for (std::int64_t x = 3; x < w; x += 6)
                set(x, h - 1, T::roomFloorLine);
        }
    }

    void riding(const FloatingScene::Ride& ride) {
        stars();
        switch (ride.terrain) {
            case TransitTerrain::land:
                groundRows();
                movingPebbles();
                break;
            case TransitTerrain::sea:
                fill(0, h - 2, w, 2, T::sceneWater);
                for (std::int64_t x = 0; x < w; ++x) {
                    if (modulo(x + phase, 4) == 0)
                        set(x, h - 2, T::sceneSky);
                }
                break;
            case TransitTerrain::air: {
                struct Run {
                    std::int64_t dx, dy, length;
                };
                // Offsets from a landmark column and from the bottom edge, then the length of the
                // streak.
                static constexpr std::array<Run, 4> runs{{{-6, -3, 5}, {-5, -4, 3}, {2, -2, 6}, {3, -3, 3}}};
                for (const std::int64_t s : landmarks) {
                    for (const Run& run : runs) {
                        // Subtracting phase drifts the streaks left, and modulo wraps a start that
                        // falls below 0: with w = 24, s = 16, dx = -6 and phase 4 it is 6.
                        const std::int64_t start = modulo(s + run.dx - phase, w);
                        fill(start, h + run.dy, run.length, 1, T::sceneFar);
                    }
                }
                break;
            }
        }
        // The vehicle belongs to the single tile, not the strip. The width test also guards the
        // division and remainder by ride.width below.
        if (input.spansStrip || ride.width <= 0)
            return;
        const std::optional<std::int64_t> top = ride.top(h);
        if (!top)
            return;
        for (std::size_t i = 0; i < ride.pixels.size(); ++i) {
            if (!ride.pixels[i])
                continue;
            const auto index = static_cast<std::int64_t>(i);
            // Pixels are stored row by row and the sprite ends at the right edge. With a width of
            // 10, index 23 is column 3 of row 2, drawn at w - 7 and top + 2.
            canvas.set(w - ride.width + index % ride.width, *top + index / ride.width, *ride.pixels[i]);
        }
    }

    // This phase is the rain's own and hides the member of the same name, so rain runs
    // independently of the scroll.
    void rain(std::int64_t phase) {
        const std::int64_t p = modulo(phase, rainTileSize);  // the tile repeats: any phase is one of 16
        const std::uint32_t rainColor = theme.scheme == ThemeScheme::dark ? darkRain : lightRain;
        static constexpr std::array<std::pair<std::int64_t, std::int64_t>, 5> drops{
            {{0, 4}, {4, 12}, {6, 1}, {10, 8}, {13, 14}}};
        const auto streak = [&](std::int64_t x, std::int64_t y, double alpha) {
            // Keeps streaks off the two ground rows as well as inside the canvas.
            if (x < 0 || x >= w || y < 0 || y > h - 3)
                return;
            if (const std::optional<std::uint32_t> under = canvas.at(x, y))
                canvas.set(x, y, RoomPixels::mix(*under, rainColor, alpha));
        };
        for (const auto& [dx, dy] : drops) {
            // Starts one tile before the edge so streaks also enter from the left and top. A step
            // moves drops one column right and two rows down: for p = 3 the drop {0, 4} starts at
            // x = -13 and y = -6, then repeats every 16.
            for (std::int64_t x = modulo(p + dx, rainTileSize) - rainTileSize; x < w; x += rainTileSize) {
                for (std::int64_t y = modulo(2 * p + dy, rainTileSize) - rainTileSize; y < h - 2;
                     y += rainTileSize) {
                    streak(x, y, 0.37);
                    streak(x + 1, y + 1, 0.68);
                    streak(x + 1, y + 2, 0.68);
                }
            }
        }
    }
};

}  // namespace

PixelBuffer scene(const FloatingScene& floating, std::int64_t width, std::int64_t height,
                  const ThemeDefinition& theme, const SceneInput& input) {
    PixelBuffer buffer = PixelBuffer::transparent(width, height);
    if (buffer.pixels.empty())
        return buffer;
    RoomCanvas canvas(buffer);
    // The scroll is reduced to 0 to 4, the period of the pebbles, so -1 becomes 4. The sky stays 0
    // until the next lines set it.
    Scene s{canvas, theme, 0, width, height, modulo(input.scroll, 5), {}, input};
    s.sky = theme.color(T::sceneSky);
    // Must happen before the flood fill and before any place is drawn, as both use this sky. A
    // channel of 200 becomes 172.
    if (input.rainPhase)
        s.sky = RoomPixels::mix(s.sky, 0x000000, 0.14);
    canvas.rect(s.sky, 0, 0, width, height);
    if (height < 3)
        return buffer;  // too low for ground and landmarks: plain sky
    if (input.spansStrip) {
        // A strip 60 wide gets landmarks at 12, 35 and 58; one of 12 or less gets none.
        for (std::int64_t x = 12; x < width; x += 23)
            s.landmarks.push_back(x);
    } else {
        s.landmarks.push_back(width - 8);
    }

    if (const auto* home = std::get_if<FloatingScene::Home>(&floating.place)) {
        s.home(*home);
    } else if (const auto* road = std::get_if<FloatingScene::Road>(&floating.place)) {
        s.stars();
        if (road->backdrop)
            s.backdrop(*road->backdrop);
        s.groundRows();
        s.movingPebbles();
    } else if (const auto* city = std::get_if<FloatingScene::City>(&floating.place)) {
        s.stars();
        s.backdrop(city->backdrop);
        s.groundRows();
        // City ground marks ignore the scroll phase, so they stand still.
        if (width >= 3) {
            for (std::int64_t x = 2; x < width; x += 5)
                s.set(x, height - 1, T::sceneGroundDetail);
        }
    } else if (const auto* riding = std::get_if<FloatingScene::Riding>(&floating.place)) {
        s.riding(riding->ride);
    }

    // Rain blends with the pixels already there, so it follows the place; the overlays below come
    // later and stay free of streaks.
    if (input.rainPhase)
        s.rain(*input.rainPhase);

    const bool isCity = std::holds_alternative<FloatingScene::City>(floating.place);
    // The flag and its pole share the top right corner with the emote box, so an emote replaces
    // them.
    if (isCity && !input.emote) {
        s.fill(width - 1, 1, 1, height - 3, T::sceneGroundDetail);
        s.fill(width - 4, 1, 3, 2, T::mapPosition);
    }
    if (input.sparkle) {
        const std::int64_t cx =
            std::holds_alternative<FloatingScene::Riding>(floating.place) ? width - 3 : width - 7;
        // Two crossing sky rectangles form a halo that sets the sparkle off from the scene; the
        // cross and its bright centre must follow.
        s.fill(cx - 2, height - 6, 5, 3, T::sceneSky);
        s.fill(cx - 1, height - 7, 3, 5, T::sceneSky);
        s.fill(cx - 1, height - 5, 3, 1, T::mapPosition);
        s.fill(cx, height - 6, 1, 3, T::mapPosition);
        s.set(cx, height - 5, T::paper);
    }
    if (input.roadShow) {
        const RoadProp prop = roadProp(*input.roadShow);
        for (std::int64_t row = 0; row < prop.height(); ++row) {
            for (std::int64_t col = 0; col < prop.width(); ++col) {
                const std::optional<std::uint32_t> pixel =
                    prop.buffer.pixels[static_cast<std::size_t>(row * prop.width() + col)];
                if (!pixel)
                    continue;
                const std::int64_t drawn = prop.flipped ? prop.width() - 1 - col : col;
                // The prop is anchored by its bottom edge. At height 24, a 4-row prop with offsetY
                // -1 covers rows 17 to 20.
                canvas.set((width - 8) + prop.offsetX + drawn,
                           (height - 2) + prop.offsetY - prop.height() + row, *pixel);
            }
        }
    }
    if (input.emote) {
        // Drawn last and on a cleared box, so the emote stays readable over everything else.
        s.fill(width - emoteBox, 0, emoteBox, emoteBox, T::sceneSky);
        const std::array<std::string_view, 5>& rows = Emotes::rows(*input.emote);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = 0; j < rows[i].size(); ++j) {
                const char ink = rows[i][j];
                if (ink == '.')
                    continue;
                s.set(width - 6 + static_cast<std::int64_t>(j), 1 + static_cast<std::int64_t>(i),
                      ink == 'r' ? T::paperCompanionText : T::paperText);
            }
        }
    }
    return buffer;
}

RoadProp roadProp(const RoadShowFrame& frame) {
    // Letters stand for the sprite colours; any other character, such as the dot, stays
    // transparent.
    const auto color = [](char c) -> std::optional<std::uint32_t> {
        switch (c) {
            case 'k':
                return 0x382922;
            case 'o':
                return 0xEFA968;
            case 'e':
                return 0xFFE2B8;
            case 'r':
                return 0xB94A39;
            case 'b':
                return 0xD7AB6D;
            default:
                return std::nullopt;
        }
    };
    std::vector<std::string_view> rows;
    RoadProp prop;
    // Frame numbers count a few dozen steps; clamping keeps the offsets far from overflow.
    const std::int64_t n =
        std::clamp<std::int64_t>(frame.frame, -(std::int64_t{1} << 30), std::int64_t{1} << 30);
    if (frame.kind == RoadShowFrame::Kind::snack) {
        // The top row shrinks at frame 2 and is blank from frame 4. It stays in the sprite even
        // then, so the height, and with it the position, does not change.
        rows = {n < 2 ? "..rrr.." : n < 4 ? "...r..." : ".......", "kkkkkkk", ".boobb.", "..bbb.."};
        // Frames 1 and 3 raise the snack three rows and shift it one column left of its resting
        // place.
        const bool lifted = n == 1 || n == 3;
        prop.offsetX = lifted ? -1 : 0;
        prop.offsetY = lifted ? -4 : -1;
    } else {
        rows = {"k.k....",
                "kok...k",
                "kek...k",
                "kook.kk",
                ".koook.",
                ".kooook",
                n % 2 == 0 ? ".k.k.k." : "..k.k.k"};
        // Moves one column right per frame, and from frame 1 on the sprite is mirrored: frame 3
        // gives offset 4, flipped.
        prop.offsetX = n + 1;
        prop.flipped = n > 0;
    }
    prop.buffer = PixelBuffer::transparent(7, static_cast<std::int64_t>(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Each row above must hold at least 7 characters, because string_view indexing does not
        // check the range.
        for (std::size_t col = 0; col < 7; ++col)
            prop.buffer.pixels[row * 7 + col] = color(rows[row][col]);
    }
    return prop;
}

}  // namespace roam::ScenePixels
