#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The two content languages; every bilingual text is keyed by their raw values.
enum class Language { zhHans, en };

constexpr auto enumTexts(Language) {
    return enumTextTable<Language>("Language", {{Language::zhHans, "zh-Hans"}, {Language::en, "en"}});
}

// Both languages in the order every "for each language" rule walks them.
inline constexpr std::array<Language, 2> allLanguages{Language::zhHans, Language::en};

// "zh-Hans" or "en".
constexpr std::string_view rawValue(Language language) {
    return enumText(language);
}
// Absent for any text but the two raw values.
constexpr std::optional<Language> languageFromRaw(std::string_view raw) {
    return enumFromText<Language>(raw);
}
// Only the first preferred language counts: Simplified Chinese ("zh", "zh-CN", "zh-SG", "zh-Hans",
// "zh-Hans-…", any case) gives zhHans, everything else (Traditional Chinese included) en.
Language resolveLanguage(std::span<const std::string> systemLanguages);

// The user's language setting; the raw values are what the settings store.
enum class LanguagePreference { system, zhHans, en };

constexpr auto enumTexts(LanguagePreference) {
    return enumTextTable<LanguagePreference>("LanguagePreference", {{LanguagePreference::system, "system"},
                                                                    {LanguagePreference::zhHans, "zh-Hans"},
                                                                    {LanguagePreference::en, "en"}});
}

// The order of the settings picker.
inline constexpr std::array<LanguagePreference, 3> allLanguagePreferences{
    LanguagePreference::system, LanguagePreference::zhHans, LanguagePreference::en};

// "system", "zh-Hans" or "en".
constexpr std::string_view rawValue(LanguagePreference preference) {
    return enumText(preference);
}
constexpr std::optional<LanguagePreference> languagePreferenceFromRaw(std::string_view raw) {
    return enumFromText<LanguagePreference>(raw);
}
// `system` follows the system's preferred languages; the other two are fixed.
Language resolve(LanguagePreference preference, std::span<const std::string> systemLanguages);

}  // namespace roam
