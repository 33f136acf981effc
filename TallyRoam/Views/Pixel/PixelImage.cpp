/*
 * Turns pixel buffers into sRGB images and enlarges them by whole factors. Failure at any step is
 * a null image, which scaled passes on, so a caller can chain the two and check once at the end.
 */
#include "TallyRoam/Views/Pixel/PixelImage.hpp"

#include <cstring>

namespace roam::app::PixelImage {

const QColorSpace& sRGB() {
    static const QColorSpace space(QColorSpace::SRgb);  // thread-safe one-time creation
    return space;
}

QImage make(const PixelBuffer& buffer) {
    const std::vector<std::uint8_t> bytes = buffer.rgba();
    if (bytes.empty())
        return {};
    // Transparent pixels are four zeros and coloured ones opaque, so the bytes are already premultiplied.
    QImage image(static_cast<int>(buffer.width), static_cast<int>(buffer.height),
                 QImage::Format_RGBA8888_Premultiplied);
    // QImage gives a null image when it cannot allocate the pixels.
    if (image.isNull())
        return {};
    const auto rowBytes = static_cast<std::size_t>(buffer.width) * 4;
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(image.scanLine(row), bytes.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    image.setColorSpace(sRGB());
    return image;
}

QImage scaled(const QImage& image, int factor) {
    if (factor < 1 || image.isNull())
        return {};
    // Shares the pixels with the original until one is changed.
    if (factor == 1)
        return image;
    return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

}  // namespace roam::app::PixelImage
