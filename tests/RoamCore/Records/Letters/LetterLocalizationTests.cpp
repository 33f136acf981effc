/*
 * Checks how names and phrases are picked for a language and what stands in when a text is
 * missing. TableLocalization supplies the phrases from two small tables, and the base class
 * LetterLocalization builds city, country, item, vehicle and token texts on top of its lookup. The
 * free functions textPick and placePick choose from a map of languages, and the first test holds
 * them, LetterComposer and the name methods to the same expected results. The two shared instances
 * are constant, so tests cannot affect each other.
 */
#include "RoamCore/Records/Letters/LetterLocalization.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/World/City.hpp"

namespace roam {
namespace {

// A table-backed localisation with the fallbacks every implementation keeps.
class TableLocalization : public LetterLocalization {
  public:
    explicit TableLocalization(Language language) : language_(language) {}

    Language language() const override { return language_; }

    // Tries the own language, then English, then Chinese, and takes the first text that is not
    // empty; with none, the key itself is the text. In Chinese, country.unknown is present but
    // empty and vehicle.name is absent, so both come out in English.
    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override {
        std::string text(key);
        for (Language candidate : {language_, Language::en, Language::zhHans}) {
            const auto& table = candidate == Language::en ? english() : chinese();
            const auto found = table.find(std::string(key));
            if (found != table.end() && !found->second.empty()) {
                text = found->second;
                break;
            }
        }
        // Without arguments the text is returned untouched, so a %@ in it stays visible.
        return arguments.empty() ? text : formatText(text, arguments);
    }

    std::string hour(int hourOfDay) const override { return std::to_string(hourOfDay) + ":00"; }

  private:
    // The table is built on first use, so the instances at namespace scope do not depend on the
    // order in which globals are set up.
    static const std::map<std::string, std::string>& english() {
        static const std::map<std::string, std::string> table{
            {"tokens.one", "%@ token"},         {"tokens.other", "%@ tokens"},
            {"city.unknown", "somewhere"},      {"country.unknown", "a faraway country"},
            {"vehicle.name", "the %@ express"},
        };
        return table;
    }
    static const std::map<std::string, std::string>& chinese() {
        static const std::map<std::string, std::string> table{
            {"tokens.one", "%@ \xE4\xB8\xAA"},  // "个"
            {"tokens.other", "%@ \xE4\xB8\xAA"},
            {"city.unknown", "\xE6\x9F\x90\xE5\x9C\xB0"},  // "某地"
            {"country.unknown", ""},                       // falls back to English
        };
        return table;
    }

