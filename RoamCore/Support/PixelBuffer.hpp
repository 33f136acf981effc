#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace roam {

// A pixel image: what every pixel-art renderer fills and every view or image writer reads. A pixel
// is a colour 0xRRGGBB or nothing (transparent); the pixel at column x and row y sits at index
// y * width + x.
struct PixelBuffer {
    // The largest image a buffer turns into bytes (4096 x 4096): pictures are drawn at one pixel per
    // sprite pixel, so anything larger is broken content, not art.
    static constexpr std::int64_t maximumPixels = std::int64_t{1} << 24;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::optional<std::uint32_t>> pixels;  // row-major from the top left; normally width * height

    // A fully transparent image; a side of zero or less, or more than maximumPixels, makes it empty.
    static PixelBuffer transparent(std::int64_t width, std::int64_t height);

    // 8-bit RGBA, four bytes a pixel; transparent pixels are four zeros, so the bytes read the same
    // as premultiplied or straight alpha. Missing pixels are transparent and extra ones ignored; an
    // image with a side of zero or less, or over maximumPixels, gives no bytes.
    std::vector<std::uint8_t> rgba() const;

    bool operator==(const PixelBuffer&) const = default;
};

}  // namespace roam
