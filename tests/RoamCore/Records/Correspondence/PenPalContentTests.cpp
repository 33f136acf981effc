/*
 * Checks the pen-pal card templates from file to finished text. PenPals builds a sound
 * pen-pals.json, a test changes one thing in it, and loadResult writes it to a temporary directory
 * and returns the validation message, or an empty string when it loads. Later tests load a sound
 * file and check that card id and category alone choose the template, then that the city and
 * traveler names fill its slots. The last test does the same with the templates that ship with the
 * game.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Correspondence/PenPalContent.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Every broken rule gives this same message, so the table below tells its rows apart by their
// label and not by the text.
const std::string general =
    "Version 1 requires at least six templates with unique IDs per category, bilingual single-paragraph "
    "text, and only the city and traveler slots";

// Joins the strings into JSON without escaping them. Callers must pass text that is already valid
// inside a JSON string.
std::string text(std::string_view zh, std::string_view en) {
    return R"({"zh-Hans": ")" + std::string(zh) + R"(", "en": ")" + std::string(en) + "\"}";
}

// Six templates a category, written in the file out of id order ("t5" first).
struct PenPals {
    int version = 1;
    int roadTemplates = 6;
    std::string firstId = "t5";
    std::string firstTexts = text("{traveler}在{city}", "{traveler} in {city}");
    // Used in the greeting list only, so that a test can make two ids clash within one category.
    std::string secondGreetingId = "t4";

    std::string list(int count, bool greeting) const {
        std::string out;
        // Counts down, so the default file lists t5, t4 and so on to t0. With a count of five the
        // first entry is still firstId, followed by t3 to t0: the ids stay distinct and only the
        // number of templates is wrong.
        for (int i = count - 1; i >= 0; --i) {
            const bool first = i == count - 1;
            const std::string id = first                          ? firstId
                                   : (greeting && i == count - 2) ? secondGreetingId
                                                                  : "t" + std::to_string(i);
            // Only the first entry of a list takes firstTexts. As all three lists are built here,
            // a spoiled text appears three times in the file.
            out += std::string(first ? "" : ", ") + R"({"id": ")" + id + R"(", "texts": )" +
                   (first ? firstTexts : text("卡" + std::to_string(i), "Card " + std::to_string(i))) + "}";
        }
        return "[" + out + "]";
    }
    std::string json() const {
        return R"({"version": )" + std::to_string(version) + R"(, "greeting": )" + list(6, true) +
               R"(, "road": )" + list(roadTemplates, false) + R"(, "recommend": )" + list(6, false) + "}";
    }
};

std::string loadResult(const PenPals& file) {
    // Each call gets a directory of its own, so no file from an earlier case can be picked up.
    test::ContentDirectory dir;
    dir.write("pen-pals.json", file.json());
    try {
        EXPECT_TRUE(PenPalContent::load(dir.path()));
        return "";
    } catch (const ContentValidationError& error) {
        // Exactly one issue is expected even when the same bad text stands in all three
        // categories.
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "pen-pals.json");
        EXPECT_EQ(error.issues[0].rule, "penPals");
        return error.issues[0].message;
    }
}

TEST(PenPalContent, RefusesEveryBrokenRuleWithTheOneFinding) {
    // Applies one change to a fresh, sound file, so cases cannot affect each other.
    const auto with = [](auto change) {
        PenPals file;
        change(file);
        return file;
    };
    const auto texts = [&](std::string zh, std::string en) {
        return with([=](PenPals& f) { f.firstTexts = text(zh, en); });
    };
    struct Case {
        const char* what;
        PenPals file;
        std::string expected;
    };
    // A doubled backslash in C++ puts an escape such as \n into the JSON, and the character itself
    // arises only on decoding. A raw line break would be a JSON syntax error and would never reach
    // the template rules.
    const std::array cases{
        Case{"sound", PenPals{}, ""},
        Case{"the slots side by side", texts("{city}{traveler}", "{city}{traveler}"), ""},
        Case{"no slot at all", texts("你好", "Hello"), ""},
        Case{"leading spaces", texts("  你好", "  Hello"), ""},
        Case{"version 2", with([](PenPals& f) { f.version = 2; }), general},
        Case{"five road templates", with([](PenPals& f) { f.roadTemplates = 5; }), general},
        Case{"a repeated id", with([](PenPals& f) { f.secondGreetingId = "t5"; }), general},
        // "é" written composed and decomposed is one id.
        Case{"canonically equal ids", with([](PenPals& f) {
                 // One code point, two bytes in UTF-8.
                 f.firstId = "caf\u00e9";
                 // A plain "e" followed by a combining accent, three bytes in UTF-8. Comparing
                 // bytes would take the two ids for different ones.
                 f.secondGreetingId = "cafe\u0301";
             }),
             general},
        Case{"an id of spaces", with([](PenPals& f) { f.firstId = "   "; }), general},
        Case{"a third language",
             with([](PenPals& f) { f.firstTexts = R"({"zh-Hans": "卡", "en": "C", "ja": "カ"})"; }), general},
        Case{"no English", with([](PenPals& f) { f.firstTexts = R"({"zh-Hans": "卡"})"; }), general},
        Case{"only white space", texts("卡", " \\t "), general},
        Case{"markup", texts("卡", "a <b>card</b>"), general},
        Case{"a line break", texts("卡", "one\\ntwo"), general},
        Case{"a line separator", texts("卡\\u2028片", "Card"), general},
        Case{"an unclosed slot", texts("{city", "Card"), general},
        Case{"a closing brace alone", texts("city}", "Card"), general},
        Case{"a brace inside a slot", texts("{ci{ty}", "Card"), general},
        Case{"another slot", texts("{name}", "{name}"), general},
        Case{"an empty slot", texts("{}", "Card"), general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadResult(c.file), c.expected) << c.what;

    // One id in two lists is allowed: every list above shares "t0" … "t4".
    test::ContentDirectory empty;
    // A directory without the file gives no content and is not an error.
    EXPECT_FALSE(PenPalContent::load(empty.path()));
    empty.write("pen-pals.json", R"({"version": 1, "greeting": []})");
    // With whole lists missing, the file fails in decoding, before the template rules are applied,
    // hence the other exception type.
    EXPECT_THROW((void)PenPalContent::load(empty.path()), DecodingError);
}

TEST(PenPalContent, ChoosesByCardIdAndCategoryWhateverTheFileOrder) {
    test::ContentDirectory dir;
    dir.write("pen-pals.json", PenPals{}.json());
    const PenPalContent content = PenPalContent::load(dir.path()).value();
    std::vector<std::string> ids;
    for (const auto& entry : content.greeting)
        ids.push_back(entry.id);
    // The file lists t5 first, but loading sorts by id. The choice below is an index into this
    // list, so a reordered file must not change the text of an existing card.
    EXPECT_EQ(ids, (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5"}));

    const Uuid card = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d").value();
    const LocalizedText city{{"en", "Porto"}, {"zh-Hans", "波尔图"}};
    const LocalizedText traveler{{"en", "a shiba traveller"}, {"zh-Hans", "柴犬旅人"}};
    // FNV-1a of "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D" + category: greeting 2541950899 (mod 6 = 1),
    // road 4144602306 (0), recommend 3025040638 (4).
    EXPECT_EQ(content.text(card, PenPalCategory::greeting, city, traveler),
              (LocalizedText{{"en", "Card 1"}, {"zh-Hans", "卡1"}}));
    // Index 0 is t0 after sorting. In file order it would be t5, whose text comes from the slots,
    // and the result would differ.
    EXPECT_EQ(content.text(card, PenPalCategory::road, city, traveler),
              (LocalizedText{{"en", "Card 0"}, {"zh-Hans", "卡0"}}));
    EXPECT_EQ(content.text(card, PenPalCategory::recommend, city, traveler),
              (LocalizedText{{"en", "Card 4"}, {"zh-Hans", "卡4"}}));

    // Some card lands on "t5", the template with both slots, and gets them filled.
    std::optional<LocalizedText> filled;
    // Only t5 can begin with "A shiba"; the other texts begin with "Card". Missing one template in
    // six 200 times running has a chance of about 1.5 in 10^16, and the optional would then stay
    // empty and fail the comparison below.
    for (int i = 0; i < 200 && !filled; ++i)
        if (auto texts = content.text(Uuid::random(), PenPalCategory::road, city, traveler);
            texts->at("en").starts_with("A shiba"))
            filled = texts;
    // The traveller begins the sentence, so the English text starts with a capital.
    EXPECT_EQ(filled, (LocalizedText{{"en", "A shiba traveller in Porto"}, {"zh-Hans", "柴犬旅人在波尔图"}}));

    // This card gets t0, which has no slots, yet a name lacking one of the two languages still
    // gives no text. The next line does the same for the traveler.
    EXPECT_FALSE(content.text(card, PenPalCategory::road, {{"zh-Hans", "波尔图"}}, traveler));
    EXPECT_FALSE(content.text(card, PenPalCategory::road, city, {{"en", "a shiba traveller"}}));
}

TEST(PenPalContent, ShippedTemplatesLoadAndFillEveryCategory) {
    const CityCatalog catalog = CityCatalog::load(test::shippedContent());
    ASSERT_TRUE(catalog.penPals());
    const LocalizedText city{{"en", "Porto"}, {"zh-Hans", "波尔图"}};
    const LocalizedText traveler{{"en", "Mochi"}, {"zh-Hans", "麻薯"}};
    for (const PenPalCategory category :
         {PenPalCategory::greeting, PenPalCategory::road, PenPalCategory::recommend}) {
        // The shipped file is held to eight templates a category, above the six that loading
        // demands.
        EXPECT_GE(catalog.penPals()->templates(category).size(), 8u);
        // Cards are random, so this samples the templates. A brace left in either language would
        // mean a slot that was not filled.
        for (int i = 0; i < 20; ++i) {
            const auto texts = catalog.penPalText(Uuid::random(), category, city, traveler);
            ASSERT_TRUE(texts);
            EXPECT_EQ(texts->at("en").find('{'), std::string::npos);
            EXPECT_EQ(texts->at("zh-Hans").find('{'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace roam
