#pragma once

// A drawn or decoded picture as PNG bytes through the core's one encoder: the picture's pixels in
// straight 8-bit RGBA, nothing of its colour profile or its text keys, so equal pixels give equal bytes
// whichever part of the application wrote them.
//
//     const std::vector<std::uint8_t> png = PngImage::encode(thumbnail);

#include <cstdint>
#include <vector>

#include <QImage>

namespace roam::app::PngImage {

// No bytes for a null picture or one the encoder refuses.
std::vector<std::uint8_t> encode(const QImage& image);

}  // namespace roam::app::PngImage
