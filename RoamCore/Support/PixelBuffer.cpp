/*
 * Makes blank images and flattens images to RGBA bytes, both checking the size before they
 * multiply the sides or allocate.
 */
#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam {

namespace {

bool drawable(std::int64_t width, std::int64_t height) {
    // Dividing the limit avoids a width * height that could overflow: a height of 4096 allows a
    // width up to 4096. The sign tests come first, so the divisor is never zero.
    return width > 0 && height > 0 && width <= PixelBuffer::maximumPixels / height;
}

}  // namespace

PixelBuffer PixelBuffer::transparent(std::int64_t width, std::int64_t height) {
    if (!drawable(width, height))
        return PixelBuffer{};
    return PixelBuffer{width, height,
                       std::vector<std::optional<std::uint32_t>>(static_cast<std::size_t>(width * height))};
}

std::vector<std::uint8_t> PixelBuffer::rgba() const {
    if (!drawable(width, height))
        return {};
    const std::size_t count = static_cast<std::size_t>(width * height);
    std::vector<std::uint8_t> bytes(4 * count, 0);
    for (std::size_t i = 0; i < count && i < pixels.size(); ++i) {
        if (!pixels[i])
            continue;
        const std::uint32_t v = *pixels[i];
        // 0xFF8800 becomes the bytes 255, 136, 0, 255.
        bytes[4 * i] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
        bytes[4 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        bytes[4 * i + 2] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[4 * i + 3] = 255;
    }
    return bytes;
}

}  // namespace roam
