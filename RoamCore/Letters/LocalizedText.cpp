/*
 * Both picks run the same search through a fixed fallback order and differ only in the test a text
 * must pass.
 */
#include "RoamCore/Letters/LocalizedText.hpp"

#include <array>

#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

template <class Qualifies>
std::optional<std::string_view> pick(const LocalizedText& texts, Language language, Qualifies qualifies) {
    // The current language may be tried twice; that changes nothing.
    const std::array<std::string_view, 3> candidates{rawValue(language), rawValue(Language::en),
                                                     rawValue(Language::zhHans)};
    // Asked for English with an empty "en" and a filled "zh-Hans", the loop refuses "en" twice and
    // then returns the Chinese text.
    for (std::string_view code : candidates) {
        const auto found = texts.find(std::string(code));
        if (found != texts.end() && qualifies(found->second)) {
            return std::string_view(found->second);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> textPick(const LocalizedText& texts, Language language) {
    return pick(texts, language, [](const std::string& text) { return !text.empty(); });
}

std::optional<std::string_view> placePick(const LocalizedText& texts, Language language) {
    // Trimming serves the test alone, since pick returns a view of the stored string.
    return pick(texts, language, [](const std::string& text) { return !text::trimmed(text).empty(); });
}

}  // namespace roam
