#pragma once

// The one way a pixel buffer becomes an image: one image pixel per buffer pixel, premultiplied 8-bit
// RGBA in sRGB, a pixel without colour fully transparent and a coloured one fully opaque.
//
//     const QImage picture = PixelImage::make(PetPixels::egg(pet, false, catalog));

#include "RoamCore/Support/PixelBuffer.hpp"

#include <QColorSpace>
#include <QImage>

namespace roam::app::PixelImage {

// Made once, on first use from any thread.
const QColorSpace& sRGB();
// A null image for a buffer the core refuses to turn into bytes (a side of zero or less, or too large).
QImage make(const PixelBuffer& buffer);
// The image scaled by a whole factor with nearest-neighbour sampling; a factor below 1 gives a null image.
QImage scaled(const QImage& image, int factor);

}  // namespace roam::app::PixelImage
