/*
 * Turns the two language enums into their stored text and back, and settles which content language
 * applies. Parsing walks the header's arrays and compares against rawValue, so one switch for each
 * enum holds the spelling for both directions. The preference form of resolve answers an explicit
 * choice itself and passes the system choice on to resolveLanguage.
 */
#include "RoamCore/Letters/Language.hpp"

#include <algorithm>

namespace roam {

std::string_view rawValue(Language language) {
    switch (language) {
        case Language::zhHans:
            return "zh-Hans";
        case Language::en:
            return "en";
    }
    return "en";
}

std::optional<Language> languageFromRaw(std::string_view raw) {
    // A further language has to join allLanguages as well as the switch, or its raw value would be
    // written but not read back.
    for (Language language : allLanguages) {
        if (rawValue(language) == raw) {
            return language;
        }
    }
    return std::nullopt;
}

Language resolveLanguage(std::span<const std::string> systemLanguages) {
    if (systemLanguages.empty()) {
        return Language::en;
    }
    // Identifiers are ASCII (BCP 47), so a byte-wise lower-casing is enough.
    std::string first = systemLanguages.front();
    std::transform(first.begin(), first.end(), first.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    // "zh-Hans-CN" becomes "zh-hans-cn" and matches by prefix, while "zh-TW" and "zh-Hant-HK" fall
    // through to English. The hyphen that ends the prefix makes it match only where a further
    // subtag follows.
    if (first == "zh" || first == "zh-cn" || first == "zh-sg" || first == "zh-hans" ||
        first.starts_with("zh-hans-")) {
        return Language::zhHans;
    }
    return Language::en;
}

std::string_view rawValue(LanguagePreference preference) {
    switch (preference) {
        case LanguagePreference::system:
            return "system";
        case LanguagePreference::zhHans:
            return "zh-Hans";
        case LanguagePreference::en:
            return "en";
    }
    return "system";
}

std::optional<LanguagePreference> languagePreferenceFromRaw(std::string_view raw) {
    for (LanguagePreference preference : allLanguagePreferences) {
        if (rawValue(preference) == raw) {
            return preference;
        }
    }
    return std::nullopt;
}

Language resolve(LanguagePreference preference, std::span<const std::string> systemLanguages) {
    switch (preference) {
        case LanguagePreference::zhHans:
            return Language::zhHans;
        case LanguagePreference::en:
            return Language::en;
        case LanguagePreference::system:
            break;
    }
    return resolveLanguage(systemLanguages);
}

}  // namespace roam
