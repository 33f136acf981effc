#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// "weekly-mail.json": the words of the weekly letter. One opening and one closing are drawn per
// letter; each line kind has one template whose {slots} take the week's figures.
//
//     const WeeklyMailContent content = WeeklyMailContent::load(directory);
//     content.lines.at("summary");  // holds exactly {start}, {end} and {distance}
struct WeeklyMailContent {
    static constexpr std::string_view file = "weekly-mail.json";

    std::int64_t version = 1;  // copied into each weekly letter's story version
    std::vector<LocalizedText> openings;
    std::vector<LocalizedText> closings;
    std::map<std::string, LocalizedText> lines;  // line kind -> template; unknown kinds are never read
    // Trend line kind -> sentences without slots, one of which follows that line; "trendRemarks",
    // optional. A week's comparison then reads differently from one Sunday to the next.
    std::map<std::string, std::vector<LocalizedText>> trendRemarks;

    // Every line kind the letter uses, with the exact slot names its template must hold.
    static const std::map<std::string, std::set<std::string>>& slots();
    // Line kinds a file may leave out (the letter then words the week as it did before them), checked
    // like the others when present: a week far beyond the one before, far short of it, or at a standstill.
    static const std::map<std::string, std::set<std::string>>& optionalSlots();
    // The template of a line kind, or none when the file leaves an optional one out.
    const LocalizedText* line(const std::string& kind) const;

    // Reads and checks the file. Read and decoding errors pass unchanged; content that fails any
    // check throws ContentValidationError with the one "weeklyMail" issue, whichever check it was.
    static WeeklyMailContent load(const std::filesystem::path& directory);
    // Both languages present and not blank, holding exactly `slots` and no stray brace.
    static bool isComplete(const LocalizedText& text, const std::set<std::string>& slots);

    static WeeklyMailContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const WeeklyMailContent&) const = default;
};

void to_json(Json& json, const WeeklyMailContent& content);

}  // namespace roam
