#include "RoamCore/Support/StorySlots.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {
namespace {

const std::map<std::string, std::string> values{
    {"pet", "Mochi"}, {"city", "Kyoto"}, {"b", "B"}, {"", "(empty)"}, {" pet ", "spaced"}};

TEST(StorySlots, InspectAndRenderTogether) {
    struct Case {
        std::string_view text;
        std::set<std::string> names;
        bool malformed;
        std::string_view rendered;
    };
    const std::array<Case, 12> cases{{
        {"No braces at all.", {}, false, "No braces at all."},
        {"Hello {pet}, welcome to {city}. {pet}!",
         {"pet", "city"},
         false,
         "Hello Mochi, welcome to Kyoto. Mochi!"},
        {"{}", {""}, false, "(empty)"},
        {"{ pet }", {" pet "}, false, "spaced"},
        {"a } b", {}, true, "a } b"},
        {"{a{b}", {"b"}, true, "{aB"},
        {"x {pet", {}, true, "x {pet"},
        {"{pet}}", {"pet"}, true, "Mochi}"},
        {"}{pet}", {"pet"}, true, "}Mochi"},
        {"{城市}里", {"城市"}, false, "{城市}里"},  // no value: kept as written
        {"{pe\nt}", {"pe\nt"}, false, "{pe\nt}"},
        {"{pet}{city}", {"pet", "city"}, false, "MochiKyoto"},
    }};
    for (const Case& c : cases) {
        const StorySlots::Inspection inspection = StorySlots::inspect(c.text);
        EXPECT_EQ(inspection.names, c.names) << c.text;
        EXPECT_EQ(inspection.hasMalformed, c.malformed) << c.text;
        EXPECT_EQ(StorySlots::render(c.text, values), c.rendered) << c.text;
    }
}

TEST(StorySlots, BraceCarryingACombiningMarkIsAnOrdinaryCharacter) {
    const std::string accentedOpen = "{\u0301pet}";  // "{" + combining acute forms one character
    StorySlots::Inspection inspection = StorySlots::inspect(accentedOpen);
    EXPECT_TRUE(inspection.names.empty());
    EXPECT_TRUE(inspection.hasMalformed);  // the lone "}" is stray
    EXPECT_EQ(StorySlots::render(accentedOpen, values), accentedOpen);

    // The accented "}" does not close, so the next "{" abandons the open placeholder.
    const std::string accentedClose = "{pet}\u0308 and {city}";
    inspection = StorySlots::inspect(accentedClose);
    EXPECT_TRUE(inspection.hasMalformed);
    EXPECT_EQ(inspection.names, (std::set<std::string>{"city"}));
    EXPECT_EQ(StorySlots::render(accentedClose, values), "{pet}\u0308 and Kyoto");

    const std::string accentedNested = "{a{\u0301b}";
    inspection = StorySlots::inspect(accentedNested);
    EXPECT_FALSE(inspection.hasMalformed);
    EXPECT_EQ(inspection.names, (std::set<std::string>{"a{\u0301b"}));
}

TEST(StorySlots, InsertedValuesAreNeverScannedAgain) {
    const std::map<std::string, std::string> tricky{{"pet", "{city}"}, {"city", "Kyoto"}, {"x", "}{"}};
    EXPECT_EQ(StorySlots::render("{pet} in {city}", tricky), "{city} in Kyoto");
    EXPECT_EQ(StorySlots::render("{x}{pet}", tricky), "}{{city}");
}

TEST(StorySlots, RenderCopiesTextWithoutOpenBraceUnchanged) {
    const std::string text = "Only a stray } and émoji \U0001F375";
    EXPECT_EQ(StorySlots::render(text, values), text);
    EXPECT_EQ(StorySlots::render("", values), "");
    EXPECT_EQ(StorySlots::inspect("").names.size(), 0u);
}

TEST(StorySlots, PatternRemovesExactlyTheWellFormedPlaceholders) {
    const text::Regex& pattern = StorySlots::pattern();
    EXPECT_EQ(&pattern, &StorySlots::pattern());  // compiled once and shared
    EXPECT_EQ(pattern.replacingAll("Hi {pet}, {} at {city}", ""), "Hi ,  at ");
    EXPECT_EQ(pattern.replacingAll("{a{b} c}", ""), "{a c}");
    const auto match = pattern.firstMatch("see {city} now");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->group("see {city} now", 1), "city");
}

// The loaders' variants: "<" alone or "<" and ">" refused, line breaks allowed or not.
TEST(StorySlots, PlainTextKeepsToItsRules) {
    struct Case {
        std::string_view text;
        StorySlots::TextRules rules;
        bool accepted;
    };
    const StorySlots::TextRules paragraph{.oneParagraph = true};
    const StorySlots::TextRules strict{.refused = "<>", .oneParagraph = true};
    const std::array<Case, 16> cases{{
        {"Hello {pet}", {}, true},
        {"Hello {city}", {}, false},  // a slot that is not allowed
        {"Hello {}", {}, false},      // the empty name is a slot too
        {"   ", {}, false},
        {"", {}, false},
        {"a } b", {}, false},
        {"{pet", {}, false},
        {"Ferry {\u0301", {}, true},  // an accented brace is an ordinary character
        {"<b>Ferry</b>", {}, false},
        {"a > b", {}, true},
        {"a > b", strict, false},
        {"Two\nlines", {}, true},
        {"Two\nlines", paragraph, false},
        {"Two\u2028lines", paragraph, false},
        {"Two\u0085lines", strict, false},
        {"Tab\tis fine", strict, true},
    }};
    const std::set<std::string> allowed{"pet"};
    for (const Case& c : cases)
        EXPECT_EQ(StorySlots::isPlainText(c.text, allowed, c.rules), c.accepted) << c.text;

    // Both content languages must be there and pass; other codes are not looked at.
    const LocalizedText withOther{{"zh-Hans", "{pet}好"}, {"en", "Hi {pet}"}, {"fr", "<"}};
    const LocalizedText englishOnly{{"en", "Hi {pet}"}};
    const LocalizedText twoLines{{"zh-Hans", "好\n好"}, {"en", "Hi"}};
    EXPECT_TRUE(StorySlots::isPlainText(withOther, allowed));
    EXPECT_FALSE(StorySlots::isPlainText(englishOnly, allowed));
    EXPECT_TRUE(StorySlots::isPlainText(twoLines, allowed));
    EXPECT_FALSE(StorySlots::isPlainText(twoLines, allowed, paragraph));
}

TEST(StorySlots, AValueThatBeginsASentenceStartsWithACapital) {
    const std::map<std::string, std::string> values{{"who", "a traveller from afar"}, {"city", "lisbon"}};
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{who} waved.", "A traveller from afar waved."},
        {"It rained in {city}. {who} counted trains.", "It rained in lisbon. A traveller from afar counted trains."},
        {"Hello! {who} is here? {who} is.", "Hello! A traveller from afar is here? A traveller from afar is."},
        {"He wrote: \u201C{who} says hi.\u201D", "He wrote: \u201CA traveller from afar says hi.\u201D"},
        {"Look up tonight. {who}\u201D", "Look up tonight. A traveller from afar\u201D"},
        {"Today {who} walked, e.g. far.", "Today a traveller from afar walked, e.g. far."},
        {"Friends, {who} too.", "Friends, a traveller from afar too."},
        {"{missing} stays.", "{missing} stays."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StorySlots::renderSentences(c.text, values), c.expected);
    }
    // The plain render leaves every value as written.
    EXPECT_EQ(StorySlots::render("{who} waved.", values), "a traveller from afar waved.");
}

}  // namespace
}  // namespace roam
