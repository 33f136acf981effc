#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "reply-arcs.json": two-letter story threads that answer the habit of the user's replies.
struct ReplyArcContent {
    struct Entry {
        std::string id;
        std::string habit;        // "talkative" or "observant": the reply habit that can open the arc
        LocalizedText hook;       // {city}
        LocalizedText finale;     // {city}
        LocalizedText highlight;  // one line, no slot

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view file = "reply-arcs.json";
    static constexpr std::size_t minimumArcs = 4;

    std::int64_t version = 1;
    std::vector<Entry> arcs;  // file order

    // Absent when the file is missing (no arc ever opens). Read and decoding errors pass unchanged; a
    // version other than 1 or a broken rule throws ContentValidationError with one "replyArcs" issue.
    static std::optional<ReplyArcContent> load(const std::filesystem::path& directory);
    // At least four arcs with unique ids and a known habit; hook, finale and highlight each hold
    // exactly "zh-Hans" and "en", one paragraph each without "<" or ">"; hook and finale use exactly
    // {city}, the highlight no slot.
    bool isValid() const;

    static ReplyArcContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ReplyArcContent&) const = default;
};

}  // namespace roam
