#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam {

// The drawing steps of the procedural room and scene renderers, over one buffer they paint in
// place. Coordinates are integers, x to the right and y downwards; every step clips to the buffer
// and silently skips whatever falls outside it, so no position or size can write past it.
class RoomCanvas {
  public:
    // Paints into `buffer`, which must outlive the canvas; a buffer whose pixel list does not
    // match its sides is painted as if it were empty.
    explicit RoomCanvas(PixelBuffer& buffer);

    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }

    // The pixel, absent outside the buffer or where it is transparent.
    std::optional<std::uint32_t> at(std::int64_t x, std::int64_t y) const;
    // One opaque pixel.
    void set(std::int64_t x, std::int64_t y, std::uint32_t color);
    // An opaque rectangle; a side of zero or less draws nothing.
    void rect(std::uint32_t color, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    // A 1-pixel outline: top and bottom rows, left and right columns.
    void box(std::uint32_t color, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    // Every opaque pixel of the rectangle mixed towards `color` by `fraction`; transparent ones stay.
    void blendRect(std::uint32_t color, std::int64_t x, std::int64_t y, std::int64_t width,
                   std::int64_t height, double fraction);
    // A soft round light of `radius` around (cx, cy), dithered at its rim, fading with the distance.
    void glow(std::uint32_t color, std::int64_t cx, std::int64_t cy, std::int64_t radius, double strength);
    // A row-major picture `pixelsWide` wide drawn with each pixel as a scale-by-scale block; absent
    // pixels leave the canvas alone.
    void sprite(const std::vector<std::optional<std::uint32_t>>& pixels, std::int64_t pixelsWide,
                std::int64_t x, std::int64_t y, std::int64_t scale);
    // The footing band from row `base` to `endY` (exclusive): an ink line, the cabinet band with its
    // seams every 24 columns, then the door colour with dark marks every 16 columns.
    void drawFooting(std::int64_t base, std::int64_t endY, std::int64_t width, std::uint32_t ink,
                     std::uint32_t cabinet, std::uint32_t shadow, std::uint32_t door, std::uint32_t darkDoor);

  private:
    bool inside(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }
    std::optional<std::uint32_t>& pixel(std::int64_t x, std::int64_t y) {
        return pixels_[static_cast<std::size_t>(y * width_ + x)];
    }

    std::vector<std::optional<std::uint32_t>>& pixels_;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
};

}  // namespace roam
