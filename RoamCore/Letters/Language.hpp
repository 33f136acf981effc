#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace roam {

// The two content languages; every bilingual text is keyed by their raw values.
enum class Language { zhHans, en };

// Both languages in the order every "for each language" rule walks them.
inline constexpr std::array<Language, 2> allLanguages{Language::zhHans, Language::en};

// "zh-Hans" or "en".
std::string_view rawValue(Language language);
// Absent for any text but the two raw values.
std::optional<Language> languageFromRaw(std::string_view raw);
// Only the first preferred language counts; anything but Simplified Chinese reads as English.
Language resolveLanguage(std::span<const std::string> systemLanguages);

// The user's language setting; the raw values are what the settings store.
enum class LanguagePreference { system, zhHans, en };

// The order of the settings picker.
inline constexpr std::array<LanguagePreference, 3> allLanguagePreferences{
    LanguagePreference::system, LanguagePreference::zhHans, LanguagePreference::en};

// "system", "zh-Hans" or "en".
std::string_view rawValue(LanguagePreference preference);
std::optional<LanguagePreference> languagePreferenceFromRaw(std::string_view raw);
Language resolve(LanguagePreference preference, std::span<const std::string> systemLanguages);

}  // namespace roam
