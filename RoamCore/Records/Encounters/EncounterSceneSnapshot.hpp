#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The reference to a spot's picture on the scene server.
struct EncounterSceneImage {
    static constexpr std::int64_t pixelWidth = 240;
    static constexpr std::int64_t pixelHeight = 136;
    static constexpr std::int64_t maximumBytes = 262144;

    std::string sha256;  // 64 lower-case hexadecimal digits
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bytes = 0;  // the PNG file's length

    bool isValid() const;

    // Fails with "Invalid encounter image reference" on "sha256" when the reference is not valid.
    static EncounterSceneImage fromJson(const Json& json, const JsonPath& path);
    auto operator<=>(const EncounterSceneImage&) const = default;
};

// One spot of a city's scene pack, as an encounter photo keeps it.
struct EncounterSceneSnapshot {
    enum class Kind { landmark, popular };

    std::string id;
    Kind kind = Kind::landmark;
    LocalizedText names;
    std::vector<LocalizedText> lines;  // captions
    std::vector<std::string> rows;     // the backdrop, top row first, one palette character per pixel
    std::optional<EncounterSceneImage> image;

    static bool isValid(const std::string& id, const LocalizedText& names,
                        const std::vector<LocalizedText>& lines, const std::vector<std::string>& rows);

    // One caption for a meeting at this spot in `cityID`, the same for the same seed, city and spot.
    // A hand-built spot without captions gives the empty text.
    LocalizedText drawLine(std::uint32_t seed, std::string_view cityID) const;

    // Reads a spot with "rows" required; fails with "Invalid encounter scene snapshot" on "rows" when
    // the spot breaks a rule.
    static EncounterSceneSnapshot fromJson(const Json& json, const JsonPath& path);
    // The same inside a pack that lets a spot leave its rows out: `fallbackRows` (when given) stand in
    // for a missing "rows" key.
    static EncounterSceneSnapshot fromJson(const Json& json, const JsonPath& path,
                                           const std::vector<std::string>* fallbackRows);
    bool operator==(const EncounterSceneSnapshot&) const = default;
};

constexpr auto enumTexts(EncounterSceneSnapshot::Kind) {
    using Kind = EncounterSceneSnapshot::Kind;
    return enumTextTable<Kind>("EncounterSceneSnapshot.Kind",
                               {{Kind::landmark, "landmark"}, {Kind::popular, "popular"}});
}

void to_json(Json& json, const EncounterSceneImage& image);
void to_json(Json& json, const EncounterSceneSnapshot& snapshot);

}  // namespace roam
