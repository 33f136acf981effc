/*
 * Reduces text from outside to capped plain text and puts cleaned names into letter templates.
 * fill() sends each name through plain() before StorySlots sets it in, while isParagraph() checks
 * the templates themselves with the StorySlots rules.
 */
#include "RoamCore/Support/StrayText.hpp"

#include <map>

#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::StrayText {

namespace {

// Controls, the two Unicode separators, and the bidirectional overrides and isolates, which would let a
// name reorder the text around it.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool isParagraph(std::string_view text, const std::set<std::string>& slots) {
    return StorySlots::isPlainText(text, slots, {.oneParagraph = true});
}

std::string plain(std::string_view text, std::size_t cap) {
    if (!text::isValidUtf8(text))
        return {};
    std::string kept;
    kept.reserve(text.size());
    // Controls are dropped without a space in their place, so a line break between "New" and
    // "York" gives "NewYork". The cut comes afterwards, so dropped characters do not count towards
    // `cap`.
    for (char32_t c : text::codePoints(text))
        if (!isControl(c))
            text::appendUtf8(kept, c);
    return text::graphemePrefix(kept, cap);
}

LocalizedText plain(const LocalizedText& texts, std::size_t cap) {
    LocalizedText kept;
    for (const auto& [language, value] : texts)
        kept[language] = plain(value, cap);
    return kept;
}

std::optional<LocalizedText> fill(const LocalizedText& texts, const LocalizedText& city,
                                  const LocalizedText& traveler) {
    LocalizedText filled;
    for (const Language language : allLanguages) {
        const std::string code(rawValue(language));
        const auto cityName = city.find(code);
        const auto travelerName = traveler.find(code);
        const auto text = texts.find(code);
        // A template that lacks one of the languages gives nothing too, so a result always has
        // them all.
        if (cityName == city.end() || travelerName == traveler.end() || text == texts.end())
            return std::nullopt;
        // The cap holds for each name by itself. Inserted values are not scanned again, so a city
        // called "{traveler}" stays literal.
        const std::map<std::string, std::string> values{{"city", plain(cityName->second, nameCap)},
                                                        {"traveler", plain(travelerName->second, nameCap)}};
        // Only English capitalises a name that opens a sentence, so "a traveller from afar" can be
        // stored in small letters.
        filled[code] = language == Language::en ? StorySlots::renderSentences(text->second, values)
                                                : StorySlots::render(text->second, values);
    }
    return filled;
}

}  // namespace roam::StrayText
