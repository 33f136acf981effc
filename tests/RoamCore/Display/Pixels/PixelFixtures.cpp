/*
 * Gives the pixel tests their shared content and their golden-image comparison. Catalogs are
 * loaded on first use and kept for the life of the process, while the vehicle and PNG files are
 * read again on each call. A golden check runs from the file's bytes through decodeFixturePng to
 * difference, whose count and bounding box end up in the failure message. A file that cannot be
 * read or decoded becomes an empty buffer, so it is reported as a size mismatch with the drawn
 * picture.
 */
#include "PixelFixtures.hpp"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "RoamCore/Display/Pixels/PixelPng.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {

namespace fs = std::filesystem;

namespace {

const fs::path& content() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

const ThemeCatalog& themes() {
    static const ThemeCatalog catalog = ThemeCatalog::load(content() / "themes");
    return catalog;
}

// PNG stores integers with the most significant byte first: 00 00 01 00 reads as 256. There is no
// bounds check, so the caller must know that at + 3 lies inside the vector.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// A file that cannot be opened yields an empty vector, which decodeFixturePng then rejects by its
// length.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const PetCatalog& bundledPets() {
    static const PetCatalog catalog = PetCatalog::load(content());
    return catalog;
}

const ThemeDefinition& dayTheme() {
    return themes().standard(ThemeScheme::light);
}
const ThemeDefinition& nightTheme() {
    return themes().standard(ThemeScheme::dark);
}

PixelSprite bundledVehicle(std::string_view id) {
    // The string view below borrows these bytes, so they need a named local that outlives the
    // parse.
    const std::vector<std::uint8_t> bytes = readBytes(content() / "sprites/vehicles.json");
    const Json json = parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return PixelSprite::fromJson(json.at(std::string(id)), JsonPath{});
}

PixelBuffer decodeFixturePng(const std::vector<std::uint8_t>& bytes) {
    // 33 bytes are the signature (8) and one whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4.
    if (bytes.size() < 8 + 25)
        return {};
    std::size_t at = 8;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> packed;
    // A chunk takes 12 bytes besides its data. IEND has no data, so it fits exactly when at + 12
    // equals the size, which is why the comparison includes equality.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = read32(bytes, at);
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // A length that runs past the end is refused before the IDAT branch forms iterators from
        // it.
        if (at + 12 + length > bytes.size())
            return {};
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            width = read32(bytes, data);
            height = read32(bytes, data + 4);
            // Only depth 8 with colour type 6 (RGBA) matches the four bytes per pixel assumed
            // below. The limit of 4096 a side keeps the raw rows to about 67 million bytes.
            if (bytes[data + 8] != 8 || bytes[data + 9] != 6 || width == 0 || height == 0 || width > 4096 ||
                height > 4096)
                return {};
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the pieces are joined
            // before inflating.
            packed.insert(packed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                          bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
        }
        at += 12 + length;
    }
    // Each row is a filter byte and four bytes per pixel: a picture of 3 by 2 needs 2 * (1 + 12) =
    // 26 bytes.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(height) *
                                  (1 + 4 * static_cast<std::size_t>(width)));
    // Goes in as the room available and comes back as the bytes written, so a stream that inflates
    // to too few rows is caught by the second comparison.
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        size != raw.size())
        return {};
    PixelBuffer buffer = PixelBuffer::transparent(width, height);
    for (std::size_t row = 0; row < height; ++row) {
        const std::size_t line = row * (1 + 4 * static_cast<std::size_t>(width));
        // Filter type 0 stores the bytes as they are. Other types would need the neighbouring
        // pixels to restore them.
        if (raw[line] != 0)
            return {};
        for (std::size_t col = 0; col < width; ++col) {
            const std::uint8_t* p = &raw[line + 1 + 4 * col];
            // A buffer pixel is either a 24-bit colour or unset. Alpha 0 leaves it unset, and
            // alpha between 1 and 254 has no counterpart, so the whole picture is refused.
            if (p[3] == 255)
                buffer.pixels[row * width + col] =
                    (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            else if (p[3] != 0)
                return {};
        }
    }
    return buffer;
}

::testing::AssertionResult matchesGolden(const PixelBuffer& buffer, const std::string& name) {
    const fs::path file = fs::path(TALLYROAM_SOURCE_DIR) / "tests/RoamCore/Display/Pixels/golden" / (name + ".png");
    const char* update = std::getenv("ROAM_UPDATE_GOLDENS");
    // Only the exact value "1" switches to writing. In that mode nothing is compared and the check
    // succeeds.
    if (update != nullptr && std::string_view(update) == "1") {
        const std::vector<std::uint8_t> png = PixelPng::encode(buffer);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return ::testing::AssertionSuccess() << "wrote " << file;
    }
    if (!fs::exists(file))
        return ::testing::AssertionFailure() << "no fixture " << file << " (ROAM_UPDATE_GOLDENS=1 writes it)";
    const PixelBuffer expected = decodeFixturePng(readBytes(file));
    // Sizes are compared first because difference gives no usable box for buffers of unequal size.
    if (expected.width != buffer.width || expected.height != buffer.height)
        return ::testing::AssertionFailure() << name << ": " << buffer.width << "x" << buffer.height
                                             << ", fixture " << expected.width << "x" << expected.height;
    const Difference d = difference(expected, buffer);
    if (d.count == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << d.count << " pixels differ within x " << d.minX
                                         << "…" << d.maxX << ", y " << d.minY << "…" << d.maxY;
}

PixelBuffer crop(const PixelBuffer& buffer, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t height) {
    // The result keeps the requested size, and places outside the source stay unset. Cropping 3 by
    // 1 at (-1, 0) gives one unset pixel, then source columns 0 and 1.
    PixelBuffer out = PixelBuffer::transparent(width, height);
    for (std::int64_t row = 0; row < height; ++row) {
        for (std::int64_t col = 0; col < width; ++col) {
            const std::int64_t sx = x + col, sy = y + row;
            if (sx >= 0 && sy >= 0 && sx < buffer.width && sy < buffer.height)
                out.pixels[static_cast<std::size_t>(row * width + col)] =
                    buffer.pixels[static_cast<std::size_t>(sy * buffer.width + sx)];
        }
    }
    return out;
}

Difference difference(const PixelBuffer& a, const PixelBuffer& b) {
    // The box starts inside out, with minima at the sides and maxima at -1, so the first differing
    // pixel sets all four edges.
    Difference d{std::max(a.width, b.width), std::max(a.height, b.height), -1, -1, 0};
    if (a.width != b.width || a.height != b.height) {
        // A count of -1 marks unequal sizes, so callers can tell this from equal (0) and from
        // differing pixels (above 0).
        d.count = -1;
        return d;
    }
    for (std::int64_t y = 0; y < a.height; ++y) {
        for (std::int64_t x = 0; x < a.width; ++x) {
            const auto i = static_cast<std::size_t>(y * a.width + x);
            // Pixels are optionals, so an unset pixel differs from a black one.
            if (a.pixels[i] == b.pixels[i])
                continue;
            ++d.count;
            d.minX = std::min(d.minX, x);
            d.minY = std::min(d.minY, y);
            d.maxX = std::max(d.maxX, x);
            d.maxY = std::max(d.maxY, y);
        }
    }
    // Replaces the inside-out box, so that equal buffers give the same empty result whatever their
    // size.
    if (d.count == 0)
        d = Difference{};
    return d;
}

}  // namespace roam::test
