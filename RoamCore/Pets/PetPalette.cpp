/*
 * Loads the colors that belong to sprite characters and answers lookups in them. read hands the
 * file's text to the JSON decoder, and fromJson then checks each key and sends its value through
 * parseColor. A malformed key or color rejects the whole palette, whereas a null value is
 * accepted.
 */
#include "RoamCore/Pets/PetPalette.hpp"

#include "RoamCore/Content/ContentFile.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

std::optional<std::uint32_t> PetPalette::color(std::string_view character) const {
    if (auto it = colors.find(std::string(character)); it != colors.end())
        return it->second;
    return std::nullopt;
}

std::set<std::string> PetPalette::spriteSymbols() const {
    // "." belongs to the symbols even when the palette gives it no color.
    std::set<std::string> symbols{"."};
    for (const auto& [character, value] : colors)
        symbols.insert(character);
    return symbols;
}

std::optional<std::uint32_t> PetPalette::parseColor(std::string_view text) {
    // The length is exact, so short forms such as "#FFF" are refused, as is an alpha part.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text.substr(1)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        // Each digit moves the value up four bits: "#010203" ends as 0x010203, or 66051. Six
        // digits fill 24 bits, so it cannot overflow.
        value = value * 16 + digit;
    }
    return value;
}

PetPalette PetPalette::fromJson(const Json& json, const JsonPath& path) {
    const auto entries = decodeJson<std::map<std::string, std::optional<std::string>>>(json, path);
    PetPalette palette;
    for (const auto& [key, value] : entries) {
        // Graphemes are counted and not bytes, so a character that takes several bytes is still
        // one key.
        if (text::graphemeCount(key) != 1)
            throwCorrupted(path.key(key), "Palette keys must contain one character");
        // A null entry is dropped after its key was checked, so color finds nothing for that
        // character.
        if (!value)
            continue;
        const std::optional<std::uint32_t> color = parseColor(*value);
        if (!color)
            throwCorrupted(path.key(key), "Palette colors must be #RRGGBB values");
        palette.colors.emplace(key, *color);
    }
    return palette;
}

PetPalette PetPalette::read(const std::filesystem::path& directory) {
    return decodeJsonText<PetPalette>(readContentFile(directory / file));
}

}  // namespace roam
