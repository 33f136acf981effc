/*
 * Loads the torn map notes, checks them and fills in a city's name. load reads the file, then
 * tests the version, then the rules in isValid, and hands out content only when both pass. render
 * works on one note's texts at a time and needs no loaded content.
 */
#include "RoamCore/Records/Letters/LetterInteractionContent.hpp"

#include <set>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam {

namespace {

// One paragraph per content language with no slot but {city}.
bool isNoteText(const LocalizedText& texts) {
    return StorySlots::isPlainText(texts, {"city"}, {.oneParagraph = true});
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

LocalizedText LetterInteractionContent::render(const LocalizedText& texts, const City& city) {
    LocalizedText rendered;
    for (const Language language : allLanguages) {
        const std::string code(rawValue(language));
        const auto text = texts.find(code);
        // A language the note lacks is left out of the result, not filled from another one.
        if (text == texts.end())
            continue;
        // A city without a usable name gives an empty string, so {city} vanishes from the
        // sentence.
        const std::string name(textPick(city.names, language).value_or(std::string_view{}));
        rendered[code] = StorySlots::render(text->second, {{"city", name}});
    }
    return rendered;
}

// Decoding alone accepts any version and any number of notes; load applies the limits.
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
    // insert reports false in second for an id already in the set, so the second of two equal ids
    // fails the whole content.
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
    // The version is tested first, so a file of another version is reported as such and not as a
    // broken note rule.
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
