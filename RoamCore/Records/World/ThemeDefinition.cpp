/*
 * Turns a folder of theme JSON files into a catalog of colour themes, and refuses the whole folder
 * when one rule is broken. ThemeCatalog::load decodes file by file through
 * ThemeDefinition::fromJson and then compares the finished themes with each other. The key list
 * near the top, indexed by token value, drives the schema check, the decoding of single colours
 * and the lookup between tokens and keys in both directions. A catalog filled in by other means
 * than load has passed none of these checks.
 */
#include "RoamCore/Records/World/ThemeDefinition.hpp"

#include "RoamCore/Support/NumberText.hpp"

#include <algorithm>
#include <unordered_map>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Indexed by the token's value, so this list and the enumeration must keep one order.
constexpr std::array<std::string_view, themeTokenCount> tokenKeys{
    "actionFill",
    "actionText",
    "updateFill",
    "background",
    "surface",
    "surfaceRaised",
    "border",
    "borderMuted",
    "text",
    "textMuted",
    "selectedFill",
    "selectedText",
    "controlOff",
    "paper",
    "paperText",
    "paperMuted",
    "paperRule",
    "paperBorder",
    "paperLink",
    "paperCompanionText",
    "mileageFill",
    "mileageText",
    "newMailFill",
    "newMailText",
    "onNewMail",
    "newPlaceFill",
    "newPlaceText",
    "onNewPlace",
    "companionFill",
    "companionOnFill",
    "companionText",
    "onCompanion",
    "quotaLowText",
    "quotaLowFill",
    "quotaFill",
    "mapSea",
    "mapLand",
    "mapBorder",
    "mapMarker",
    "mapPosition",
    "mapStayed",
    "roomWall",
    "roomWallLine",
    "roomFloor",
    "roomFloorLine",
    "roomWood",
    "roomWoodDark",
    "roomWindowBack",
    "roomWindowFrame",
    "roomStar",
    "roomDoor",
    "roomDoorDark",
    "roomCabinet",
    "roomShadow",
    "roomLight",
    "roomMail",
    "roomPaper",
    "sceneSky",
    "sceneFar",
    "sceneGround",
    "sceneGroundDetail",
    "sceneWater",
    "sceneStar",
    "notchBackground",
    "notchText",
    "notchTextMuted",
    "notchMileageText",
    "notchControlOff",
    "seriesOther",
};
// Holds while seriesOther is the last enumerator: its value 68 plus one is 69. A new token needs
// an enumerator before it, a key at the same position in the list above and a raised count.
static_assert(static_cast<std::size_t>(ThemeToken::seriesOther) + 1 == themeTokenCount);

constexpr std::string_view idAndNamesMessage = "Themes require a unique ID and zh-Hans/en names";
constexpr std::string_view tokenSetMessage = "Theme color tokens must exactly match the schema";
constexpr std::string_view heatLevelsMessage = "Heat requires five levels";
constexpr std::size_t heatLevels = 5;

// The ids the appearance setting keeps for itself; a theme with one of them could never be chosen.
constexpr std::array<std::string_view, 3> reservedIds{"system", "dark", "light"};

// ICU patterns, so a value is accepted exactly when the content tools' own regex engine accepts it.
const text::Regex& idPattern() {
    // Compiled on first use and kept for later calls. "night-2" matches; "Night" and "2night" do
    // not, since the first character must be a lowercase letter.
    static const text::Regex pattern("^[a-z][a-z0-9-]*$");
    return pattern;
}

const text::Regex& colorPattern() {
    static const text::Regex pattern("^#[0-9a-fA-F]{6}$");
    return pattern;
}

// The exact key set a "colors" object must have: 69 token keys and 3 list keys, 72 in all. It is
// built once and compared as a set, so the order of keys in a file does not matter.
const std::set<std::string>& schemaKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> all;
        for (std::string_view key : tokenKeys)
            all.emplace(key);
        for (std::string_view key : themeColorListKeys)
            all.emplace(key);
        return all;
    }();
    return keys;
}

// The pattern admits a line break after the six digits, so only the six digits are read.
std::optional<ThemeColor> parseColor(const std::string& text) {
    // The match guarantees a "#" and six digits, so the substr below stays in range. "#1a2B3c"
    // yields 0x1A2B3C, while "#fff" yields nothing.
    if (!colorPattern().search(text))
        return std::nullopt;
    return parseHexUInt32(std::string_view(text).substr(1, 6));
}

// The value of a "colors" key: a single colour text or a list of them.
[[noreturn]] void throwNotColorValue(const Json& value, const JsonPath& path) {
    throw DecodingError(
        value.is_null() ? DecodingError::Kind::valueNotFound : DecodingError::Kind::typeMismatch, path,
        "Expected a color string or an array of color strings.");
}

