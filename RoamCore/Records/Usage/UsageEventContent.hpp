#pragma once

// The words of the usage events: the pools of bilingual lines in "usage-events.json" and the seeded
// choice of one line for a note.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A note asked of a kind whose pool holds no lines.
class UsageEventContentError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

struct UsageEventContent {
    struct Line {
        std::string id;
        LocalizedText texts;  // language code → text

        bool operator==(const Line&) const = default;
        static Line fromJson(const Json& json, const JsonPath& path);
    };

    std::int64_t version = 0;  // copied into every note as its contentVersion
    std::vector<Line> tea;
    std::vector<Line> nightcap;
    std::vector<Line> firstRoam;  // each text names the tool through the slot "{tool}"

    static constexpr std::string_view fileName = "usage-events.json";
    static constexpr std::string_view issueRule = "usageEvents";
    static constexpr std::string_view issueMessage =
        "Each event needs at least four unique, complete bilingual lines with supported slots";

    static constexpr std::string_view teaKind = "tea";
    static constexpr std::string_view nightcapKind = "nightcap";
    static constexpr std::string_view firstRoamKind = "firstRoam";
    static constexpr std::string_view toolSlot = "{tool}";

    // Reads and checks "usage-events.json" in the content directory. A read, parse or decoding error
    // passes unchanged; content that breaks a rule throws ContentValidationError with one finding.
    static UsageEventContent load(const std::filesystem::path& directory);

    // The number (1 to 8) of the first broken content rule, absent when all hold. The loader reports
    // every broken rule with the same finding; this tells tests and authoring tools which one.
    static std::optional<int> firstBrokenRule(const UsageEventContent& content);

    // One line of the kind's pool ("tea", "nightcap", any other kind: "firstRoam"), chosen from the
    // journey's seed, the day key and the normalised tool ID, with "{tool}" filled by the tool's display
    // name (the empty text without a tool). Throws UsageEventContentError when the pool is empty; loaded
    // content never is.
    UsageEventNote note(std::string_view kind, std::uint32_t seed, CalendarDay date,
                        std::optional<std::string_view> tool) const;

    // The 64-bit draw behind `note`; the chosen line is this modulo the pool size, in id order.
    static std::uint64_t draw(std::string_view kind, std::uint32_t seed, CalendarDay date,
                              std::optional<std::string_view> tool);

    bool operator==(const UsageEventContent&) const = default;
    static UsageEventContent fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const UsageEventContent::Line& line);
void to_json(Json& json, const UsageEventContent& content);

}  // namespace roam
