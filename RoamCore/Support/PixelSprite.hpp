#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A picture as rows of palette characters (one user-perceived character per pixel, "." clear).
struct PixelSprite {
    std::vector<std::int64_t> size;  // width, then height
    std::vector<std::string> rows;   // top row first

    // The pixels of one row: its user-perceived characters, left to right.
    static std::vector<std::string> characters(std::string_view row);
    // True when some row holds a character other than ".".
    bool hasVisiblePixel() const;

    static PixelSprite fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PixelSprite&) const = default;
};

void to_json(Json& json, const PixelSprite& sprite);

}  // namespace roam
