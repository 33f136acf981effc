/*
 * Turns a stored preference and the system's language list into one content language: a fixed
 * preference answers at once, while `system` leaves the switch and asks the list.
 */
#include "RoamCore/Support/Language.hpp"

#include "RoamCore/Support/Text.hpp"

namespace roam {

Language resolveLanguage(std::span<const std::string> systemLanguages) {
    if (systemLanguages.empty()) {
        return Language::en;
    }
    const std::string first = text::lowercased(systemLanguages.front());
    // A tag must match whole or go on after "zh-hans-", so "zh-Hans-HK" gives zhHans but "zh-HK"
    // gives en.
    if (first == "zh" || first == "zh-cn" || first == "zh-sg" || first == "zh-hans" ||
        first.starts_with("zh-hans-")) {
        return Language::zhHans;
    }
    return Language::en;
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
