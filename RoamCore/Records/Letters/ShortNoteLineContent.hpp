#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// "short-note-lines.json": the plain second sentences that follow a road short note's first one, so
// that "I met a cat." is never the whole letter. One list per note kind.
struct ShortNoteLineContent {
    struct Line {
        LocalizedText texts;                    // one sentence in each language, no slots
        std::optional<TransitTerrain> terrain;  // told only on that terrain; absent: on any

        static Line fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Line&) const = default;
    };

    std::int64_t version = 1;
    std::vector<Line> cat;
    std::vector<Line> snack;
    std::vector<Line> observation;

    static constexpr std::string_view file = "short-note-lines.json";

    // Absent when the file is missing. Read and decoding errors pass unchanged; content that breaks
    // a rule throws ContentValidationError with the one "shortNoteLines" issue.
    static std::optional<ShortNoteLineContent> load(const std::filesystem::path& directory);
    // Version 1; every text one sentence of one paragraph without slots; a list that has lines has
    // at least one for every terrain.
    bool isValid() const;

    static ShortNoteLineContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ShortNoteLineContent&) const = default;
};

}  // namespace roam
