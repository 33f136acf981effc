/*
 * Checks bilingual mail texts against the slot rules of StorySlots, with a stricter form for
 * single paragraphs.
 */
#include "RoamCore/Support/TransitMailContent.hpp"

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::TransitMailContent {

bool isPlainText(const LocalizedText& texts, const std::set<std::string>& slots) {
    return StorySlots::isPlainText(texts, slots);
}

bool isParagraph(const LocalizedText& texts, const std::set<std::string>& slots) {
    if (!isComplete(texts, {.each = TextPresence::present, .onlyContentLanguages = true}))
        return false;
    // One failing language refuses the whole text. The completeness test has to come first, since
    // an empty map would pass through this loop unrefused.
    for (const auto& [language, value] : texts)
        if (!StorySlots::isPlainText(value, slots, {.refused = "<>", .oneParagraph = true}))
            return false;
    return true;
}

}  // namespace roam::TransitMailContent
