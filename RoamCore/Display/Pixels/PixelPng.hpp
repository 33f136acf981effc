#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "RoamCore/Support/PixelBuffer.hpp"

// Pixel buffers as PNG files, one image pixel per buffer pixel: for fixtures, contact sheets and
// anything else that wants to look at a renderer's output outside the application.
namespace roam::PixelPng {

// zlib refused to deflate the image.
class PixelPngError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An 8-bit RGBA, non-interlaced PNG of the buffer's `rgba()` bytes; transparent pixels stay
// transparent. An image that `rgba()` refuses (a side of zero or less, or too large) gives no bytes.
std::vector<std::uint8_t> encode(const PixelBuffer& buffer);

}  // namespace roam::PixelPng
