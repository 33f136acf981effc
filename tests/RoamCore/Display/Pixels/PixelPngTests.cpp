/*
 * Tests the PNG encoder by taking its output apart again and comparing the rows byte for byte. The
 * small decoder here inflates the image data with zlib but leaves the filter bytes in place, so
 * the expected values show the exact row layout. The tests cover padded rows and partial alpha,
 * agreement between the two ways of calling the encoder, and row descriptions that must be refused
 * with an empty result.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Display/Pixels/PixelPng.hpp"

namespace roam {
namespace {

// A PNG's header numbers and its inflated rows, read as far as a test needs them.
struct Decoded {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t depth = 0;
    std::uint8_t colourType = 0;
    std::vector<std::uint8_t> raw;  // each row: its filter byte, then its pixels
};

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Expects a complete PNG, since the chunk lengths are used as they stand. Unlike decodeFixturePng
// it returns depth, colour type and filter bytes unjudged, which lets the tests assert on them.
Decoded decode(const std::vector<std::uint8_t>& png) {
    Decoded decoded;
    std::vector<std::uint8_t> packed;
    // Starts behind the 8-byte signature. The 12 bytes are a chunk's length, type and checksum,
    // and the checksum is stepped over without being verified.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = read32(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            decoded.width = read32(png, data);
            decoded.height = read32(png, data + 4);
            decoded.depth = png[data + 8];
            decoded.colourType = png[data + 9];
        } else if (type == "IDAT") {
            packed.insert(packed.end(), png.begin() + static_cast<std::ptrdiff_t>(data),
                          png.begin() + static_cast<std::ptrdiff_t>(data + length));
        }
        at += 12 + length;
    }
    decoded.raw.resize(std::size_t{decoded.height} * (1 + 4 * std::size_t{decoded.width}));
    uLongf size = static_cast<uLongf>(decoded.raw.size());
    // ASSERT_EQ returns without a value and so cannot be used in a function that returns one.
    // EXPECT_EQ records the failure and the decoded data is still handed back.
    EXPECT_EQ(uncompress(decoded.raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    EXPECT_EQ(size, decoded.raw.size());
    return decoded;
}

TEST(PixelPng, RowsKeepTheirBytesAndPartialAlphaAndSkipTheirPadding) {
    // Two rows of two pixels, each row padded with four bytes the encoder must not read.
    const std::vector<std::uint8_t> padded{10,   20,   30, 255, 40, 50, 60, 128, 0xEE, 0xEE,
                                           0xEE, 0xEE, 70, 80,  90, 1,  0,  0,   0,    0};
    // With a stride of 12 the second row starts at index 12, at the value 70. It ends with the
    // vector, since 12 + 8 = 20 bytes, so the encoder must also accept a last row without padding.
    const std::vector<std::uint8_t> png =
        PixelPng::encode(PixelPng::RgbaRows{.width = 2, .height = 2, .stride = 12, .bytes = padded});
    ASSERT_FALSE(png.empty());
    const Decoded decoded = decode(png);
    EXPECT_EQ(decoded.width, 2u);
    EXPECT_EQ(decoded.height, 2u);
    EXPECT_EQ(decoded.depth, 8);
    EXPECT_EQ(decoded.colourType, 6) << "RGBA";
    // Two rows of 1 + 8 bytes, each led by filter byte 0. The alphas 128 and 1 must come through
    // unchanged, with the colours neither scaled nor cleared.
    EXPECT_EQ(decoded.raw,
              (std::vector<std::uint8_t>{0, 10, 20, 30, 255, 40, 50, 60, 128, 0, 70, 80, 90, 1, 0, 0, 0, 0}));

    const std::vector<std::uint8_t> packed{10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 1, 0, 0, 0, 0};
    // The same picture without padding must give an identical file, down to its compressed data
    // and checksums.
    EXPECT_EQ(png,
              PixelPng::encode(PixelPng::RgbaRows{.width = 2, .height = 2, .stride = 8, .bytes = packed}))
        << "the padding leaves no trace in the file";
}

TEST(PixelPng, ABufferEncodesAsTheRowsOfItsBytes) {
    PixelBuffer buffer = PixelBuffer::transparent(3, 2);
    // In a picture three wide, index 0 is the pixel (0, 0) and index 4 is (1, 1). The other four
    // stay transparent.
    buffer.pixels[0] = 0x2A6F4E;
    buffer.pixels[4] = 0xF4E9D0;
    const std::vector<std::uint8_t> rgba = buffer.rgba();
    const std::vector<std::uint8_t> png = PixelPng::encode(buffer);
    EXPECT_EQ(png,
              PixelPng::encode(PixelPng::RgbaRows{.width = 3, .height = 2, .stride = 12, .bytes = rgba}));
    const Decoded decoded = decode(png);
    // Byte 0 is the row's filter byte, so the first pixel occupies bytes 1 to 4. A set pixel gets
    // alpha 255.
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.raw.begin() + 1, decoded.raw.begin() + 5),
              (std::vector<std::uint8_t>{0x2A, 0x6F, 0x4E, 255}));
    // A picture without columns gives no bytes at all rather than a PNG of zero width.
    EXPECT_TRUE(PixelPng::encode(PixelBuffer::transparent(0, 4)).empty());
}

TEST(PixelPng, RowsThatDoNotHoldThePictureGiveNoBytes) {
    const std::vector<std::uint8_t> bytes(4 * 3 * 2, 7);  // three by two, packed
    struct Case {
        const char* name;
        PixelPng::RgbaRows rows;
        bool encodes;
    };
    // The 24 bytes hold exactly two rows of 12. Three rows would need 36, and cutting the span to
    // 23 leaves the second row one byte short. A stride of 8 is less than the 3 * 4 = 12 bytes of
    // a row, so rows would overlap. A side of 2^31 is one more than PNG allows.
    const std::array cases{
        Case{"packed rows", {.width = 3, .height = 2, .stride = 12, .bytes = bytes}, true},
        Case{"the last row needs no padding after it",
             {.width = 2, .height = 2, .stride = 12, .bytes = bytes},
             true},
        Case{"no width", {.width = 0, .height = 2, .stride = 12, .bytes = bytes}, false},
        Case{"a negative height", {.width = 3, .height = -1, .stride = 12, .bytes = bytes}, false},
        Case{"a side beyond a PNG's",
             {.width = std::int64_t{1} << 31, .height = 1, .stride = 12, .bytes = bytes},
             false},
        Case{"a stride shorter than a row", {.width = 3, .height = 2, .stride = 8, .bytes = bytes}, false},
        Case{"one byte short",
             {.width = 3, .height = 2, .stride = 12, .bytes = std::span(bytes).first(23)},
             false},
        Case{"more rows than bytes", {.width = 3, .height = 3, .stride = 12, .bytes = bytes}, false},
        Case{"no bytes at all", {.width = 1, .height = 1, .stride = 4, .bytes = {}}, false},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, and the name tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(!PixelPng::encode(c.rows).empty(), c.encodes) << c.name;
}

}  // namespace
}  // namespace roam
