/*
 * Reads, checks and writes one encounter spot with its optional picture reference, and picks a
 * caption for a meeting. Both fromJson forms end in the same reader, which fills a whole snapshot
 * first and then runs isValid over it, so borrowed fallback rows meet the same rules as rows from
 * the file. The picture is checked by its own reader and is no part of the snapshot's isValid.
 * drawLine uses no stored state beyond the spot's id and captions.
 */
#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"

#include <array>
#include <string_view>

#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::size_t maxIdCharacters = 80;
constexpr std::size_t maxLines = 5;

// Upper-case digits are refused, so a digest has a single accepted spelling and equal pictures
// compare equal as text.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Both content languages present, not blank, and free of characters that could read as markup or slots.
bool hasCleanNames(const LocalizedText& names) {
    // Has to come before the loop, where at() would throw for a language that is not there.
    if (!isComplete(names))
        return false;
    for (Language language : allLanguages) {
        if (names.at(rawValue(language)).find_first_of("{}<>") != std::string::npos)
            return false;
    }
    return true;
}

// Palette characters are ASCII letters, each a whole character, so a row of 120 palette bytes is
// exactly a row of 120 palette characters and anything else is not.
bool isSceneRow(const std::string& row) {
    if (row.size() != static_cast<std::size_t>(EncounterSceneGrid::width))
        return false;
    for (char c : row)
        if (!EncounterSceneGrid::isPaletteCharacter(c))
            return false;
    return true;
}

}  // namespace

bool EncounterSceneImage::isValid() const {
    if (sha256.size() != 64)
        return false;
    for (char c : sha256)
        if (!isHexDigit(c))
            return false;
    // The dimensions must match exactly, while the length may be anything from 1 to 262144
    // inclusive.
    return width == pixelWidth && height == pixelHeight && bytes >= 1 && bytes <= maximumBytes;
}

EncounterSceneImage EncounterSceneImage::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    EncounterSceneImage image;
    image.sha256 = r.required<std::string>("sha256");
    image.width = r.required<std::int64_t>("width");
    image.height = r.required<std::int64_t>("height");
    image.bytes = r.required<std::int64_t>("bytes");
    if (!image.isValid())
        r.corrupted("sha256", "Invalid encounter image reference");
    return image;
}

// Takes the parts rather than a snapshot, so values can be checked before one is built. The cheap
// checks on id and captions run before the walk over all 68 rows.
bool EncounterSceneSnapshot::isValid(const std::string& id, const LocalizedText& names,
                                     const std::vector<LocalizedText>& lines,
                                     const std::vector<std::string>& rows) {
    // The id characters are ASCII, so bytes and characters count alike.
    if (id.empty() || id.size() > maxIdCharacters)
        return false;
    for (char c : id)
        if (!isIdCharacter(c))
            return false;
    if (!hasCleanNames(names))
        return false;
    if (lines.empty() || lines.size() > maxLines)
        return false;
    for (const auto& line : lines)
        if (!hasCleanNames(line))
            return false;
    if (rows.size() != static_cast<std::size_t>(EncounterSceneGrid::height))
        return false;
    for (const std::string& row : rows)
        if (!isSceneRow(row))
            return false;
    return true;
}

LocalizedText EncounterSceneSnapshot::drawLine(std::uint32_t seed, std::string_view cityID) const {
    if (lines.empty())
        return {};
    // The folding is unsigned 32-bit arithmetic that wraps on overflow by definition. From h = 1,
    // the byte 'a' (97) gives 1 * 31 + 97 = 128. The constants and the order of the folds decide
    // the result, so changing either gives existing meetings other captions.
    std::uint32_t h = seed ^ 0x6A09E667U;
    const auto fold = [&h](std::string_view bytes) {
        // The cast makes bytes above 127 count the same whether char is signed or not.
        for (const char byte : bytes)
            h = h * 31U + static_cast<std::uint8_t>(byte);
    };
    fold(cityID);
    // Keeps the two ids apart: without it, city "ab" with spot "c" would fold like city "a" with
    // spot "bc".
    fold(":");
    fold(id);
    const std::uint64_t z = SplitMix64::firstOutput(seedKey(h, 0));
    // The early return for no captions keeps this from dividing by zero. With 5 captions, z = 13
    // picks index 3; adding, removing or reordering captions can change the pick.
    return lines[static_cast<std::size_t>(z % lines.size())];
}

EncounterSceneSnapshot EncounterSceneSnapshot::fromJson(const Json& json, const JsonPath& path) {
    return fromJson(json, path, nullptr);
}

EncounterSceneSnapshot EncounterSceneSnapshot::fromJson(const Json& json, const JsonPath& path,
                                                        const std::vector<std::string>* fallbackRows) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    EncounterSceneSnapshot snapshot;
    snapshot.id = r.required<std::string>("id");
    snapshot.kind = r.required<Kind>("kind");
    snapshot.names = r.required<Texts>("names");
    snapshot.lines = r.required<std::vector<Texts>>("lines");
    // Only a missing key brings in the fallback. Rows that are present but malformed still fail,
    // and without a fallback a missing key does too.
    if (fallbackRows != nullptr && !r.has("rows"))
        snapshot.rows = *fallbackRows;
    else
        snapshot.rows = r.required<std::vector<std::string>>("rows");
    snapshot.image = r.optional<EncounterSceneImage>("image");
    // Whichever rule broke, the error is placed at "rows", even for a bad id or caption.
    if (!isValid(snapshot.id, snapshot.names, snapshot.lines, snapshot.rows))
        r.corrupted("rows", "Invalid encounter scene snapshot");
    return snapshot;
}

void to_json(Json& json, const EncounterSceneImage& image) {
    JsonObjectWriter w(json);
    w.put("sha256", image.sha256);
    w.put("width", image.width);
    w.put("height", image.height);
    w.put("bytes", image.bytes);
}

// Rows are written even when they came from the fallback, so a saved spot reads back through the
// two-argument fromJson without the city's scene.
void to_json(Json& json, const EncounterSceneSnapshot& snapshot) {
    JsonObjectWriter w(json);
    w.put("id", snapshot.id);
    w.put("kind", snapshot.kind);
    w.put("names", snapshot.names);
    w.put("lines", snapshot.lines);
    w.put("rows", snapshot.rows);
    w.putIfPresent("image", snapshot.image);
}

}  // namespace roam
