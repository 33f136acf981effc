/*
 * Reads the letters file from a content directory and hands it out once its rules hold. load
 * decodes the JSON through the two fromJson functions, then tests the version, the number of
 * entries, the ids and the texts. The fromJson functions apply none of those rules themselves, so
 * content decoded without load has not been through them.
 */
#include "RoamCore/Records/Correspondence/StrayLetterContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Slug.hpp"
#include "RoamCore/Support/StrayText.hpp"

namespace roam {

namespace {

// "stray." then groups of lower-case letters and digits joined by single hyphens.
bool isEntryID(std::string_view id) {
    return isPrefixedSlug(id, "stray.");
}

// Both languages present; other languages are copied along unchecked.
bool isSlotFree(const LocalizedText& texts) {
    // Braces are refused outright, so a text such as "Dear {city}" fails in either language even
    // if it is otherwise a good paragraph.
    for (const char* language : {"zh-Hans", "en"}) {
        const auto found = texts.find(language);
        if (found == texts.end() || found->second.find_first_of("{}") != std::string::npos ||
            !StrayText::isParagraph(found->second, {}))
            return false;
    }
    return true;
}

bool isValid(const StrayLetterContent::Entry& entry) {
    return isEntryID(entry.id) && isSlotFree(entry.sender) && isSlotFree(entry.addressee) &&
           isSlotFree(entry.envelope) && isSlotFree(entry.reply);
}

}  // namespace

StrayLetterContent::Entry StrayLetterContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.id = r.required<std::string>("id");
    entry.sender = r.required<LocalizedText>("sender");
    entry.addressee = r.required<LocalizedText>("addressee");
    entry.envelope = r.required<LocalizedText>("envelope");
    entry.reply = r.required<LocalizedText>("reply");
    return entry;
}

StrayLetterContent StrayLetterContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    StrayLetterContent content;
    content.version = r.required<std::int64_t>("version");
    content.letters = r.required<std::vector<Entry>>("letters");
    return content;
}

std::optional<StrayLetterContent> StrayLetterContent::load(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    if (!std::filesystem::exists(path))
        return std::nullopt;
    StrayLetterContent content = decodeJson<StrayLetterContent>(parseJson(readContentFile(path)), JsonPath{});
    // Tested ahead of the entries, so a file of another version is reported as that and not as a
    // broken list.
    if (content.version != 1)
        throw ContentValidationError(std::string(file), "strayLetters", "Unsupported stray letters version");

    std::set<std::string> ids;
    bool sound = content.letters.size() >= minimumEntries;
    // After the first failure the && short-circuits and the remaining entries go unchecked, which
    // is enough because one error covers every rule. insert gives false for an id already in the
    // set, so a duplicate fails here.
    for (const Entry& entry : content.letters)
        sound = sound && ids.insert(entry.id).second && isValid(entry);
    if (!sound)
        throw ContentValidationError(
            std::string(file), "strayLetters",
            "Stray letters need at least " + std::to_string(minimumEntries) +
                " entries with unique stray.* IDs and one-paragraph, slot-free sender, "
                "addressee, envelope and reply text in both languages");
    return content;
}

}  // namespace roam
