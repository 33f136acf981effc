#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "RoamCore/Support/PixelBuffer.hpp"

// Pictures as PNG files, one image pixel per picture pixel: the one encoder of the system. Renderer
// output, fixtures and contact sheets come as pixel buffers; the application's drawn pictures come as
// rows of straight RGBA bytes, converted at its edge. The bytes depend on the pixels alone (no time,
// no colour profile, one compression level), so equal pictures give equal files.
//
//     const std::vector<std::uint8_t> png = PixelPng::encode(renderer.render());
namespace roam::PixelPng {

// zlib refused to deflate the image.
class PixelPngError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// 8-bit straight (not premultiplied) RGBA rows from the top, each `stride` bytes from the start of the
// one before; a row's bytes past its 4 × width are padding and are not read.
struct RgbaRows {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::size_t stride = 0;
    std::span<const std::uint8_t> bytes;
};

// An 8-bit RGBA, non-interlaced PNG of the buffer's `rgba()` bytes; transparent pixels stay
// transparent. An image that `rgba()` refuses (a side of zero or less, or too large) gives no bytes.
std::vector<std::uint8_t> encode(const PixelBuffer& buffer);
// The same for rows of RGBA bytes, partial alpha kept. No bytes for a side of zero or less, a side
// beyond what a PNG holds, a stride shorter than a row, or fewer bytes than the rows take.
std::vector<std::uint8_t> encode(const RgbaRows& rows);

}  // namespace roam::PixelPng
