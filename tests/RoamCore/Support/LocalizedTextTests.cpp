/*
 * Checks the container that holds a text per language code: it must act like a sorted string map
 * while its copies share storage. The first tests run it beside a std::map or compare its walk
 * with expected pairs, and the copy test changes one copy and looks at the others. The last two
 * cover its JSON form, which must fail as a map does, and the rule that decides whether a set of
 * texts is complete.
 */
#include "RoamCore/Support/LocalizedText.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace roam {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens the texts in walking order, so that comparing two results checks order as well as
// content.
Pairs pairsOf(const LocalizedText& texts) {
    return Pairs(texts.begin(), texts.end());
}

// The value type must walk, find and erase exactly as the sorted map it replaced, whatever order codes
// arrive in and however many spill past the inline slots.
TEST(LocalizedText, BehavesLikeASortedMapOverAnyCodes) {
    // The lists hold from two to six codes, both sorted and not, and the last repeats en to try a
    // second insertion.
    const std::array<std::vector<std::string>, 4> arrivals{{
        {"zh-Hans", "en"},
        {"zh-Hant", "fr", "en", "de", "zh-Hans"},
        {"de", "en", "fr", "zh-Hans", "zh-Hant", "ja"},
        {"en", "en", "zh-Hans", "de"},
    }};
    for (const auto& codes : arrivals) {
        LocalizedText texts;
        std::map<std::string, std::string> reference;
        for (const std::string& code : codes) {
            // The size is part of the text, so a repeated code arrives with a different text. In
            // the last list en is first stored as "text en0"; the second try offers "text en1" and
            // must change nothing.
            const auto [it, inserted] = texts.emplace(code, "text " + code + std::to_string(texts.size()));
            const auto expected = reference.emplace(code, "text " + code + std::to_string(reference.size()));
            EXPECT_EQ(inserted, expected.second) << code;
            EXPECT_EQ(it->second, expected.first->second) << code;
        }
        EXPECT_EQ(pairsOf(texts), Pairs(reference.begin(), reference.end()));
        EXPECT_EQ(texts.size(), reference.size());
        for (const std::string& code : codes) {
            EXPECT_TRUE(texts.contains(code));
            EXPECT_EQ(texts.at(code), reference.at(code));
        }
        // No list contains the code it, so each kind of lookup must report it as absent.
        EXPECT_FALSE(texts.contains("it"));
        EXPECT_EQ(texts.find("it"), texts.end());
        EXPECT_THROW((void)texts.at("it"), LocalizedTextError);

        // Erase from the front, where every later entry moves back across the inline slots.
        while (!reference.empty()) {
            // Taken as a copy because the entry it comes from is erased below.
            const std::string first = reference.begin()->first;
            EXPECT_EQ(texts.erase(first), 1u);
            reference.erase(first);
            EXPECT_EQ(pairsOf(texts), Pairs(reference.begin(), reference.end()));
        }
        EXPECT_TRUE(texts.empty());
        // Erasing from an empty text is no error and reports that nothing was removed.
        EXPECT_EQ(texts.erase("en"), 0u);
    }
}

TEST(LocalizedText, FillsAndComparesAsAMap) {
    // The first text given for a code wins, so "ignored" is dropped, unlike a repeated key in JSON
    // text, where the last value wins.
    LocalizedText texts{{"zh-Hans", "巴黎"}, {"en", "Paris"}, {"en", "ignored"}};
    EXPECT_EQ(pairsOf(texts), (Pairs{{"en", "Paris"}, {"zh-Hans", "巴黎"}}));
    // Indexing creates a missing code, and the new one takes its sorted place between en and
    // zh-Hans.
    texts["fr"] = "Paris";
    texts["en"] += "!";
    EXPECT_EQ(pairsOf(texts), (Pairs{{"en", "Paris!"}, {"fr", "Paris"}, {"zh-Hans", "巴黎"}}));
    texts.insert_or_assign("fr", "Lutèce");
    EXPECT_EQ(texts.at("fr"), "Lutèce");

    // Listed in another order than texts was filled, as equality must depend on the content alone.
    const LocalizedText same{{"fr", "Lutèce"}, {"zh-Hans", "巴黎"}, {"en", "Paris!"}};
    EXPECT_EQ(texts, same);
    EXPECT_NE(texts, (LocalizedText{{"en", "Paris!"}}));
    EXPECT_LT((LocalizedText{{"en", "A"}}), (LocalizedText{{"en", "B"}}));

    LocalizedText copy = texts;
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(texts.size(), 3u);

    // Both content languages in one step, into an empty text and over present ones.
    copy.assignContentTexts("Lyon", "里昂");
    EXPECT_EQ(pairsOf(copy), (Pairs{{"en", "Lyon"}, {"zh-Hans", "里昂"}}));
    // An empty text is stored and does not remove the code, and fr, which is not a content
    // language, is left alone.
    texts.assignContentTexts("", "巴黎市");
    EXPECT_EQ(pairsOf(texts), (Pairs{{"en", ""}, {"fr", "Lutèce"}, {"zh-Hans", "巴黎市"}}));
}

