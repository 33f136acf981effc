#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// "sprites/palette.json": the colour of each sprite character. A character the palette does not
// hold, "." by convention among them, draws as transparent.
struct PetPalette {
    static constexpr std::string_view file = "sprites/palette.json";

    std::map<std::string, std::uint32_t> colors;  // one user-perceived character → 0xRRGGBB

    std::optional<std::uint32_t> color(std::string_view character) const;
    // The characters a sprite may use: "." and every character of the palette.
    std::set<std::string> spriteSymbols() const;

    // "#RRGGBB" (either case of hex digit) as 0xRRGGBB; absent for anything else.
    static std::optional<std::uint32_t> parseColor(std::string_view text);

    // Null entries are left out; a key stands for its first character and its colour is the
    // hexadecimal number after the "#". An empty key, two keys that begin with the same character,
    // or a colour that is not "#" and one to eight hexadecimal digits refuses the whole file with
    // dataCorrupted on that key, so a sprite is never drawn from a guessed colour.
    static PetPalette fromJson(const Json& json, const JsonPath& path);
    // The file read whole and decoded; read and decoding errors pass unchanged (a missing file too).
    static PetPalette read(const std::filesystem::path& directory);

    bool operator==(const PetPalette&) const = default;
};

}  // namespace roam
