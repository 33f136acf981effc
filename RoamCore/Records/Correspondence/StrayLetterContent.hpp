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

// "stray-letters.json": the letters the pet can find on the road, each with its writer's reply. The
// texts are shown as written; they carry no slots.
struct StrayLetterContent {
    struct Entry {
        std::string id;  // "stray." and a lower-case slug; becomes the id of every letter found from it
        LocalizedText sender;
        LocalizedText addressee;
        LocalizedText envelope;
        LocalizedText reply;

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view file = "stray-letters.json";
    static constexpr std::size_t minimumEntries = 6;

    std::int64_t version = 0;
    std::vector<Entry> letters;  // file order; the finding rule sorts its candidates itself

    // Absent without the file; otherwise the checked content, or the read, decoding or content error
    // (one finding whichever rule broke).
    static std::optional<StrayLetterContent> load(const std::filesystem::path& directory);

    static StrayLetterContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayLetterContent&) const = default;
};

}  // namespace roam
