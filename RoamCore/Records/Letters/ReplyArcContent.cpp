/*
 * Decodes reply arcs from an optional JSON file and refuses the whole file when one arc breaks a
 * rule. The loader passes a missing file on as no content, checks the version, and only then runs
 * isValid, which walks the arcs and checks ids, habit and texts. The decoders only need the fields
 * to be present; the rules on their values are applied afterwards.
 */
#include "RoamCore/Records/Letters/ReplyArcContent.hpp"

#include <set>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

// One paragraph in exactly the two content languages whose slots are exactly `slots`: a hook or
// finale that forgets its {city} would read as if it happened nowhere.
bool isArcText(const LocalizedText& texts, const std::set<std::string>& slots) {
    if (!TransitMailContent::isParagraph(texts, slots))
        return false;
    // The comparison is exact both ways and runs per language: with {city} expected, a text
    // without it fails, and so does one that adds {pet}. With an empty set, one slot is enough to
    // fail.
    for (const auto& [language, text] : texts)
        if (StorySlots::inspect(text).names != slots)
            return false;
    return true;
}

bool isValidArc(const ReplyArcContent::Entry& arc) {
    // The habit is kept as plain text, so this test is what limits it to the two known words;
    // another habit has to be added here before a file may use it.
    if (arc.habit != "talkative" && arc.habit != "observant")
        return false;
    return isArcText(arc.hook, {"city"}) && isArcText(arc.finale, {"city"}) && isArcText(arc.highlight, {});
}

}  // namespace

ReplyArcContent::Entry ReplyArcContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.id = r.required<std::string>("id");
    entry.habit = r.required<std::string>("habit");
    entry.hook = r.required<LocalizedText>("hook");
    entry.finale = r.required<LocalizedText>("finale");
    entry.highlight = r.required<LocalizedText>("highlight");
    return entry;
}

ReplyArcContent ReplyArcContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    ReplyArcContent content;
    content.version = r.required<std::int64_t>("version");
    content.arcs = r.required<std::vector<Entry>>("arcs");
    return content;
}

bool ReplyArcContent::isValid() const {
    if (arcs.size() < minimumArcs)
        return false;
    std::set<std::string> ids;
    // insert reports false for an id already in the set, so the second arc with the same id
    // rejects the file.
    for (const Entry& arc : arcs)
        if (!ids.insert(arc.id).second || !isValidArc(arc))
            return false;
    return true;
}

std::optional<ReplyArcContent> ReplyArcContent::load(const std::filesystem::path& directory) {
    std::optional<ReplyArcContent> content = TransitMailContent::read<ReplyArcContent>(file, directory);
    if (!content)
        return std::nullopt;
    // isValid does not look at the version, so it is tested here, before the rules of version 1
    // are applied.
    if (content->version != 1)
        throw ContentValidationError(std::string(file), "replyArcs", "Unsupported reply arcs version");
    if (!content->isValid())
        throw ContentValidationError(std::string(file), "replyArcs",
                                     "Reply arcs need at least " + std::to_string(minimumArcs) +
                                         " entries with unique IDs, a known habit, one-paragraph hook and "
                                         "finale using only {city}, and a slot-free highlight in both "
                                         "languages");
    return content;
}

}  // namespace roam
