#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "memory-letters.json": the texts of the hundred-days and anniversary letters, the recollections
// that close them and the notes about the same day a year ago.
struct MemoryLetterContent {
    static constexpr std::string_view file = "memory-letters.json";

    struct Recollections {
        LocalizedText firstLetter;    // slot {city}: the first letter's city
        LocalizedText favoriteCity;   // slot {city}: the most visited city
        LocalizedText repairedRoute;  // slot {route}: a repaired mail route's title

        static Recollections fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Recollections&) const = default;
    };

    std::int64_t version = 1;  // copied into each memory letter's story version
    std::vector<LocalizedText> hundredDays;
    std::vector<LocalizedText> anniversary;
    Recollections recollections;
    std::vector<LocalizedText> lastYearToday;

    // Reads the file in `directory`; when it does not exist there, in the fallback directory (a
    // fallback equal to `directory` counts as none). Read and decoding errors pass unchanged; a broken
    // rule throws ContentValidationError with the one "memoryLetters" issue. Never partial.
    static MemoryLetterContent load(
        const std::filesystem::path& directory,
        const std::optional<std::filesystem::path>& fallbackDirectory = std::nullopt);

    static MemoryLetterContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const MemoryLetterContent&) const = default;
};

}  // namespace roam
