#pragma once

// Bilingual text: a map from language code ("zh-Hans", "en") to text. Content may hold other codes;
// the picks never look at them.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Letters/Language.hpp"

namespace roam {

using LocalizedText = std::map<std::string, std::string>;

// The first non-empty text among the language, "en" and "zh-Hans", as stored (a text of spaces counts).
// The view points into `texts`.
std::optional<std::string_view> textPick(const LocalizedText& texts, Language language);
// Same order, but a text must hold more than white space and line breaks to qualify; the result is
// the text as stored, untrimmed. For the names of places, where a blank name reads as no name.
std::optional<std::string_view> placePick(const LocalizedText& texts, Language language);

// A pick from a temporary would dangle.
std::optional<std::string_view> textPick(const LocalizedText&& texts, Language language) = delete;
std::optional<std::string_view> placePick(const LocalizedText&& texts, Language language) = delete;

}  // namespace roam
