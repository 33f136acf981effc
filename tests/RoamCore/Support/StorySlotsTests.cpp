/*
 * Checks the slots in braces that story text leaves for values: how they are found, filled, set as
 * quotations, capitalised at the start of a sentence and accepted or refused in loaded text.
 * Inspecting and rendering run over the same table, so what one reports and what the other
 * replaces are held to the same reading of the braces. The quoting and sentence forms fill slots
 * as the plain one does and also adjust the punctuation or the first letter. Loader checks combine
 * the slot names found with rules on markup and line breaks.
 */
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

// The empty key and the key with spaces are there on purpose: slot names are looked up exactly as
// written, so "{}" and "{ pet }" find these entries and not "pet".
const std::map<std::string, std::string> values{
    {"pet", "Mochi"}, {"city", "Kyoto"}, {"b", "B"}, {"", "(empty)"}, {" pet ", "spaced"}};

TEST(StorySlots, InspectAndRenderTogether) {
    struct Case {
        std::string_view text;
        // A set, so a slot used twice is reported once.
        std::set<std::string> names;
        bool malformed;
        std::string_view rendered;
    };
    // Malformed text is still rendered: good slots are filled and stray braces stay. In "{a{b}"
    // the second "{" abandons the first, which leaves "{a" as plain text and turns {b} into "B",
    // giving "{aB". A slot without a value is not malformed. A name may hold a line break.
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

// A reader's answer set into a sentence reads as a quotation of it: one pair of marks, and no sentence
// stop piled onto the answer's own question or exclamation mark.
TEST(StorySlots, AQuotedAnswerIsPunctuatedAsAQuotation) {
    struct Case {
        std::string_view language;
        std::string_view text;
        std::string answer;
        std::string_view rendered;
    };
    // Marks are added only where the sentence has none around the slot, and the answer is trimmed
    // first. In English the sentence's stop or comma goes inside the closing mark: "Jam first."
    // before a comma becomes “Jam first,”. In Chinese it stays outside and the answer's own 。 is
    // dropped. An answer ending in a question mark, exclamation mark or ellipsis takes the place
    // of the sentence's full stop. Quotation marks within the answer become single ones.
    const std::array<Case, 20> cases{{
        {"en", "I thought of {memory}.", "You went jam first, didn't you?",
         "I thought of “You went jam first, didn't you?”"},
        {"en", "I remembered “{memory}”.", "What a view!", "I remembered “What a view!”"},
        {"en", "I remembered “{memory}”.", "Let's go.", "I remembered “Let's go.”"},
        {"en", "I remembered “{memory}”.", "Maybe next time…", "I remembered “Maybe next time…”"},
        {"en", "I remembered “{memory}”.", "Maybe...", "I remembered “Maybe...”"},
        {"en", "I remembered “{memory}”.", " jam first \n", "I remembered “jam first.”"},
        {"en", "You said “{memory}”, and I smiled.", "Jam first?", "You said “Jam first?” and I smiled."},
        {"en", "You said “{memory}”, and I smiled.", "Jam first.", "You said “Jam first,” and I smiled."},
        {"en", "You asked “{memory}”. I kept it in mind.", "How tall is it?",
         "You asked “How tall is it?” I kept it in mind."},
        {"en", "{pet} heard “{memory}” and {pet} smiled.", "Say “cheese”",
         "Mochi heard “Say ‘cheese’” and Mochi smiled."},
        {"zh-Hans", "我想起了{memory}。", "你选的是先抹果酱吧？", "我想起了“你选的是先抹果酱吧？”"},
        {"zh-Hans", "我想起了“{memory}”。", "真好看！", "我想起了“真好看！”"},
        {"zh-Hans", "我想起了“{memory}”。", "先抹果酱。", "我想起了“先抹果酱”。"},
        {"zh-Hans", "我想起了“{memory}”。", "下次吧……", "我想起了“下次吧……”"},
        {"zh-Hans", "我想起了“{memory}”。", "先抹果酱", "我想起了“先抹果酱”。"},
        // A Chinese clause that goes on after a quotation ending in ？ or ！ keeps its comma.
        {"zh-Hans", "你问“{memory}”，我一直记着。", "塔有多高？", "你问“塔有多高？”，我一直记着。"},
        {"zh-Hans", "关于“{memory}”，我琢磨了好几天。", "那么长的白天，正合我意！",
         "关于“那么长的白天，正合我意！”，我琢磨了好几天。"},
        {"zh-Hans", "你问“{memory}”。我一直记着。", "塔有多高？", "你问“塔有多高？”我一直记着。"},
        {"zh-Hans", "你说“{memory}”，我一直记着。", "先抹果酱。", "你说“先抹果酱”，我一直记着。"},
        {"zh-Hans", "你说“{memory}”，我一直记着。", "他说“好”", "你说“他说‘好’”，我一直记着。"},
    }};
    for (const Case& c : cases) {
        // A fresh copy for each row, with the other values kept, since one sentence also fills
        // {pet}.
        std::map<std::string, std::string> slots = values;
        slots["memory"] = c.answer;
        // The third argument names the one slot treated as a quotation; the language chooses
        // between the two sets of punctuation rules.
        EXPECT_EQ(StorySlots::renderQuoting(c.text, slots, "memory", c.language), c.rendered)
            << c.language << ": " << c.text << " / " << c.answer;
    }
}

// Braces are compared as whole user-perceived characters. A search for the byte "{" would find one
// in each of these texts and open a slot where the reader sees another character.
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

    // Inside an open slot an accented brace is part of the name. It does not start the slot anew
    // as a plain "{" would, so the whole of it up to "}" is one name.
    const std::string accentedNested = "{a{\u0301b}";
    inspection = StorySlots::inspect(accentedNested);
    EXPECT_FALSE(inspection.hasMalformed);
    EXPECT_EQ(inspection.names, (std::set<std::string>{"a{\u0301b"}));
}

