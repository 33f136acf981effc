#include "TallyRoam/Services/Enrichment/PhotoPixelation.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "RoamCore/Display/Pixels/PixelPng.hpp"

namespace roam::app::Enricher {

namespace {

// Added to all three channels before the nearest colour is picked, by row and column modulo 4.
constexpr std::array<std::array<int, 4>, 4> ditherOffsets{{
    {-6, 2, -4, 4},
    {6, -2, 8, 0},
    {-3, 5, -5, 3},
    {7, -1, 9, 1},
}};

// The raster formats a photo may come in; anything else (SVG above all) is refused unread.
bool isPhotoFormat(const QByteArray& format) {
    return format == "jpeg" || format == "jpg" || format == "png" || format == "gif" || format == "webp";
}

// The photo decoded straight to a thumbnail whose longest side is at most thumbnailSide, orientation
// applied; none for anything that is not a photo of a sane size.
std::optional<QImage> thumbnail(const std::string& data) {
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!isPhotoFormat(reader.format()))
        return std::nullopt;
    const QSize size = reader.size();
    const std::int64_t width = size.width();
    const std::int64_t height = size.height();
    if (width <= 0 || height <= 0 || width > largestPhotoSide || height > largestPhotoSide ||
        width * height > largestPhotoPixels)
        return std::nullopt;
    const std::int64_t longest = std::max(width, height);
    if (longest > thumbnailSide) {
        const auto side = [&](std::int64_t length) {
            return static_cast<int>(
                std::max<std::int64_t>(1, (length * thumbnailSide + longest / 2) / longest));
        };
        reader.setScaledSize(QSize(side(width), side(height)));
    }
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::uint32_t distance(std::uint32_t color, int red, int green, int blue) {
    const int r = static_cast<int>((color >> 16) & 0xFF) - red;
    const int g = static_cast<int>((color >> 8) & 0xFF) - green;
    const int b = static_cast<int>(color & 0xFF) - blue;
    return static_cast<std::uint32_t>(2 * r * r + 4 * g * g + 3 * b * b);
}

}  // namespace

std::optional<PixelBuffer> pixelatedPhoto(const std::optional<std::string>& data,
                                          std::span<const std::uint32_t> palette) {
    if (!data || data->size() > largestPhotoBytes)
        return std::nullopt;
    const auto photo = thumbnail(*data);
    if (!photo)
        return std::nullopt;

    // Black under the photo, so a transparent area reads as the darkest colour near it.
    QImage canvas(pictureWidth, pictureHeight, QImage::Format_RGBX8888);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::black);
    {
        // Fill the canvas and crop the overflow evenly on both sides.
        const double scale =
            std::max(double(pictureWidth) / photo->width(), double(pictureHeight) / photo->height());
        const double width = scale * photo->width();
        const double height = scale * photo->height();
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF((pictureWidth - width) / 2, (pictureHeight - height) / 2, width, height),
                          *photo);
    }

    PixelBuffer picture = PixelBuffer::transparent(pictureWidth, pictureHeight);
    if (palette.empty())
        return picture;
    for (int row = 0; row < pictureHeight; ++row) {
        const auto* line = canvas.constScanLine(row);
        for (int column = 0; column < pictureWidth; ++column) {
            const int offset = ditherOffsets[row % 4][column % 4];
            const int red = line[4 * column] + offset;
            const int green = line[4 * column + 1] + offset;
            const int blue = line[4 * column + 2] + offset;
            std::uint32_t best = palette.front() & 0xFFFFFF;
            std::uint32_t bestDistance = distance(best, red, green, blue);
            for (const std::uint32_t candidate : palette.subspan(1)) {
                const std::uint32_t color = candidate & 0xFFFFFF;
                // Strictly nearer only: on a tie the earlier colour stays.
                if (const auto d = distance(color, red, green, blue); d < bestDistance) {
                    best = color;
                    bestDistance = d;
                }
            }
            picture.pixels[static_cast<std::size_t>(row * pictureWidth + column)] = best;
        }
    }
    return picture;
}

std::optional<std::vector<std::uint8_t>> pixelate(const std::optional<std::string>& data,
                                                  std::span<const std::uint32_t> palette) {
    const auto picture = pixelatedPhoto(data, palette);
    if (!picture)
        return std::nullopt;
    try {
        auto png = PixelPng::encode(*picture);
        return png.empty() ? std::nullopt : std::optional(std::move(png));
    } catch (const PixelPng::PixelPngError&) {
        return std::nullopt;
    }
}

}  // namespace roam::app::Enricher