// Checks types only: each value is a string or an array of strings. Whether a key may hold the one
// or the other, and whether the text is a colour, is left to the later steps. An empty array
// passes here and is refused in decodeColorList.
void checkColorValueTypes(const Json& colors, const JsonPath& path) {
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        const JsonPath keyPath = path.key(it.key());
        const Json& value = it.value();
        if (value.is_string())
            continue;
        if (!value.is_array())
            throwNotColorValue(value, keyPath);
        // Counted by hand so that the error path names the offending element, not just the key.
        std::size_t position = 0;
        for (const Json& element : value) {
            if (!element.is_string())
                throwNotColorValue(element, keyPath.index(position));
            ++position;
        }
    }
}

// Needs a key that is present and elements that are strings, because neither the find nor get_ref
// is tested here. fromJson ensures both by running the type check and the key set comparison
// first.
std::vector<ThemeColor> decodeColorList(const Json& colors, std::string_view key, const JsonPath& path) {
    const Json& value = colors.find(std::string(key)).value();
    const JsonPath keyPath = path.key(key);
    // A single colour string passes the type check, so a list key holding one is refused here, as
    // is an empty list.
    if (!value.is_array() || value.empty())
        throwCorrupted(keyPath, "Expected a nonempty color array: " + std::string(key));
    std::vector<ThemeColor> list;
    list.reserve(value.size());
    std::size_t position = 0;
    for (const Json& element : value) {
        const std::string& colorText = element.get_ref<const std::string&>();
        const std::optional<ThemeColor> color = parseColor(colorText);
        if (!color)
            throwCorrupted(keyPath.index(position), "Invalid color: " + colorText);
        list.push_back(*color);
        ++position;
    }
    return list;
}

// What themes must have in common to stand in for one another: the same names and equally long
// lists. The colours themselves are left out, so two themes of different colours have equal
// shapes.
struct ThemeSetShape {
    std::set<std::string> tokenNames;
    std::size_t series = 0;
    std::size_t heat = 0;
    std::size_t photoPalette = 0;

    explicit ThemeSetShape(const ThemeDefinition& theme)
        : tokenNames(theme.tokenNames()),
          series(theme.series.size()),
          heat(theme.heat.size()),
          photoPalette(theme.photoPalette.size()) {}
    bool operator==(const ThemeSetShape&) const = default;
};

// The pointer leads into the given vector, so it holds only until that vector changes or is
// destroyed. Null means that no theme has the id.
const ThemeDefinition* firstWithId(const std::vector<ThemeDefinition>& themes, std::string_view id) {
    const auto found = std::find_if(themes.begin(), themes.end(),
                                    [id](const ThemeDefinition& theme) { return theme.id == id; });
    return found == themes.end() ? nullptr : &*found;
}

// The app falls back to "day" and "night" and every theme must be drawable wherever another is.
bool isCompleteSet(const std::vector<ThemeDefinition>& themes) {
    if (themes.empty())
        return false;
    const ThemeDefinition* night = firstWithId(themes, "night");
    const ThemeDefinition* day = firstWithId(themes, "day");
    if (night == nullptr || night->scheme != ThemeScheme::dark)
        return false;
    if (day == nullptr || day->scheme != ThemeScheme::light)
        return false;
    // Equality carries over from theme to theme, so comparing each one with a single reference is
    // enough. The night theme serves because it is known to exist by now.
    const ThemeSetShape shape(*night);
    return std::all_of(themes.begin(), themes.end(),
                       [&shape](const ThemeDefinition& theme) { return ThemeSetShape(theme) == shape; });
}

}  // namespace

const std::array<ThemeToken, themeTokenCount>& allThemeTokens() {
    static const std::array<ThemeToken, themeTokenCount> tokens = [] {
        std::array<ThemeToken, themeTokenCount> all{};
        // The casts rely on the enumerators running from 0 to 68 without gaps, so none may be
        // given an explicit value that breaks the run.
        for (std::size_t i = 0; i < themeTokenCount; ++i)
            all[i] = static_cast<ThemeToken>(i);
        return all;
    }();
    return tokens;
}

// A value outside the enumeration, such as 69, gives an empty view instead of reading past the
// list.
std::string_view rawValue(ThemeToken token) {
    const auto index = static_cast<std::size_t>(token);
    return index < tokenKeys.size() ? tokenKeys[index] : std::string_view{};
}

std::optional<ThemeToken> themeTokenFromRaw(std::string_view raw) {
    // The map keys are views into tokenKeys, which lives as long as the program, so they never
    // dangle. The lookup is exact: "actionfill" finds nothing.
    static const std::unordered_map<std::string_view, ThemeToken> byKey = [] {
        std::unordered_map<std::string_view, ThemeToken> map;
        for (std::size_t i = 0; i < themeTokenCount; ++i)
            map.emplace(tokenKeys[i], static_cast<ThemeToken>(i));
        return map;
    }();
    const auto found = byKey.find(raw);
    if (found == byKey.end())
        return std::nullopt;
    return found->second;
}

// Throws std::out_of_range for a token without a colour, as in a default-constructed theme whose
// map is still empty.
ThemeColor ThemeDefinition::color(ThemeToken token) const {
    return colors.at(token);
}

