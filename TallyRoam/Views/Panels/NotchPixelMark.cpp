/*
 * Draws small pixel marks from letter grids, coloured by the current theme. image picks the grid
 * for a mark, maps each letter to a theme token and writes that token's colour into a transparent
 * buffer, which becomes the QImage. The grids hold no colours themselves, so a mark has to be made
 * again when the theme changes.
 */
#include "TallyRoam/Views/Panels/NotchPixelMark.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app::NotchPixelMark {

namespace {

using Rows = std::span<const std::string_view>;

// One letter is one pixel and a dot stays clear, so this grid is 10 by 13. The declared count must
// match the strings: too few would leave empty rows at the bottom, too many do not compile.
constexpr std::array<std::string_view, 13> flagRows{
    "t.........", "taaaaaaaa.", "taaaaaaaa.", "taaaaaaa..", "taaaaaa...", "taaaaaaa..", "taaaaaaaa.",
    "t.........", "t.........", "t.........", "t.........", "t.........", "t........."};
constexpr std::array<std::string_view, 9> envelopeRows{"rrrrrrrrrrrr", "rprrrrrrrrpr", "rrprrrrrrprr",
                                                       "rrrprrrrprrr", "rrrrpppprrrr", "rrrrrrrrrrrr",
                                                       "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr"};
constexpr std::array<std::string_view, 10> cupRows{".s...s...", "..s...s..", ".s...s...", ".........",
                                                   "ooooooo..", "ommmmmooo", "opppppo.o", "opppppooo",
                                                   ".opppo...", "..ooo...."};
constexpr std::array<std::string_view, 4> pebbleRows{"..ooo..", ".oggpo.", "oggggxo", ".ooooo."};
constexpr std::array<std::string_view, 10> signRows{"oooooooooo", "oppppppppo", "opxxxxxppo", "oppppppppo",
                                                    "opxxxxpppo", "oppppppppo", "oooooooooo", "....oo....",
                                                    "....oo....", "....oo...."};

// The returned span only points at the constant arrays above, which live as long as the program. A
// new mark needs a case here, because image reads the first row for the width and so relies on
// there being one.
Rows rowsOf(Mark mark) {
    switch (mark) {
        case flag:
            return flagRows;
        case envelope:
            return envelopeRows;
        case cup:
            return cupRows;
        case pebble:
            return pebbleRows;
        case sign:
            return signRows;
    }
    return {};
}

// A letter without a case counts as transparent, so a new letter in a grid shows up only once it
// is mapped here.
std::optional<ThemeToken> tokenOf(char letter) {
    switch (letter) {
        case 't':
            return ThemeToken::notchText;
        case 'a':
            return ThemeToken::notchMileageText;
        case 'r':
            return ThemeToken::newMailFill;
        case 'p':
            return ThemeToken::paper;
        case 'o':
            return ThemeToken::text;
        case 'm':
            return ThemeToken::mileageFill;
        case 's':
        case 'x':
            return ThemeToken::textMuted;
        case 'g':
            return ThemeToken::borderMuted;
        default:
            return std::nullopt;  // transparent
    }
}

}  // namespace

QImage image(Mark mark, const AppTheme& theme) {
    const Rows rows = rowsOf(mark);
    const auto width = static_cast<std::int64_t>(rows.front().size());
    PixelBuffer buffer = PixelBuffer::transparent(width, static_cast<std::int64_t>(rows.size()));
    // The first row sets the width for all: a longer row is cut off there, and a shorter one
    // leaves clear pixels at its end.
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size() && x < rows.front().size(); ++x)
            if (const std::optional<ThemeToken> token = tokenOf(rows[y][x]))
                buffer.pixels[y * rows.front().size() + x] =
                    static_cast<std::uint32_t>(ThemeColors::color(theme, *token).rgb() & 0xFFFFFFU);
    return PixelImage::make(buffer);
}

}  // namespace roam::app::NotchPixelMark
