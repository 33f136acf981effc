/*
 * Turns rows of straight RGBA bytes into a PNG held in memory. The buffer overload flattens its
 * pixels and hands them to the row overload, which checks the sizes, puts a filter byte before
 * each row, deflates the lot in one call and wraps the result in chunks. Sizes it cannot use give
 * an empty vector, while a zlib failure throws, so a caller has two kinds of failure to handle.
 */
#include "RoamCore/Display/Pixels/PixelPng.hpp"

#include <zlib.h>

#include <array>
#include <string_view>

namespace roam::PixelPng {

namespace {

// PNG numbers go out with the highest byte first, whatever the machine's own order: 240 becomes 00
// 00 00 F0.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// The length counts the data alone, but the checksum covers type and data, so `start` is taken
// after the length is written.
void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encode(const PixelBuffer& buffer) {
    const std::vector<std::uint8_t> rgba = buffer.rgba();
    if (rgba.empty())
        return {};
    return encode(RgbaRows{.width = buffer.width,
                           .height = buffer.height,
                           .stride = static_cast<std::size_t>(buffer.width) * 4,
                           .bytes = rgba});
}

std::vector<std::uint8_t> encode(const RgbaRows& rows) {
    // A PNG's sides are four-byte numbers below 2^31.
    constexpr std::int64_t largestSide = 0x7FFFFFFF;
    if (rows.width <= 0 || rows.height <= 0 || rows.width > largestSide || rows.height > largestSide)
        return {};
    const auto width = static_cast<std::size_t>(rows.width);
    const auto height = static_cast<std::size_t>(rows.height);
    // The check below divides rather than multiplies, so a huge height cannot overflow. For width
    // 2, height 3 and stride 10, a row takes 8 bytes: 28 bytes pass because (28 - 8) / 10 is 2,
    // and 27 fail. The stride is at least 4 by then, so it never divides by zero.
    const std::size_t rowBytes = 4 * width;
    // The last row needs only its own bytes, not a whole stride.
    if (rows.stride < rowBytes || rows.bytes.size() < rowBytes ||
        (rows.bytes.size() - rowBytes) / rows.stride < height - 1)
        return {};
    std::vector<std::uint8_t> raw;
    raw.reserve(height * (1 + rowBytes));
    for (std::size_t row = 0; row < height; ++row) {
        raw.push_back(0);  // no filter
        const std::span<const std::uint8_t> line = rows.bytes.subspan(row * rows.stride, rowBytes);
        raw.insert(raw.end(), line.begin(), line.end());
    }
    // `packedSize` goes in as the room available and comes back as the length written, hence the
    // resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw PixelPngError("PixelPng: deflate failed");
    packed.resize(packedSize);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace roam::PixelPng
