#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "encounter-postcards.json": what the postcard of a meeting says, and how the pet recalls a meeting
// later. `lines` and `courierLines` are literal postcard sentences; the four recollection lists name
// the city through "{city}" (and the courier through "{courier}" in the courier lists).
//
//     const EncounterPostcardContent content = EncounterPostcardContent::load(directory);
//     const auto& line = EncounterPostcardContent::draw(content.lines, seed, "kyoto");
//
// A line's id is kept in the postcard letter and orders the draw, so renaming one changes which
// line a given meeting receives.
struct EncounterPostcardContent {
    static constexpr std::string_view file = "encounter-postcards.json";
    static constexpr std::string_view rule = "encounterPostcards";
    static constexpr std::size_t minimumPostcardLines = 4;
    static constexpr std::size_t minimumRecollectionLines = 3;
    // What a floating recollection may hold to fit the floating card.
    static constexpr std::size_t maxFloatingChineseCharacters = 30;
    static constexpr std::size_t maxFloatingEnglishWords = 18;

    struct Line {
        std::string id;  // unique across all six lists
        LocalizedText texts;

        static Line fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Line&) const = default;
    };

    std::int64_t version = 1;  // stamped on every postcard letter as its story version
    std::vector<Line> lines;
    std::optional<std::vector<Line>> courierLines;  // postcards of couriers use `lines` without them
    std::optional<std::vector<Line>> revisitLines;
    std::optional<std::vector<Line>> courierRevisitLines;
    std::optional<std::vector<Line>> memoryLines;
    std::optional<std::vector<Line>> courierMemoryLines;

    // Reads, decodes and checks the file in `directory`. Read and decoding errors pass unchanged; a
    // broken rule throws ContentValidationError with the one "encounterPostcards" issue.
    static EncounterPostcardContent load(const std::filesystem::path& directory);
    // The same rules over a decoded record: empty when it passes, else the one issue's message.
    static std::optional<std::string> ruleBroken(const EncounterPostcardContent& content);

    // One line for a meeting, the same for the same seed, key and lines whatever their order. The
    // list must not be empty (the loader guarantees at least four postcard lines).
    static const Line& draw(const std::vector<Line>& from, std::uint32_t seed, std::string_view key);
    // The lines in ascending id order (stable), the order every draw over them picks from.
    static std::vector<const Line*> sortedByID(const std::vector<Line>& lines);

    static EncounterPostcardContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const EncounterPostcardContent&) const = default;
};

void to_json(Json& json, const EncounterPostcardContent::Line& line);
void to_json(Json& json, const EncounterPostcardContent& content);

}  // namespace roam