// Rendering goes over the text once and copies values out as they are. A second pass would turn
// the first result into "Kyoto in Kyoto", and would let a value's own braces pair up with the text
// around them.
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

// The expression must agree with the scanner on what a slot is, for text without accented braces:
// empty names count, and of nested braces only the inner pair does.
TEST(StorySlots, PatternRemovesExactlyTheWellFormedPlaceholders) {
    const text::Regex& pattern = StorySlots::pattern();
    EXPECT_EQ(&pattern, &StorySlots::pattern());  // compiled once and shared
    EXPECT_EQ(pattern.replacingAll("Hi {pet}, {} at {city}", ""), "Hi ,  at ");
    // Taking out {b} leaves "{a c}", which looks like a slot itself, but replacing does not go
    // back over its result.
    EXPECT_EQ(pattern.replacingAll("{a{b} c}", ""), "{a c}");
    const auto match = pattern.firstMatch("see {city} now");
    ASSERT_TRUE(match.has_value());
    // Group 1 is the name without its braces. The match is given the searched text again to cut
    // the name from, so it must be the same text.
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
    // Without rules, "<" is refused while ">" and line breaks pass. One paragraph refuses every
    // kind of break tried here, U+2028 and U+0085 included, but not a tab. Blank text and stray
    // braces fail under the default rules.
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
    // The French entry is a bare "<", which would be refused if it were looked at.
    EXPECT_TRUE(StorySlots::isPlainText(withOther, allowed));
    EXPECT_FALSE(StorySlots::isPlainText(englishOnly, allowed));
    EXPECT_TRUE(StorySlots::isPlainText(twoLines, allowed));
    // The rules reach each language's text: here the Chinese alone has the break, and that is
    // enough to refuse the whole.
    EXPECT_FALSE(StorySlots::isPlainText(twoLines, allowed, paragraph));
}

TEST(StorySlots, AValueThatBeginsASentenceStartsWithACapital) {
    // Hides the values shared by the tests above. They are in lower case, so that a capital in a
    // result can only come from the rendering.
    const std::map<std::string, std::string> values{{"who", "a traveller from afar"}, {"city", "lisbon"}};
    // A sentence begins at the start of the text, after a stop, question or exclamation mark, and
    // just inside an opening quotation mark, even after a colon. A comma begins none, and "lisbon"
    // in mid-sentence stays as given. A slot with no value is left alone, its name not
    // capitalised.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{who} waved.", "A traveller from afar waved."},
        {"It rained in {city}. {who} counted trains.",
         "It rained in lisbon. A traveller from afar counted trains."},
        {"Hello! {who} is here? {who} is.",
         "Hello! A traveller from afar is here? A traveller from afar is."},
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
