/*
 * Paints clipped shapes straight into the pixel list of a borrowed buffer. Filled shapes,
 * outlines, sprites and the footing all come down to `rect`, which clips once and then fills whole
 * row spans, while the blending steps walk the clipped pixels one by one and take their colours
 * from RoomPixels::mix. Blending changes opaque pixels alone, so a surface has to be painted
 * before shadows or light fall on it.
 */
#include "RoamCore/Display/Pixels/RoomCanvas.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Display/Pixels/RoomPixels.hpp"

namespace roam {

namespace {

// The part of [start, start + length) that lies within [0, limit), as a half-open range.
std::pair<std::int64_t, std::int64_t> clipped(std::int64_t start, std::int64_t length, std::int64_t limit) {
    // With a limit of 240, a start of -3 and a length of 10 give {0, 7}, and a start of 235 with
    // the same length gives {235, 240}.
    if (length <= 0 || start >= limit)
        return {0, 0};
    const std::int64_t from = std::max<std::int64_t>(start, 0);
    // Never add what may not fit: a negative start plus a positive length always fits, and from a
    // start within the buffer only the room left up to the limit counts.
    const std::int64_t end = start < 0 ? start + length : (length >= limit - start ? limit : start + length);
    const std::int64_t to = std::min(end, limit);
    return from < to ? std::pair{from, to} : std::pair<std::int64_t, std::int64_t>{0, 0};
}

}  // namespace

// On a mismatch both sides stay 0, so `inside` is false everywhere and `clipped` gives empty
// ranges.
RoomCanvas::RoomCanvas(PixelBuffer& buffer) : pixels_(buffer.pixels) {
    // The sides are tested first, so the division has a positive divisor and the product below it
    // stays within `maximumPixels`.
    const bool matches = buffer.width > 0 && buffer.height > 0 &&
                         buffer.width <= PixelBuffer::maximumPixels / buffer.height &&
                         buffer.pixels.size() == static_cast<std::size_t>(buffer.width * buffer.height);
    if (matches) {
        width_ = buffer.width;
        height_ = buffer.height;
    }
}

std::optional<std::uint32_t> RoomCanvas::at(std::int64_t x, std::int64_t y) const {
    if (!inside(x, y))
        return std::nullopt;
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void RoomCanvas::set(std::int64_t x, std::int64_t y, std::uint32_t color) {
    if (inside(x, y))
        pixel(x, y) = color;
}

void RoomCanvas::rect(std::uint32_t color, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    const auto [x0, x1] = clipped(x, w, width_);
    const auto [y0, y1] = clipped(y, h, height_);
    for (std::int64_t row = y0; row < y1; ++row)
        std::fill(pixels_.begin() + row * width_ + x0, pixels_.begin() + row * width_ + x1,
                  std::optional<std::uint32_t>(color));
}

// Without this guard a box of height 0 would still paint two rows, since the calls below pass a
// fixed thickness of 1.
void RoomCanvas::box(std::uint32_t color, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    if (w <= 0 || h <= 0)
        return;
    rect(color, x, y, w, 1);
    rect(color, x, y + h - 1, w, 1);
    rect(color, x, y, 1, h);
    rect(color, x + w - 1, y, 1, h);
}

void RoomCanvas::blendRect(std::uint32_t color, std::int64_t x, std::int64_t y, std::int64_t w,
                           std::int64_t h, double fraction) {
    const auto [x0, x1] = clipped(x, w, width_);
    const auto [y0, y1] = clipped(y, h, height_);
    for (std::int64_t row = y0; row < y1; ++row) {
        for (std::int64_t col = x0; col < x1; ++col) {
            std::optional<std::uint32_t>& p = pixel(col, row);
            if (p)
                p = RoomPixels::mix(*p, color, fraction);
        }
    }
}

// The square walked ends one column and row short of cx + radius and cy + radius; pixels there are
// a full radius away and would get no light.
void RoomCanvas::glow(std::uint32_t color, std::int64_t cx, std::int64_t cy, std::int64_t radius,
                      double strength) {
    if (radius <= 0 || !std::isfinite(strength))
        return;
    const auto [x0, x1] = clipped(cx - radius, 2 * radius, width_);
    const auto [y0, y1] = clipped(cy - radius, 2 * radius, height_);
    const double r = static_cast<double>(radius);
    for (std::int64_t row = y0; row < y1; ++row) {
        for (std::int64_t col = x0; col < x1; ++col) {
            const double dx = static_cast<double>(col - cx);
            const double dy = static_cast<double>(row - cy);
            const double d2 = dx * dx + dy * dy;
            std::optional<std::uint32_t>& p = pixel(col, row);
            if (d2 >= r * r || !p)
                continue;
            double u = 1 - std::sqrt(d2) / r;
            // Beyond three quarters of the radius every other pixel is skipped in a checkerboard,
            // which breaks up the rim.
            if (u < 0.25 && (col + row) % 2 != 0)
                continue;
            // Squaring makes the light drop quickly: halfway out, a strength of 0.24 mixes in 0.5
            // × 0.5 × 0.24 = 0.06.
            u = u * u * strength;
            if (u > 0.015)
                p = RoomPixels::mix(*p, color, u);
        }
    }
}

void RoomCanvas::sprite(const std::vector<std::optional<std::uint32_t>>& pixels, std::int64_t pixelsWide,
                        std::int64_t x, std::int64_t y, std::int64_t scale) {
    if (pixelsWide <= 0 || scale <= 0)
        return;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!pixels[i])
            continue;
        // In a picture 3 wide, index 5 is column 2 of row 1, so at scale 2 its block starts at x +
        // 4, y + 2.
        const auto index = static_cast<std::int64_t>(i);
        rect(*pixels[i], x + (index % pixelsWide) * scale, y + (index / pixelsWide) * scale, scale, scale);
    }
}

// The cabinet rows and the marks do not look at `endY`, so the band should be at least 8 rows
// high. From 184 to 192 the ink is row 184, the cabinet 185 to 188, the door 189 to 191 and the
// marks row 190.
void RoomCanvas::drawFooting(std::int64_t base, std::int64_t endY, std::int64_t w, std::uint32_t ink,
                             std::uint32_t cabinet, std::uint32_t shadow, std::uint32_t door,
                             std::uint32_t darkDoor) {
    if (base >= endY)
        return;
    rect(ink, 0, base, w, 1);
    rect(cabinet, 0, base + 1, w, 4);
    if (w >= 15) {
        for (std::int64_t x = 14; x < w; x += 24)
            rect(shadow, x, base + 1, 1, 4);
    }
    if (base + 5 < endY)
        rect(door, 0, base + 5, w, endY - base - 5);
    if (w > 4) {
        for (std::int64_t i = 4; i < w; i += 16)
            rect(darkDoor, i + 6, base + 6, 2, 1);
    }
}

}  // namespace roam
