#include "TallyRoam/Flows/Common/PngImage.hpp"

#include "RoamCore/Display/Pixels/PixelPng.hpp"

namespace roam::app {

std::vector<std::uint8_t> PngImage::encode(const QImage& image) {
    if (image.isNull())
        return {};
    // Straight alpha, as a PNG stores it: a premultiplied picture is divided back here, once.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return {};
    try {
        return PixelPng::encode(
            PixelPng::RgbaRows{.width = rgba.width(),
                               .height = rgba.height(),
                               .stride = static_cast<std::size_t>(rgba.bytesPerLine()),
                               .bytes = {rgba.constBits(), static_cast<std::size_t>(rgba.sizeInBytes())}});
    } catch (const PixelPng::PixelPngError&) {
        return {};
    }
}

}  // namespace roam::app
