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

// "mishaps.json": the small misfortunes of the road a daily letter can tell, one paragraph each.
struct MishapContent {
    struct Entry {
        std::string id;
        LocalizedText texts;  // one slot-free paragraph per language

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view file = "mishaps.json";
    // Fewer would repeat too soon: a journey can meet one every two weeks.
    static constexpr std::size_t minimumEntries = 8;

    std::int64_t version = 1;
    std::vector<Entry> mishaps;  // file order

    // Absent when the file is missing. Read and decoding errors pass unchanged; a version other than
    // 1 or content that breaks a rule throws ContentValidationError with one "mishaps" issue.
    static std::optional<MishapContent> load(const std::filesystem::path& directory);
    // At least eight entries, unique non-empty ids, and for "zh-Hans" and "en" a text that is not
    // blank, holds no brace and no line break.
    bool isValid() const;

    static MishapContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const MishapContent&) const = default;
};

}  // namespace roam
