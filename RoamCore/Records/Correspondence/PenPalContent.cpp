/*
 * Loads the card templates, checks them and picks one for each card. The path runs from the file
 * through decoding, the version and list checks and the sort to text, which hashes card id and
 * category and takes the hash modulo the list size as a position. Positions count in the sorted
 * list, so sorting has to come before text is used, and adding or removing a template can change
 * the text of existing cards.
 */
#include "RoamCore/Records/Correspondence/PenPalContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view kMessage =
    "Version 1 requires at least six templates with unique IDs per category, bilingual single-paragraph "
    "text, and only the city and traveler slots";

// With the size fixed at two, finding both languages also rules out a third.
bool isTextMap(const LocalizedText& texts) {
    if (texts.size() != 2 || !texts.contains("zh-Hans") || !texts.contains("en"))
        return false;
    const std::set<std::string> slots{"city", "traveler"};
    return std::all_of(texts.begin(), texts.end(),
                       [&](const auto& entry) { return StrayText::isParagraph(entry.second, slots); });
}

bool isSoundList(const std::vector<PenPalContent::Template>& templates) {
    if (templates.size() < PenPalContent::minimumTemplates)
        return false;
    // Canonically equivalent spellings of an id are one id.
    std::set<std::string> ids;
    // Blank ids fail first. The insertion then tests and records in one step: it reports false
    // when the composed id is already in the set.
    for (const PenPalContent::Template& entry : templates)
        if (text::trimmed(entry.id).empty() || !ids.insert(text::nfc(entry.id)).second ||
            !isTextMap(entry.texts))
            return false;
    return true;
}

// isSoundList has already refused equal composed ids, so no two entries tie here.
void sortById(std::vector<PenPalContent::Template>& templates) {
    // Byte order of the composed forms is their code-point order.
    std::stable_sort(templates.begin(), templates.end(),
                     [](const auto& a, const auto& b) { return text::nfc(a.id) < text::nfc(b.id); });
}

}  // namespace

PenPalContent::Template PenPalContent::Template::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Template entry;
    entry.id = r.required<std::string>("id");
    entry.texts = r.required<LocalizedText>("texts");
    return entry;
}

// Decodes only. The version, the list sizes and the order are settled in load, so content read
// directly through here may be unsorted or hold empty lists.
PenPalContent PenPalContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PenPalContent content;
    content.version = r.required<std::int64_t>("version");
    content.greeting = r.required<std::vector<Template>>("greeting");
    content.road = r.required<std::vector<Template>>("road");
    content.recommend = r.required<std::vector<Template>>("recommend");
    return content;
}

std::optional<PenPalContent> PenPalContent::load(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    if (!std::filesystem::exists(path))
        return std::nullopt;
    PenPalContent content = decodeJson<PenPalContent>(parseJson(readContentFile(path)), JsonPath{});
    // One unsound list rejects the whole file, even when the other two categories would pass.
    if (content.version != 1 || !isSoundList(content.greeting) || !isSoundList(content.road) ||
        !isSoundList(content.recommend))
        throw ContentValidationError(std::string(file), "penPals", std::string(kMessage));
    // Sorted, so a card's template never depends on where it stands in the file.
    sortById(content.greeting);
    sortById(content.road);
    sortById(content.recommend);
    return content;
}

const std::vector<PenPalContent::Template>& PenPalContent::templates(PenPalCategory category) const {
    switch (category) {
        case PenPalCategory::greeting:
            return greeting;
        case PenPalCategory::road:
            return road;
        case PenPalCategory::recommend:
            // Leaves the switch for the final return, which also answers for a value outside the
            // enum.
            break;
    }
    return recommend;
}

std::optional<LocalizedText> PenPalContent::text(const Uuid& cardId, PenPalCategory category,
                                                 const LocalizedText& city,
                                                 const LocalizedText& traveler) const {
    const std::vector<Template>& list = templates(category);
    // Keeps the modulo below from dividing by zero; a default-built content has empty lists.
    if (list.empty())
        return std::nullopt;
    const std::string key = cardId.text() + std::string(enumText(category));
    // With six templates a hash of 20 picks position 2, since 20 % 6 = 2.
    const Template& chosen = list[fnv1a32(key) % list.size()];
    return StrayText::fill(chosen.texts, city, traveler);
}

}  // namespace roam
