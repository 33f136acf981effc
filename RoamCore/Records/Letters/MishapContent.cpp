/*
 * Loads the mishap texts, treating a missing file as absent content and an unsupported version or
 * a broken rule as an error. load decodes the file, tests the version and then calls isValid,
 * which applies the text rule to each entry.
 */
#include "RoamCore/Records/Letters/MishapContent.hpp"

#include <set>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Each language in allLanguages needs its own text; there is no fallback from one to another.
// Trimming serves only the blank test, so spaces around a text do not refuse it, while a single
// brace anywhere does.
bool isMishapText(const LocalizedText& texts) {
    for (Language language : allLanguages) {
        const auto found = texts.find(std::string(rawValue(language)));
        if (found == texts.end())
            return false;
        const std::string& text = found->second;
        if (text::trimmed(text).empty() || text.find_first_of("{}") != std::string::npos ||
            text::hasLineBreak(text))
            return false;
    }
    return true;
}

}  // namespace

MishapContent::Entry MishapContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.id = r.required<std::string>("id");
    entry.texts = r.required<LocalizedText>("texts");
    return entry;
}

MishapContent MishapContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MishapContent content;
    content.version = r.required<std::int64_t>("version");
    content.mishaps = r.required<std::vector<Entry>>("mishaps");
    return content;
}

bool MishapContent::isValid() const {
    // Seven entries fail and eight pass, so an empty list is refused here too.
    if (mishaps.size() < minimumEntries)
        return false;
    std::set<std::string> ids;
    // insert reports false for an id already seen, so the second of two equal ids fails the whole
    // content.
    for (const Entry& entry : mishaps)
        if (entry.id.empty() || !ids.insert(entry.id).second || !isMishapText(entry.texts))
            return false;
    return true;
}

std::optional<MishapContent> MishapContent::load(const std::filesystem::path& directory) {
    std::optional<MishapContent> content = TransitMailContent::read<MishapContent>(file, directory);
    if (!content)
        return std::nullopt;
    // Tested before the rules, so a file of another version that decodes is reported by its
    // version and not by its entries.
    if (content->version != 1)
        throw ContentValidationError(std::string(file), "mishaps", "Unsupported mishaps version");
    if (!content->isValid())
        throw ContentValidationError(std::string(file), "mishaps",
                                     "Mishaps need at least " + std::to_string(minimumEntries) +
                                         " entries with unique IDs and one-paragraph, slot-free text in "
                                         "both languages");
    return content;
}

}  // namespace roam