std::set<std::string> ThemeDefinition::tokenNames() const {
    std::set<std::string> names;
    for (const auto& [token, color] : colors)
        names.emplace(rawValue(token));
    // The list names are added even when the lists are empty, so this set alone cannot tell such
    // themes apart; ThemeSetShape compares the lengths as well.
    for (std::string_view key : themeColorListKeys)
        names.emplace(key);
    return names;
}

// Works from the outside in: id and names, types of the colour values, the key set, then the
// colours. Later steps lean on earlier ones, so the order must stay. The first broken rule throws,
// and no half-filled theme is returned.
ThemeDefinition ThemeDefinition::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader reader(json, path);
    ThemeDefinition theme;
    theme.id = reader.required<std::string>("id");
    theme.names = reader.required<LocalizedText>("names");
    theme.scheme = reader.required<ThemeScheme>("scheme");

    const bool reserved = std::find(reservedIds.begin(), reservedIds.end(), theme.id) != reservedIds.end();
    // Three different failures share one message: a malformed id such as "Night", a reserved one
    // such as "dark", and incomplete names.
    if (!idPattern().search(theme.id) || reserved || !isComplete(theme.names))
        throwCorrupted(path, std::string(idAndNamesMessage));

    const Json colors = reader.required<Json>("colors");
    const JsonPath colorsPath = path.key("colors");
    json_detail::requireObject(colors, colorsPath, "Dictionary");
    // Runs before the key comparison, so a number under an unknown key is reported as a wrong type
    // at that key, not as a wrong token set.
    checkColorValueTypes(colors, colorsPath);

    std::set<std::string> keys;
    for (auto it = colors.begin(); it != colors.end(); ++it)
        keys.insert(it.key());
    // Set equality refuses a missing key and an extra one alike. After this, each find by a schema
    // key below is sure to hit an entry.
    if (keys != schemaKeys())
        throwCorrupted(colorsPath, std::string(tokenSetMessage));

    // Walking the tokens instead of the file makes the first reported colour error independent of
    // the order of keys in the file.
    for (ThemeToken token : allThemeTokens()) {
        const std::string key(rawValue(token));
        const Json& value = colors.find(key).value();
        const JsonPath tokenPath = colorsPath.key(key);
        // An array of strings has passed the type check, so a token that holds a list is caught
        // here, before get_ref asks for a string.
        if (!value.is_string())
            throwCorrupted(tokenPath, "Expected a single color: " + key);
        const std::string& colorText = value.get_ref<const std::string&>();
        const std::optional<ThemeColor> color = parseColor(colorText);
        if (!color)
            throwCorrupted(tokenPath, "Invalid color: " + colorText);
        theme.colors.emplace(token, *color);
    }

    theme.series = decodeColorList(colors, "series", colorsPath);
    theme.heat = decodeColorList(colors, "heat", colorsPath);
    theme.photoPalette = decodeColorList(colors, "photoPalette", colorsPath);
    // Only heat has a fixed length. The other two lists may have any length from one up, as long
    // as the themes of a catalog agree.
    if (theme.heat.size() != heatLevels)
        throwCorrupted(colorsPath.key("heat"), std::string(heatLevelsMessage));
    return theme;
}

ThemeCatalog ThemeCatalog::load(const std::filesystem::path& directory) {
    ThemeCatalog catalog;
    for (const std::filesystem::path& file : contentJsonFiles(directory)) {
        const std::string bytes = readContentFile(file);
        const Json json = parseJson(bytes);
        ThemeDefinition theme = decodeJson<ThemeDefinition>(json, JsonPath{});
        // The stem of "night.json" is "night", so the id inside must be "night" too.
        if (file.stem().string() != theme.id)
            throw ContentValidationError(file.filename().string(), "themeID", "Filename must equal theme ID");
        catalog.all.push_back(std::move(theme));
    }
    // Has to wait until the last file is decoded, because the rule compares themes with each
    // other. A folder without theme files also ends here, since an empty set is not complete.
    if (!isCompleteSet(catalog.all))
        throw ContentValidationError("themes", "themes",
                                     "Night/day themes and matching tokens and array lengths are required");
    return catalog;
}

// Returns a copy, which stays valid after the catalog is gone, unlike the reference that standard
// returns.
std::optional<ThemeDefinition> ThemeCatalog::find(std::string_view id) const {
    if (const ThemeDefinition* theme = firstWithId(all, id))
        return *theme;
    return std::nullopt;
}

// Goes by id alone and does not look at the theme's own scheme; load has already checked that
// "night" is dark and "day" is light. The reference is valid while the catalog's list is
// unchanged.
const ThemeDefinition& ThemeCatalog::standard(ThemeScheme scheme) const {
    const ThemeDefinition* theme = firstWithId(all, scheme == ThemeScheme::light ? "day" : "night");
    if (theme == nullptr)
        throw ThemeCatalogError("the theme catalog has no standard theme for this scheme");
    return *theme;
}

}  // namespace roam