    Language language_;
};

const TableLocalization english(Language::en);
const TableLocalization chinese(Language::zhHans);

TEST(TextPick, PicksTheLanguageThenEnglishThenChinese) {
    struct Case {
        const char* name;
        Language language;
        LocalizedText texts;
        std::optional<std::string> text, place;
    };
    // The two results differ only over blank text. textPick takes the first text that is not
    // empty, so two spaces count; placePick also passes over white space and goes on to the next
    // language. Neither trims what it returns, and a map with only a third language gives nothing.
    const std::array cases{
        Case{"own language", Language::en, {{"en", "Hello"}, {"zh-Hans", "你好"}}, "Hello", "Hello"},
        Case{"own language in Chinese",
             Language::zhHans,
             {{"en", "Hello"}, {"zh-Hans", "你好"}},
             "你好",
             "你好"},
        Case{"empty English", Language::en, {{"en", ""}, {"zh-Hans", "你好"}}, "你好", "你好"},
        Case{"English of two spaces", Language::en, {{"en", "  "}, {"zh-Hans", "你好"}}, "  ", "你好"},
        Case{"only a line break and an ideographic space",
             Language::en,
             {{"en", "\n\xE3\x80\x80"}, {"zh-Hans", "你好"}},
             "\n\xE3\x80\x80",
             "你好"},
        Case{"only English, in Chinese", Language::zhHans, {{"en", "Hello"}}, "Hello", "Hello"},
        Case{
            "English before Chinese", Language::zhHans, {{"zh-Hans", ""}, {"en", "Hello"}}, "Hello", "Hello"},
        Case{"kept untrimmed", Language::en, {{"en", " Oslo \n"}}, " Oslo \n", " Oslo \n"},
        Case{"a third language only", Language::zhHans, {{"fr", "Bonjour"}}, std::nullopt, std::nullopt},
        Case{"codes match exactly",
             Language::zhHans,
             {{"zh-hans", "你好"}, {"EN", "Hi"}},
             std::nullopt,
             std::nullopt},
        Case{"all blank", Language::en, {{"en", " "}, {"zh-Hans", "\t"}}, " ", std::nullopt},
        Case{"empty map", Language::en, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textPick(c.texts, c.language), c.text);
        EXPECT_EQ(placePick(c.texts, c.language), c.place);
        const TableLocalization l10n(c.language);
        EXPECT_EQ(LetterComposer::localized(c.texts, l10n), c.text);
        EXPECT_EQ(LetterComposer::localized(std::optional<LocalizedText>(c.texts), l10n), c.text);
        // With nothing to pick, placeName falls back to the phrase behind the key, while nameOr
        // below returns the given text as it is. For the all blank case they part: placeName gives
        // "somewhere" and nameOr a single space.
        EXPECT_EQ(l10n.placeName(&c.texts, "city.unknown"), c.place.value_or(l10n("city.unknown")));
        EXPECT_EQ(l10n.nameOr(c.texts, "item-id"), c.text.value_or("item-id"));
    }
}

TEST(TextPick, AMissingMapGivesNothing) {
    // A null pointer and an empty optional both mean that there is no map, and are treated like a
    // map without a usable text.
    EXPECT_EQ(LetterComposer::localized(nullptr, english), std::nullopt);
    EXPECT_EQ(LetterComposer::localized(std::optional<LocalizedText>{}, chinese), std::nullopt);
    EXPECT_EQ(english.placeName(nullptr, "city.unknown"), "somewhere");
    EXPECT_EQ(chinese.placeName(nullptr, "city.unknown"), "\xE6\x9F\x90\xE5\x9C\xB0");
}

TEST(LetterLocalization, CountryNamesFallBackToTheUnknownCountry) {
    const LocalizedText norway{{"en", "Norway"}, {"zh-Hans", "挪威"}};
    EXPECT_EQ(english.countryName(norway), "Norway");
    EXPECT_EQ(chinese.countryName(&norway), "挪威");
    EXPECT_EQ(english.countryName(nullptr), "a faraway country");
    // The Chinese table's text is empty, so the implementation falls back to English.
    EXPECT_EQ(chinese.countryName(LocalizedText{{"de", "Norwegen"}}), "a faraway country");
}

TEST(LetterLocalization, CitiesAndToolsAreNamedThroughTheirKeys) {
    City kyoto = City::placeholder("kyoto");
    kyoto.names = {{"en", "Kyoto"}, {"zh-Hans", "京都"}};
    EXPECT_EQ(english.cityName(kyoto), "Kyoto");
    EXPECT_EQ(chinese.cityName(kyoto), "京都");
    // A placeholder city has no name to show, so the reader sees the unknown city phrase and not
    // the id. Items do the opposite and show their id.
    EXPECT_EQ(chinese.cityName(City::placeholder("atlantis")), "某地");
    // The lower-case id is turned into a display name before it fills the %@ of vehicle.name.
    EXPECT_EQ(english.vehicle("claude"), "the Claude express");
}

TEST(LetterLocalization, ItemsAreNamedByTheirNamesElseTheirId) {
    Item lantern;
    lantern.id = "paper-lantern";
    EXPECT_EQ(english.itemName(lantern), "paper-lantern");
    // An empty English name is passed over for the Chinese one; the id is used only when no
    // language has a name.
    lantern.names = {{"en", ""}, {"zh-Hans", "\xE7\x81\xAF\xE7\xAC\xBC"}};  // "灯笼"
    EXPECT_EQ(english.itemName(lantern), "\xE7\x81\xAF\xE7\xAC\xBC");
    lantern.names["en"] = "Paper lantern";
    EXPECT_EQ(english.itemName(lantern), "Paper lantern");
    EXPECT_EQ(chinese.itemName(lantern), "\xE7\x81\xAF\xE7\xAC\xBC");
}

TEST(LetterLocalization, TokensUseOneOnlyForExactlyOne) {
    struct Case {
        std::int64_t count;
        const char* english;
        const char* chinese;
    };
    // Zero and -1 take the plural, so the test is for exactly 1 and not for a small or absolute
    // value. The Chinese forms are identical, so only the English column shows which key was used.
    // Chinese shortens by ten thousands: 1234567 becomes 123 of them, with the rest dropped.
    const std::array cases{
        Case{1, "1 token", "1 \xE4\xB8\xAA"},
        Case{0, "0 tokens", "0 \xE4\xB8\xAA"},
        Case{2, "2 tokens", "2 \xE4\xB8\xAA"},
        Case{-1, "-1 tokens", "-1 \xE4\xB8\xAA"},
        Case{1234567, "1.2M tokens", "123 \xE4\xB8\x87 \xE4\xB8\xAA"},  // the short form of each language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(english.tokens(c.count), c.english);
        EXPECT_EQ(chinese.tokens(c.count), c.chinese);
    }
}

TEST(LetterLocalization, CallsPassArgumentsInOrder) {
    EXPECT_EQ(english("vehicle.name", "Claude"), "the Claude express");
    EXPECT_EQ(chinese("vehicle.name", std::string("Codex")), "the Codex express");  // no Chinese text
    // The key is in neither table, so it comes back as its own text.
    EXPECT_EQ(english("letter.missing"), "letter.missing");
}

}  // namespace
}  // namespace roam
