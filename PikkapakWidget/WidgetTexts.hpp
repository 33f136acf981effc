#pragma once

// The widget program's own words: the two widgets' names and descriptions, and the journey widget's
// empty state. Everything else a widget shows was written, already in the user's language, by the
// application. The program speaks the desktop's language (Simplified Chinese for a "zh" locale,
// English otherwise); the desktop entries carry the same names and descriptions.

#include <string>
#include <string_view>
#include <vector>

namespace roam::widget::WidgetTexts {

// "zh-Hans" or "en", from the locale of the desktop session.
std::string systemLanguage();
// The text of a key in "zh-Hans" or "en" (any other language is English); the key itself when the
// table has no such key.
std::string text(std::string_view key, std::string_view language);
// The table's keys, for the checks that hold the desktop entries to them.
std::vector<std::string> keys();

}  // namespace roam::widget::WidgetTexts
