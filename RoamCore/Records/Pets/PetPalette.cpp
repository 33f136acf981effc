#include "RoamCore/Records/Pets/PetPalette.hpp"

#include "RoamCore/Support/NumberText.hpp"

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

std::optional<std::uint32_t> PetPalette::color(std::string_view character) const {
    if (auto it = colors.find(std::string(character)); it != colors.end())
        return it->second;
    return std::nullopt;
}

std::set<std::string> PetPalette::spriteSymbols() const {
    std::set<std::string> symbols{"."};
    for (const auto& [character, value] : colors)
        symbols.insert(character);
    return symbols;
}

namespace {

// "#" and then the colour as hexadecimal digits: "#RRGGBB" is 0xRRGGBB, and a shorter number reads
// as the same number ("#FFF" is 0x000FFF). No digits, another first character or a number beyond
// 32 bits cannot be drawn.
std::optional<std::uint32_t> hexColor(std::string_view text) {
    if (text.size() < 2 || text.size() > 9 || text[0] != '#')
        return std::nullopt;
    return parseHexUInt32(text.substr(1));
}

}  // namespace

std::optional<std::uint32_t> PetPalette::parseColor(std::string_view text) {
    if (text.size() != 7)
        return std::nullopt;
    return hexColor(text);
}

PetPalette PetPalette::fromJson(const Json& json, const JsonPath& path) {
    const auto entries = decodeJson<std::map<std::string, std::optional<std::string>>>(json, path);
    PetPalette palette;
    std::set<std::string> characters;
    for (const auto& [key, value] : entries) {
        // A longer key stands for its first character; two keys that begin alike would leave the
        // colour to the order of the file's keys, so they refuse the file.
        const std::string character = text::graphemePrefix(key, 1);
        if (character.empty())
            throwCorrupted(path.key(key), "Palette keys must contain one character");
        if (!characters.insert(character).second)
            throwCorrupted(path.key(key), "Palette keys must begin with distinct characters");
        if (!value)
            continue;
        const std::optional<std::uint32_t> color = hexColor(*value);
        if (!color)
            throwCorrupted(path.key(key), "Palette colors must be #RRGGBB values");
        palette.colors.emplace(character, *color);
    }
    return palette;
}

PetPalette PetPalette::read(const std::filesystem::path& directory) {
    return decodeJsonText<PetPalette>(readContentFile(directory / file));
}

}  // namespace roam
