/*
 * Reads the torn map notes and accepts them only as a complete, usable set. load gets the decoded
 * content through TransitMailContent::read, passes an absent result on as nothing, and throws when
 * the version or the notes do not hold. Decoding covers only the shape of the data. The rules on
 * count, ids and wording sit in isValid, so code that calls fromJson directly has to call isValid
 * too.
 */
#include "RoamCore/Letters/LetterInteractionContent.hpp"

#include <set>

#include "RoamCore/Content/ContentIssue.hpp"
#include "RoamCore/Letters/TransitMailContent.hpp"
#include "RoamCore/Letters/TransitMailContentFiles.hpp"
#include "RoamCore/Road/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Both languages must be present and each must pass on its own, so a good English text does not
// make up for a blank Chinese one. Slots are optional: a text that names none passes the loop over
// names, and one that uses {city} several times passes as well.
bool isNoteText(const LocalizedText& texts) {
    for (Language language : allLanguages) {
        const auto found = texts.find(std::string(rawValue(language)));
        if (found == texts.end())
            return false;
        const std::string& text = found->second;
        if (text::trimmed(text).empty() || TransitMailContent::hasLineBreak(text) ||
            text.find('<') != std::string::npos)
            return false;
        const StorySlots::Inspection inspection = StorySlots::inspect(text);
        if (inspection.hasMalformed)
            return false;
        for (const std::string& name : inspection.names)
            if (name != "city")
                return false;
    }
    return true;
}

}  // namespace

LetterInteractionContent::Note LetterInteractionContent::Note::fromJson(const Json& json,
                                                                        const JsonPath& path) {
    JsonObjectReader r(json, path);
    Note note;
    note.id = r.required<std::string>("id");
    note.texts = r.required<LocalizedText>("texts");
    return note;
}

LetterInteractionContent LetterInteractionContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LetterInteractionContent content;
    content.version = r.required<std::int64_t>("version");
    content.notes = r.required<std::vector<Note>>("notes");
    return content;
}

bool LetterInteractionContent::isValid() const {
    if (notes.size() < minimumNotes)
        return false;
    std::set<std::string> ids;
    // insert reports false for an id already in the set, so the second of two notes that share an
    // id fails the whole content.
    for (const Note& note : notes)
        if (!ids.insert(note.id).second || !isNoteText(note.texts))
            return false;
    return true;
}

std::optional<LetterInteractionContent> LetterInteractionContent::load(
    const std::filesystem::path& directory) {
    std::optional<LetterInteractionContent> content =
        TransitMailContent::read<LetterInteractionContent>(file, directory);
    if (!content)
        return std::nullopt;
    // The version comes before the notes, so a file of another version is reported as unsupported
    // and not as a set of faulty notes.
    if (content->version != 1)
        throw ContentValidationError(std::string(file), "letterInteractions",
                                     "Unsupported letter interactions version");
    if (!content->isValid())
        throw ContentValidationError(std::string(file), "letterInteractions",
                                     "Torn map notes need at least " + std::to_string(minimumNotes) +
                                         " entries with unique IDs and one bilingual paragraph using only "
                                         "{city}");
    return content;
}

}  // namespace roam
