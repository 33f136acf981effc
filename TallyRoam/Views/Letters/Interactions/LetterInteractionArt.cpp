/*
 * Turns pictures, icons and city backdrops into grids of optional 0xRRGGBB colours, where an
 * absent value is a clear pixel. The scenes pass in a theme, a seed or a set of wet cells and get
 * a new buffer back; the inputs stay as they were and no state is kept between calls. Cells are
 * numbered row by row, index = row × width + column, and the wet cells are named by that number.
 * Colours are mixed by blend, which works on plain RGB without alpha.
 */
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app::LetterInteractionArt {

namespace {

int channel(ThemeColor colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFFU);
}

// Gives the same empty answer for an index outside the buffer and for a clear pixel, so the caller
// needs one fallback for both.
std::optional<ThemeColor> at(const PixelBuffer& buffer, std::int64_t index) {
    return index >= 0 && index < static_cast<std::int64_t>(buffer.pixels.size())
               ? buffer.pixels[static_cast<std::size_t>(index)]
               : std::nullopt;
}

}  // namespace

// Mixes the three channels separately and puts each back at its own shift. From 0x000000 to
// 0xFFFFFF at 0.45 a channel comes to 114.75, rounds to 115 and gives 0x737373.
ThemeColor blend(ThemeColor a, ThemeColor b, double t) {
    ThemeColor result = 0;
    for (const int shift : {16, 8, 0}) {
        const double from = channel(a, shift);
        const double value = std::round(from + (channel(b, shift) - from) * t);
        // Clamped before the shift, since a value above 255 would carry into the next channel.
        result |= static_cast<ThemeColor>(std::clamp(value, 0.0, 255.0)) << shift;
    }
    return result;
}

ThemeColor color(const AppTheme& theme, ThemeToken token) {
    if (theme.definition)
        return theme.definition->color(token);
    // rgb() has an opaque alpha in its top byte; the mask removes it so that both branches give
    // 0xRRGGBB.
    return static_cast<ThemeColor>(ThemeColors::color(theme, token).rgb()) & 0xFFFFFFU;
}

PixelBuffer pixels(const QImage& image) {
    if (image.isNull())
        return {};
    // This format fixes the byte order as red, green, blue, alpha on any machine, which the reads
    // at offsets 0 to 3 depend on. Being premultiplied, a half-clear pure red reads as about
    // 0x800000.
    const QImage bytes = image.format() == QImage::Format_RGBA8888_Premultiplied
                             ? image
                             : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    PixelBuffer buffer{.width = bytes.width(), .height = bytes.height(), .pixels = {}};
    buffer.pixels.reserve(static_cast<std::size_t>(buffer.width * buffer.height));
    for (int row = 0; row < bytes.height(); ++row) {
        const uchar* line = bytes.constScanLine(row);
        for (int column = 0; column < bytes.width(); ++column) {
            const uchar* pixel = line + 4 * column;
            if (pixel[3] == 0)
                buffer.pixels.emplace_back(std::nullopt);
            else
                buffer.pixels.emplace_back((ThemeColor{pixel[0]} << 16) | (ThemeColor{pixel[1]} << 8) |
                                           ThemeColor{pixel[2]});
        }
    }
    return buffer;
}

MapHalves mapHalves(const QImage& image, std::uint32_t seed, ThemeColor paper, ThemeColor edge) {
    const PixelBuffer source = pixels(image);
    const std::int64_t width = source.width;
    const std::int64_t height = source.height;
    MapHalves halves{PixelBuffer::transparent(width, height), PixelBuffer::transparent(width, height)};
    if (halves.left.pixels.empty())
        return halves;

    // xorshift64 from the seed spread by the golden ratio; the low bit set keeps the state off zero.
    std::uint64_t state = (std::uint64_t{seed} * 0x9E3779B97F4A7C15ULL) | 1U;
    const std::int64_t half = width / 2;
    std::int64_t cut = half;
    for (std::int64_t row = 0; row < height; ++row) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The step is -1, 0 or 1, so the tear moves at most one column a row and stays unbroken.
        // With a width of 60, half is 30 and the cut keeps within 26 to 34.
        cut = std::clamp(cut + static_cast<std::int64_t>(state % 3) - 1, half - 4, half + 4);
        for (std::int64_t column = 0; column < width; ++column) {
            const std::int64_t index = row * width + column;
            const bool frame = row == 0 || row == height - 1 || column == 0 || column == width - 1;
            // Clear source pixels become paper, or edge on the outer frame, so the two halves
            // together cover the whole rectangle.
            const ThemeColor base = at(source, index).value_or(frame ? edge : paper);
            // A cell goes to one half and stays clear in the other. For a cut of 30 the left half
            // ends in edge at column 29 and the right begins with edge at column 30.
            if (column < cut)
                halves.left.pixels[static_cast<std::size_t>(index)] = column == cut - 1 ? edge : base;
            else
                halves.right.pixels[static_cast<std::size_t>(index)] = column == cut ? edge : base;
        }
    }
    return halves;
}

PixelBuffer stamp(const PixelBuffer& icon, std::int64_t width, const std::set<std::int64_t>& wet,
                  const AppTheme& theme) {
    const ThemeColor ink = color(theme, ThemeToken::paperLink);
    const ThemeColor tint = blend(color(theme, ThemeToken::paper), ink, 0.45);
    PixelBuffer result = icon;
    // Also keeps the division and remainder by width below from meeting zero.
    if (width <= 0) {
        result.pixels.clear();
        result.width = result.height = 0;
        return result;
    }
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        std::optional<ThemeColor>& pixel = result.pixels[i];
        const auto index = static_cast<std::int64_t>(i);
        if (!pixel || !wet.contains(index))
            continue;
        const std::int64_t row = index / width;
        const std::int64_t column = index % width;
        // Row 1, column 3 sums to 4 and turns to ink; column 4 beside it sums to 5 and is washed
        // 85% toward the tint, keeping a trace of the icon.
        pixel = (row + column) % 4 == 0 ? ink : blend(*pixel, tint, 0.85);
    }
    result.width = width;
    result.height = static_cast<std::int64_t>(result.pixels.size()) / width;
    return result;
}

PixelBuffer snapshot(const City& city, bool night, const AppTheme& theme) {
    const std::vector<std::string> rows = EncounterFallbackStage::rows(city, night);
    const std::map<char, std::uint32_t>& palette = EncounterSceneGrid::colors();
    const ThemeColor land = color(theme, ThemeToken::mapLand);
    PixelBuffer picture = PixelBuffer::transparent(EncounterSceneGrid::width, EncounterSceneGrid::height);
    for (std::size_t row = 0; row < rows.size() && row < EncounterSceneGrid::height; ++row)
        for (std::size_t column = 0; column < EncounterSceneGrid::width; ++column) {
            // '\0' stands in past the end of a short row, which keeps the read in bounds; a symbol
            // the palette lacks is drawn as land.
            const char symbol = column < rows[row].size() ? rows[row][column] : '\0';
            const auto found = palette.find(symbol);
            picture.pixels[row * EncounterSceneGrid::width + column] =
                found == palette.end() ? land : found->second;
        }
    // A short backdrop still shows no hole: what it leaves out is land.
    for (std::optional<ThemeColor>& pixel : picture.pixels)
        if (!pixel)
            pixel = land;
    return picture;
}

}  // namespace roam::app::LetterInteractionArt
