/*
 * Checks how languages are named, stored as JSON and chosen from the system's list. A preference
 * is either a fixed language or system, and resolving it turns it, with that list, into one of the
 * two languages.
 */
#include "RoamCore/Support/Language.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace roam {
namespace {

TEST(Language, RawValuesInTheirOrder) {
    EXPECT_EQ(allLanguages, (std::array{Language::zhHans, Language::en}));
    EXPECT_EQ(rawValue(Language::zhHans), "zh-Hans");
    EXPECT_EQ(rawValue(Language::en), "en");
    EXPECT_EQ(languageFromRaw("zh-Hans"), Language::zhHans);
    EXPECT_EQ(languageFromRaw("en"), Language::en);
    // Raw text is matched exactly: other case, a bare language or an added region gives no value.
    // The looser matching belongs to resolving only.
    for (const char* other : {"zh-hans", "EN", "zh", "en-US", "system", ""}) {
        EXPECT_EQ(languageFromRaw(other), std::nullopt) << other;
    }
    EXPECT_EQ(allLanguagePreferences,
              (std::array{LanguagePreference::system, LanguagePreference::zhHans, LanguagePreference::en}));
    EXPECT_EQ(languagePreferenceFromRaw("system"), LanguagePreference::system);
    EXPECT_EQ(languagePreferenceFromRaw("zh-Hans"), LanguagePreference::zhHans);
    EXPECT_EQ(languagePreferenceFromRaw("System"), std::nullopt);
}

TEST(Language, StoredAsItsRawText) {
    EXPECT_EQ(Json(Language::zhHans), Json("zh-Hans"));
    EXPECT_EQ(Json(LanguagePreference::system), Json("system"));
    EXPECT_EQ(decodeJson<Language>(Json("en"), JsonPath{}), Language::en);
    EXPECT_THROW(decodeJson<Language>(Json("fr"), JsonPath{}), DecodingError);
    // A number is refused as well, so a language can be read only from its text.
    EXPECT_THROW(decodeJson<Language>(Json(1), JsonPath{}), DecodingError);
    EXPECT_THROW(decodeJson<LanguagePreference>(Json("zh-hant"), JsonPath{}), DecodingError);
}

TEST(Language, ResolvesFromTheFirstSystemLanguageOnly) {
    struct Case {
        std::vector<std::string> systemLanguages;
        Language language;
    };
    // The first entry decides: zh alone, with Hans or with the region CN or SG gives Simplified
    // Chinese, in any case. Everything else gives English, an empty list too, and zh-hansx shows
    // that a part must match whole.
    const std::array cases{
        Case{{}, Language::en},
        Case{{"zh"}, Language::zhHans},
        Case{{"zh-CN"}, Language::zhHans},
        Case{{"zh-sg"}, Language::zhHans},
        Case{{"zh-Hans"}, Language::zhHans},
        Case{{"ZH-HANS-CN"}, Language::zhHans},
        Case{{"zh-Hans-SG", "en"}, Language::zhHans},
        Case{{"en-US", "zh-Hans"}, Language::en},  // a Chinese entry that is not first
        Case{{"zh-Hant"}, Language::en},           // Traditional Chinese
        Case{{"zh-Hant-TW"}, Language::en},
        Case{{"zh-TW"}, Language::en},
        Case{{"zh-HK"}, Language::en},
        Case{{"zh-hansx"}, Language::en},
        Case{{"fr-FR"}, Language::en},
        Case{{""}, Language::en},
    };
    for (const Case& c : cases) {
        // Calling front on an empty list is undefined, so that case gets a label of its own.
        SCOPED_TRACE(c.systemLanguages.empty() ? std::string("(none)") : c.systemLanguages.front());
        EXPECT_EQ(resolveLanguage(c.systemLanguages), c.language);
        EXPECT_EQ(resolve(LanguagePreference::system, c.systemLanguages), c.language);
        // A fixed preference wins whatever the system lists.
        EXPECT_EQ(resolve(LanguagePreference::zhHans, c.systemLanguages), Language::zhHans);
        EXPECT_EQ(resolve(LanguagePreference::en, c.systemLanguages), Language::en);
    }
}

}  // namespace
}  // namespace roam
