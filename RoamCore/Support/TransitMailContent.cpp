#include "RoamCore/Support/TransitMailContent.hpp"

#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::TransitMailContent {

// Line-break code points never join a preceding character, so testing every code point is the same
// as testing the first code point of every character.
bool hasLineBreak(std::string_view value) {
    for (char32_t c : text::codePoints(value)) {
        switch (c) {
            case 0x000A:
            case 0x000B:
            case 0x000C:
            case 0x000D:
            case 0x0085:
            case 0x2028:
            case 0x2029:
                return true;
            default:
                break;
        }
    }
    return false;
}

namespace {

bool isParagraphText(const std::string& value, const std::set<std::string>& slots) {
    const StorySlots::Inspection inspection = StorySlots::inspect(value);
    if (text::trimmed(value).empty() || hasLineBreak(value))
        return false;
    if (value.find_first_of("<>") != std::string::npos || inspection.hasMalformed)
        return false;
    for (const std::string& name : inspection.names)
        if (!slots.contains(name))
            return false;
    return true;
}

}  // namespace

bool isPlainText(const LocalizedText& texts, const std::set<std::string>& slots) {
    for (const char* language : {"zh-Hans", "en"}) {
        const auto found = texts.find(language);
        if (found == texts.end())
            return false;
        const std::string& value = found->second;
        if (text::trimmed(value).empty() || value.find('<') != std::string::npos)
            return false;
        const StorySlots::Inspection inspection = StorySlots::inspect(value);
        if (inspection.hasMalformed)
            return false;
        for (const std::string& name : inspection.names)
            if (!slots.contains(name))
                return false;
    }
    return true;
}

bool isParagraph(const LocalizedText& texts, const std::set<std::string>& slots) {
    if (!isComplete(texts, {.each = TextPresence::present, .onlyContentLanguages = true}))
        return false;
    for (const auto& [language, value] : texts)
        if (!isParagraphText(value, slots))
            return false;
    return true;
}

}  // namespace roam::TransitMailContent
