/*
 * Splits sprite rows into pixels, tests whether a sprite shows anything, and converts sprites from
 * and to JSON. Reading and writing share the keys "size" and "rows", so a key must change in both
 * functions.
 */
#include "RoamCore/Support/PixelSprite.hpp"

#include <algorithm>

#include "RoamCore/Support/Text.hpp"

namespace roam {

std::vector<std::string> PixelSprite::characters(std::string_view row) {
    // Sprites are drawn in ASCII almost always; only other rows (and CR LF, one character) need the
    // grapheme rules.
    const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; };
    // A byte of 0x80 or more belongs to a multi-byte UTF-8 character, so one byte per pixel would
    // split it. An empty row passes and gives no pixels.
    if (std::all_of(row.begin(), row.end(), plain)) {
        std::vector<std::string> pixels;
        pixels.reserve(row.size());
        for (char c : row)
            pixels.emplace_back(1, c);
        return pixels;
    }
    return text::graphemes(row);
}

// A sprite with no rows, or only empty ones, gives false.
bool PixelSprite::hasVisiblePixel() const {
    for (const std::string& row : rows)
        for (const std::string& pixel : characters(row))
            if (pixel != ".")
                return true;
    return false;
}

PixelSprite PixelSprite::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return PixelSprite{r.required<std::vector<std::int64_t>>("size"),
                       r.required<std::vector<std::string>>("rows")};
}

void to_json(Json& json, const PixelSprite& sprite) {
    JsonObjectWriter w(json);
    w.put("size", sprite.size);
    w.put("rows", sprite.rows);
}

}  // namespace roam
