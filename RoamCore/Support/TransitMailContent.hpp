#pragma once

#include <map>
#include <set>
#include <string>
#include "RoamCore/Support/LocalizedText.hpp"
#include <string_view>

namespace roam {

namespace TransitMailContent {

// A bilingual text that is one clean paragraph in both "zh-Hans" and "en" (exactly those keys): not
// blank, no line break, no "<" or ">", no malformed brace, and no slot outside `slots`.
bool isParagraph(const LocalizedText& texts, const std::set<std::string>& slots);

// A bilingual text whose "zh-Hans" and "en" entries (other keys are not looked at) are present, not
// blank, hold no "<" and no malformed brace, and use no slot outside `slots`. Line breaks are allowed.
bool isPlainText(const LocalizedText& texts, const std::set<std::string>& slots);

// Whether the text holds a line break of any kind (U+000A to U+000D, U+0085, U+2028, U+2029), so
// that it would not show as one paragraph.
bool hasLineBreak(std::string_view value);

}  // namespace TransitMailContent

}  // namespace roam
