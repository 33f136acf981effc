/*
 * Encodes pictures with PngImage, decodes them again through Qt and compares the pixels. The
 * pictures differ in format, transparency, colour profile and row padding, none of which may
 * disturb the result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TallyRoam/Flows/Common/PngImage.hpp"

#include <QColorSpace>
#include <QImage>

namespace roam::app {
namespace {

QImage decoded(const std::vector<std::uint8_t>& png) {
    return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
}

TEST(PngImage, APictureDecodesToItsOwnPixelsWhateverItsFormat) {
    // Opaque, half-covered and clear pixels, in the formats the application draws and decodes into.
    QImage straight(5, 3, QImage::Format_ARGB32);
    straight.fill(QColor(0x2a, 0x6f, 0x4e));
    straight.setPixelColor(1, 1, QColor(0xf4, 0xe9, 0xd0, 0x80));
    straight.setPixelColor(4, 2, QColor(0, 0, 0, 0));
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(QColor(0x12, 0x34, 0x56));
    opaque.setPixelColor(3, 0, QColor(0xff, 0xff, 0xff));
    // setColorSpace() only attaches the profile and converts no pixels, so this picture has the
    // same pixel values as opaque and must encode to the same bytes.
    QImage profiled = opaque.copy();
    profiled.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    for (const QImage& picture : {straight, straight.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                  opaque, opaque.convertToFormat(QImage::Format_Indexed8), profiled}) {
        const QImage back = decoded(PngImage::encode(picture));
        ASSERT_EQ(back.size(), picture.size()) << picture.format();
        // The expected pixel is read after a conversion to ARGB32, so rounding by the
        // premultiplied format or the palette belongs to the expectation and is not held against
        // the encoder.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                EXPECT_EQ(back.pixel(x, y), picture.convertToFormat(QImage::Format_ARGB32).pixel(x, y))
                    << picture.format() << " at " << x << "," << y;
    }
    EXPECT_EQ(PngImage::encode(profiled), PngImage::encode(opaque)) << "a profile leaves no trace";
    EXPECT_TRUE(PngImage::encode(QImage()).empty());
}

TEST(PngImage, RowsPaddedInMemoryEncodeAsThoughPacked) {
    // Three pixels a row, each row padded to twenty bytes with bytes that must not show.
    std::vector<uchar> memory(20 * 2, 0xEE);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 12; ++i)
            memory[static_cast<std::size_t>(row * 20 + i)] = static_cast<uchar>(row * 12 + i);
    // In RGBA8888 the fourth byte of a pixel is its alpha; the middle pixel of the second row has
    // it at 20 + 4 + 3 = 27. All pixels are made opaque.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            memory[static_cast<std::size_t>(row * 20 + 4 * x + 3)] = 255;
    // The image borrows this memory, so the vector has to outlive it. copy() allocates its own
    // rows of 3 * 4 = 12 bytes, which gives the packed counterpart.
    const QImage padded(memory.data(), 3, 2, 20, QImage::Format_RGBA8888);
    ASSERT_EQ(padded.bytesPerLine(), 20);
    EXPECT_EQ(PngImage::encode(padded), PngImage::encode(padded.copy()));
    EXPECT_EQ(decoded(PngImage::encode(padded)).convertToFormat(QImage::Format_RGBA8888), padded.copy());
}

}  // namespace
}  // namespace roam::app