// Copies share their texts until one of them changes: every way of changing a text changes that copy
// alone, the value it was copied from and the copies made before reading as they did.
TEST(LocalizedText, ChangingACopyLeavesTheOthersAsTheyWere) {
    const LocalizedText original{
        {"en", "Lisbon, by the river mouth"}, {"zh-Hans", "里斯本"}, {"pt", "Lisboa"}};
    const Pairs before = pairsOf(original);
    struct Change {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*apply)(LocalizedText&);
    };
    const std::array<Change, 10> changes{{
        {"operator[]", [](LocalizedText& t) { t["en"] += "!"; }},
        {"a new code", [](LocalizedText& t) { t["fr"] = "Lisbonne"; }},
        {"insert_or_assign", [](LocalizedText& t) { t.insert_or_assign("pt", "Lisboa!"); }},
        {"at", [](LocalizedText& t) { t.at("zh-Hans") = "里斯本!"; }},
        {"erase", [](LocalizedText& t) { t.erase("en"); }},
        {"erase another code", [](LocalizedText& t) { t.erase("pt"); }},
        {"assignContentTexts", [](LocalizedText& t) { t.assignContentTexts("Porto", "波尔图"); }},
        {"a walk that writes",
         [](LocalizedText& t) {
             // The pair is taken by value, yet the write reaches the container, so text must act
             // as a reference to the stored string.
             for (auto [code, text] : t)
                 text += "?";
         }},
        {"find", [](LocalizedText& t) { t.find("pt")->second = "x"; }},
        {"clear", [](LocalizedText& t) { t.clear(); }},
    }};
    for (const Change& change : changes) {
        LocalizedText copy = original;
        // A second copy made before the change, so that the untouched side is checked both in the
        // source and in another copy.
        const LocalizedText earlier = copy;
        EXPECT_EQ(copy, original) << change.name;
        change.apply(copy);
        // Guards the checks below: a change that did nothing would leave the others intact for the
        // wrong reason.
        EXPECT_NE(copy, original) << change.name;
        EXPECT_EQ(pairsOf(original), before) << change.name;
        EXPECT_EQ(pairsOf(earlier), before) << change.name;
    }
}

// Keys leave in code order and every other code survives a round trip; errors read as for any
// dictionary of strings.
TEST(LocalizedText, JsonKeepsEveryCodeInCodeOrder) {
    // The codes arrive with the Chinese ones first and must leave sorted, so the order of the
    // input text is not kept.
    const auto texts =
        decodeJsonText<LocalizedText>(R"({"zh-Hans":"里昂","zh-Hant":"里昂","de":"Lyon","en":"Lyon"})");
    EXPECT_EQ(encodeJsonText(texts), R"({"de":"Lyon","en":"Lyon","zh-Hans":"里昂","zh-Hant":"里昂"})");
    EXPECT_EQ(jsonTypeName<LocalizedText>(), "Dictionary");

    const std::array<std::pair<const char*, DecodingError::Kind>, 3> failures{{
        {R"(["en"])", DecodingError::Kind::typeMismatch},
        {R"({"en":1})", DecodingError::Kind::typeMismatch},
        {R"({"en":null})", DecodingError::Kind::valueNotFound},
    }};
    for (const auto& [text, kind] : failures) {
        try {
            (void)decodeJsonText<LocalizedText>(text);
            ADD_FAILURE() << "decoded " << text;
        } catch (const DecodingError& error) {
            // The same text is decoded as a plain map of strings, and its error sets the expected
            // kind and message.
            try {
                (void)decodeJsonText<std::map<std::string, std::string>>(text);
            } catch (const DecodingError& expected) {
                EXPECT_EQ(error.kind(), expected.kind()) << text;
                EXPECT_EQ(std::string(error.what()), std::string(expected.what())) << text;
            }
            EXPECT_EQ(error.kind(), kind) << text;
        }
    }
}

TEST(LocalizedText, CompletenessFollowsItsRule) {
    struct Case {
        LocalizedText texts;
        CompletenessRule rule;
        bool complete;
    };
    // The default rule refuses a blank such as " ", nonEmpty accepts it but not "", and present
    // accepts even "". A further code like de does no harm unless onlyContentLanguages is set.
    const std::array<Case, 9> cases{{
        {{{"en", "Lyon"}, {"zh-Hans", "里昂"}}, {}, true},
        {{{"en", "Lyon"}}, {}, false},
        {{{"en", " "}, {"zh-Hans", "里昂"}}, {}, false},
        {{{"en", " "}, {"zh-Hans", "里昂"}}, {.each = TextPresence::nonEmpty}, true},
        {{{"en", ""}, {"zh-Hans", "里昂"}}, {.each = TextPresence::nonEmpty}, false},
        {{{"en", ""}, {"zh-Hans", ""}}, {.each = TextPresence::present}, true},
        {{{"de", "Lyon"}, {"en", "Lyon"}, {"zh-Hans", "里昂"}}, {}, true},
        {{{"de", "Lyon"}, {"en", "Lyon"}, {"zh-Hans", "里昂"}}, {.onlyContentLanguages = true}, false},
        {{{"en", "Lyon"}, {"zh-Hans", "里昂"}}, {.onlyContentLanguages = true}, true},
    }};
    // Walks by index so that a failure can name its case.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(isComplete(cases[i].texts, cases[i].rule), cases[i].complete) << "case " << i;
}

}  // namespace
}  // namespace roam
