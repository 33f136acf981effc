/*
 * Reads the weekly letter's wording from its content file and refuses it unless each required text
 * is complete in both languages. load decodes through fromJson, then runs isComplete over
 * openings, closings, line templates and remarks, with the two slot tables saying which names a
 * template must hold. The checks share one flag, so the first failure decides the outcome and a
 * single error is thrown at the end.
 */
#include "RoamCore/Records/Pets/WeeklyMailContent.hpp"

#include <algorithm>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

const std::map<std::string, std::set<std::string>>& WeeklyMailContent::slots() {
    // load walks this table, so a kind added here becomes compulsory in the content file.
    static const std::map<std::string, std::set<std::string>> table{
        {"summary", {"start", "end", "distance"}},
        {"tools", {"tools"}},
        {"noTools", {}},
        {"trendUp", {"percent"}},
        {"trendDown", {"percent"}},
        {"trendSame", {}},
        {"trendFromZero", {}},
        {"fulfilled", {"event"}},
        {"rare", {"event"}},
        {"country", {"event"}},
        {"longest", {"date", "distance"}},
        {"quiet", {}},
    };
    return table;
}

const std::map<std::string, std::set<std::string>>& WeeklyMailContent::optionalSlots() {
    static const std::map<std::string, std::set<std::string>> table{
        {"trendFarMore", {}},
        {"trendFarLess", {}},
        {"trendToZero", {}},
    };
    return table;
}

// The pointer leads into `lines`, so it is good only while this content lives and the entry stays
// in place.
const LocalizedText* WeeklyMailContent::line(const std::string& kind) const {
    const auto found = lines.find(kind);
    return found == lines.end() ? nullptr : &found->second;
}

bool WeeklyMailContent::isComplete(const LocalizedText& text, const std::set<std::string>& slots) {
    for (const std::string_view code : {"zh-Hans", "en"}) {
        const auto found = text.find(std::string(code));
        if (found == text.end() || text::trimmed(found->second).empty())
            return false;
        // Equality works both ways: a missing name and an extra one both fail. As these are sets,
        // a slot used twice counts once.
        if (StorySlots::inspect(found->second).names != slots)
            return false;
        // With the recognised slots removed, a brace that remains belongs to none of them, as the
        // last one in "{percent} {".
        const std::string bare = StorySlots::pattern().replacingAll(found->second, "");
        if (bare.find_first_of("{}") != std::string::npos)
            return false;
    }
    return true;
}

WeeklyMailContent WeeklyMailContent::load(const std::filesystem::path& directory) {
    WeeklyMailContent content = readContentJson<WeeklyMailContent>(directory / file);
    const auto plain = [](const LocalizedText& text) { return isComplete(text, {}); };
    // The emptiness tests are needed because all_of is true for an empty list.
    bool valid = content.version >= 1 && !content.openings.empty() && !content.closings.empty() &&
                 std::all_of(content.openings.begin(), content.openings.end(), plain) &&
                 std::all_of(content.closings.begin(), content.closings.end(), plain);
    for (const auto& [kind, names] : slots()) {
        if (!valid)
            break;
        const auto found = content.lines.find(kind);
        // A missing kind is checked as an empty text, which fails at the first language, so
        // absence needs no branch of its own.
        valid = isComplete(found == content.lines.end() ? LocalizedText{} : found->second, names);
    }
    // Testing `valid` here keeps a good optional template from overwriting an earlier failure.
    for (const auto& [kind, names] : optionalSlots())
        if (const LocalizedText* text = content.line(kind); valid && text)
            valid = isComplete(*text, names);
    // Remarks take no slots. Their kinds are not compared with the tables, and an empty list
    // passes.
    for (const auto& [kind, remarks] : content.trendRemarks)
        valid = valid && std::all_of(remarks.begin(), remarks.end(), plain);
    if (!valid)
        throw ContentValidationError(std::string(file), "weeklyMail",
                                     "Complete bilingual copy with matching supported slots is required");
    return content;
}

WeeklyMailContent WeeklyMailContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    WeeklyMailContent content;
    content.version = r.required<std::int64_t>("version");
    content.openings = r.required<std::vector<LocalizedText>>("openings");
    content.closings = r.required<std::vector<LocalizedText>>("closings");
    content.lines = r.required<std::map<std::string, LocalizedText>>("lines");
    content.trendRemarks = r.defaulted<std::map<std::string, std::vector<LocalizedText>>>("trendRemarks", {});
    return content;
}

void to_json(Json& json, const WeeklyMailContent& content) {
    JsonObjectWriter w(json);
    w.put("version", content.version);
    w.put("openings", content.openings);
    w.put("closings", content.closings);
    w.put("lines", content.lines);
    // Left out when empty and read back as empty by default, so the content compares equal after a
    // round trip.
    if (!content.trendRemarks.empty())
        w.put("trendRemarks", content.trendRemarks);
}

}  // namespace roam
