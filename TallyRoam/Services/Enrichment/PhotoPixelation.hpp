#pragma once

// A downloaded city photo as the small pixel picture a letter shows: 96 by 48 pixels, each one colour
// of the theme's photo palette, with an ordered 4 by 4 dither that keeps some texture.
//
//     auto png = Enricher::pixelate(enrichment.photoData, theme.photoPalette);   // none: no photo
//
// Pure and callable from any thread. The bytes are outside input: the decoder is chosen from the
// content among raster formats only (never SVG or anything scripted), and the image's size is read
// from its header and refused before a single pixel is decoded when it is larger than a photo can be.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam::app::Enricher {

inline constexpr std::size_t largestPhotoBytes = 5'242'880;
inline constexpr int pictureWidth = 96;
inline constexpr int pictureHeight = 48;
inline constexpr int thumbnailSide = 192;  // the longest side the photo is decoded to
// The largest photo decoded: a side of at most 8,192 pixels and at most 16,777,216 pixels in all, so
// neither a decompression bomb nor a one-pixel-wide strip reaches an allocation.
inline constexpr std::int64_t largestPhotoSide = 8192;
inline constexpr std::int64_t largestPhotoPixels = std::int64_t{1} << 24;

// The picture, or none when the bytes are missing, too long, no image we decode, or too large.
std::optional<PixelBuffer> pixelatedPhoto(const std::optional<std::string>& data,
                                          std::span<const std::uint32_t> palette);
// The same picture as PNG bytes.
std::optional<std::vector<std::uint8_t>> pixelate(const std::optional<std::string>& data,
                                                  std::span<const std::uint32_t> palette);

}  // namespace roam::app::Enricher
