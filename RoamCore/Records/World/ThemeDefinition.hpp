#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// Whether a theme is a light or a dark one.
enum class ThemeScheme { dark, light };

constexpr auto enumTexts(ThemeScheme) {
    return enumTextTable<ThemeScheme>("ThemeScheme",
                                      {{ThemeScheme::dark, "dark"}, {ThemeScheme::light, "light"}});
}

// The colour roles of a theme. Each token's text is its key in a theme file.
enum class ThemeToken {
    // general
    actionFill,
    actionText,
    updateFill,
    background,
    surface,
    surfaceRaised,
    border,
    borderMuted,
    text,
    textMuted,
    selectedFill,
    selectedText,
    controlOff,
    // paper
    paper,
    paperText,
    paperMuted,
    paperRule,
    paperBorder,
    paperLink,
    paperCompanionText,
    // mileage, new mail, new place, companion and quota marks
    mileageFill,
    mileageText,
    newMailFill,
    newMailText,
    onNewMail,
    newPlaceFill,
    newPlaceText,
    onNewPlace,
    companionFill,
    companionOnFill,
    companionText,
    onCompanion,
    quotaLowText,
    quotaLowFill,
    quotaFill,
    // map
    mapSea,
    mapLand,
    mapBorder,
    mapMarker,
    mapPosition,
    mapStayed,
    // room
    roomWall,
    roomWallLine,
    roomFloor,
    roomFloorLine,
    roomWood,
    roomWoodDark,
    roomWindowBack,
    roomWindowFrame,
    roomStar,
    roomDoor,
    roomDoorDark,
    roomCabinet,
    roomShadow,
    roomLight,
    roomMail,
    roomPaper,
    // scenes
    sceneSky,
    sceneFar,
    sceneGround,
    sceneGroundDetail,
    sceneWater,
    sceneStar,
    // notch
    notchBackground,
    notchText,
    notchTextMuted,
    notchMileageText,
    notchControlOff,
    // chart
    seriesOther,
};

inline constexpr std::size_t themeTokenCount = 69;

// Every token in declaration order, the order in which a theme file's tokens are checked.
const std::array<ThemeToken, themeTokenCount>& allThemeTokens();
// The token's key in a theme file ("actionFill").
std::string_view rawValue(ThemeToken token);
// Absent for any text that is not a token key.
std::optional<ThemeToken> themeTokenFromRaw(std::string_view raw);

// The colour lists of a theme file, which sit beside the token keys inside "colors".
inline constexpr std::array<std::string_view, 3> themeColorListKeys{"series", "heat", "photoPalette"};

// A 24-bit colour 0xRRGGBB; the top byte is always zero.
using ThemeColor = std::uint32_t;

// One colour theme, decoded from "themes/<id>.json".
struct ThemeDefinition {
    std::string id;       // the file name without ".json"
    LocalizedText names;  // non-empty "zh-Hans" and "en", plus any other language
    ThemeScheme scheme = ThemeScheme::light;
    std::map<ThemeToken, ThemeColor> colors;  // one colour per token
    std::vector<ThemeColor> series;           // chart series colours, at least one
    std::vector<ThemeColor> heat;             // the five heat levels, lowest first
    std::vector<ThemeColor> photoPalette;     // at least one

    // The token's colour; every token is present in a definition that decoded.
    ThemeColor color(ThemeToken token) const;
    // The keys "colors" held: every token's key plus "series", "heat" and "photoPalette".
    std::set<std::string> tokenNames() const;

    // Fails with a dataCorrupted error whose description is the broken rule's message.
    static ThemeDefinition fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ThemeDefinition&) const = default;
};

// A catalog that lacks the standard theme of a scheme.
class ThemeCatalogError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// Every theme of one "themes" folder.
struct ThemeCatalog {
    std::vector<ThemeDefinition> all;  // ascending by file name

    // The whole folder or an error: the listing or read error, a decoding error of one file, or a
    // ContentValidationError (a file whose name is not its id; no "day"/"night" pair, or themes
    // that disagree on their tokens or list lengths).
    static ThemeCatalog load(const std::filesystem::path& directory);

    // The first theme whose id equals `id` exactly.
    std::optional<ThemeDefinition> find(std::string_view id) const;
    // "day" for light, "night" for dark; always present in a catalog that load returned
    // (ThemeCatalogError otherwise).
    const ThemeDefinition& standard(ThemeScheme scheme) const;

    bool operator==(const ThemeCatalog&) const = default;
};

}  // namespace roam
