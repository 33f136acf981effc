#pragma once

#include <map>
#include <set>
#include <string>
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

namespace TransitMailContent {

// A bilingual text that is one clean paragraph in both "zh-Hans" and "en" (exactly those keys): not
// blank, no line break, no "<" or ">", no malformed brace, and no slot outside `slots`.
bool isParagraph(const LocalizedText& texts, const std::set<std::string>& slots);

// A bilingual text whose "zh-Hans" and "en" entries (other keys are not looked at) are present, not
// blank, hold no "<" and no malformed brace, and use no slot outside `slots`. Line breaks are allowed.
bool isPlainText(const LocalizedText& texts, const std::set<std::string>& slots);

}  // namespace TransitMailContent

}  // namespace roam
