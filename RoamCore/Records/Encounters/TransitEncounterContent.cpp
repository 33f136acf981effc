/*
 * Loads the card lines for meetings on the road and renders one for a given passage. load is the
 * checked way in: it decodes through fromJson, which tests only shape and types, then applies the
 * content rules to both lists and sorts them. text filters the list for the passage's terrain by
 * light, picks a template by a hash of the passage's id, and fills its slots for each language.
 * The sorting has to precede any call to text, since the pick is an index into that order.
 */
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view kMessage =
    "Version 1 requires six templates with unique IDs per terrain, bilingual single-paragraph text, and "
    "only the region and traveler slots, and one template of any light per terrain";

// Runs once per list with its own id set, so a sea and a land template may share an id.
bool isSoundList(const std::vector<TransitEncounterContent::Template>& templates) {
    if (templates.size() < TransitEncounterContent::minimumTemplates)
        return false;
    const std::set<std::string> slots{"region", "traveler"};
    std::set<std::string> ids;
    for (const auto& entry : templates) {
        if (text::trimmed(entry.id).empty() || !ids.insert(entry.id).second)
            return false;
        // A count of two together with both keys means exactly these languages; a third one is
        // refused.
        if (entry.texts.size() != 2 || !entry.texts.contains("zh-Hans") || !entry.texts.contains("en"))
            return false;
        for (const auto& [language, body] : entry.texts)
            if (!StrayText::isParagraph(body, slots))
                return false;
    }
    // Six otherwise sound templates that each name a light still fail here.
    return std::any_of(templates.begin(), templates.end(), [](const auto& entry) { return !entry.light; });
}

// Ids compare as text, not as numbers, so "10" comes before "2". Renaming an id can move its
// template and so change which passages get it.
void sortById(std::vector<TransitEncounterContent::Template>& templates) {
    std::stable_sort(templates.begin(), templates.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
}

}  // namespace

TransitEncounterContent::Template TransitEncounterContent::Template::fromJson(const Json& json,
                                                                              const JsonPath& path) {
    const JsonObjectReader r(json, path);
    Template entry;
    entry.id = r.required<std::string>("id");
    entry.texts = r.required<LocalizedText>("texts");
    entry.light = Sky::readNeed(r, "light", {.heading = false});
    return entry;
}

TransitEncounterContent TransitEncounterContent::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    TransitEncounterContent content;
    content.version = r.required<std::int64_t>("version");
    content.sea = r.required<std::vector<Template>>("sea");
    content.land = r.required<std::vector<Template>>("land");
    return content;
}

std::optional<TransitEncounterContent> TransitEncounterContent::load(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    // A missing file is a normal case and gives nothing, whereas a file that exists but is broken
    // throws.
    if (!std::filesystem::exists(path))
        return std::nullopt;
    TransitEncounterContent content =
        decodeJson<TransitEncounterContent>(parseJson(readContentFile(path)), JsonPath{});
    if (content.version != 1 || !isSoundList(content.sea) || !isSoundList(content.land))
        throw ContentValidationError(std::string(file), "transitEncounters", std::string(kMessage));
    // Sorted, so a passage's template never depends on where it stands in the file.
    sortById(content.sea);
    sortById(content.land);
    return content;
}

std::optional<LocalizedText> TransitEncounterContent::text(const TransitPassage& passage,
                                                           const LocalizedText& traveler,
                                                           const std::vector<SkyPlace>& skies) const {
    // Points into this object's own lists instead of copying templates; the pointers are used only
    // within this call.
    std::vector<const Template*> templates;
    for (const Template& entry : passage.terrain == TransitTerrain::sea ? sea : land)
        if (anyGives(skies, entry.light))
            templates.push_back(&entry);
    // Also guards the remainder below against a zero divisor, which content built without load
    // could otherwise cause.
    if (templates.empty())
        return std::nullopt;
    // With 6 candidates, a hash of 20 picks index 20 % 6 = 2. The divisor is the filtered count,
    // so the pick repeats only while the same templates pass the light filter.
    const Template& chosen = *templates[fnv1a32(passage.passageId.text()) % templates.size()];
    LocalizedText lines;
    for (const Language language : allLanguages) {
        const std::string code(rawValue(language));
        const auto region = passage.region.find(code);
        const auto words = traveler.find(code);
        const auto body = chosen.texts.find(code);
        // The result is both languages or nothing: a gap in the second language also drops the
        // line already rendered for the first.
        if (region == passage.region.end() || words == traveler.end() || body == chosen.texts.end())
            return std::nullopt;
        const std::map<std::string, std::string> values{{"region", region->second},
                                                        {"traveler", words->second}};
        lines[code] = language == Language::en ? StorySlots::renderSentences(body->second, values)
                                               : StorySlots::render(body->second, values);
    }
    return lines;
}

}  // namespace roam
