/*
 * Checks how WishContent loads tags.json and wish.json, which rules it enforces and how it reads a
 * wish. The tests start from new copies of the same valid JSON, change them if needed and load
 * them from a ContentDirectory. Loading covers the rules within the two files, while a separate
 * call compares the cities with a set of known ids. The rest works on the loaded content: tags
 * from keywords, cities from narrow rules, and the line shown when a wish comes true.
 */
#include "RoamCore/Records/Correspondence/WishContent.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using Set = std::set<std::string>;

const std::string kKeywordsMessage =
    "Wish keywords must cover existing tags and both languages; explanation must be literal bilingual text";
const std::string kFulfilledMessage = "The fulfilled line must be literal bilingual text";
const std::string kQuotedMessage =
    "The quoted fulfillment line must be bilingual and contain one {wish} placeholder per language";
const std::string kNarrowMessage = "Narrow wish rules need bilingual keywords, an existing tag and city IDs";

// Not in alphabetical order, so the loading test can see that the tags get sorted.
Json tagsFile() {
    return Json::array({"sea", "mountain", "spicy"});
}

// Parsed anew on each call, so a test may edit its copy freely. The first two narrow rules share
// city b and the third shares none, and the narrowing test needs both situations.
Json wishFile() {
    return parseJson(R"({
      "keywords": {
        "zh-Hans": {"sea": ["海", "沙滩"], "mountain": ["爬山"], "spicy": ["辣"]},
        "en": {"sea": ["sea", "beach"], "mountain": ["mountain", "hiking"], "spicy": ["spicy", "chili"]}
      },
      "unmatched": {"zh-Hans": "没有找到。", "en": "Nothing matched."},
      "fulfilled": {"zh-Hans": "愿望实现了。", "en": "Your wish came true."},
      "fulfilledQuoted": {"zh-Hans": "“{wish}”实现了。", "en": "\"{wish}\" came true."},
      "narrow": [
        {"keywords": {"zh-Hans": ["海边"], "en": ["beach", "beach town"]}, "tag": "sea", "cityIds": ["a", "b"]},
        {"keywords": {"zh-Hans": ["辣"], "en": ["spicy"]}, "tag": "spicy", "cityIds": ["b", "c"]},
        {"keywords": {"zh-Hans": ["雪山"], "en": ["glacier"]}, "tag": "mountain", "cityIds": ["d"]}
      ]
    })");
}

WishContent load(const Json& tags, const Json& wish) {
    test::ContentDirectory dir;
    dir.write("tags.json", dumpJson(tags));
    dir.write("wish.json", dumpJson(wish));
    return WishContent::load(dir.path());
}

// The message of the one finding, or "" when the files load.
std::string loadResult(const std::function<void(Json&)>& change) {
    Json wish = wishFile();
    change(wish);
    try {
        (void)load(tagsFile(), wish);
        return "";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "wish.json");
        EXPECT_EQ(error.issues[0].rule, "wish");
        return error.issues[0].message;
    }
}

TEST(WishContent, LoadsSortedTagsAndKeepsRuleOrder) {
    const WishContent content = load(tagsFile(), wishFile());
    EXPECT_EQ(content.tagIDs, (std::vector<std::string>{"mountain", "sea", "spicy"}));
    ASSERT_EQ(content.narrow.size(), 3u);
    EXPECT_EQ(content.narrow[0].tag, "sea");
    EXPECT_EQ(content.unmatched.at("en"), "Nothing matched.");

    // Both keys are optional: without them the rule list and the fulfilled line are simply empty.
    Json wish = wishFile();
    wish.erase("narrow");
    wish.erase("fulfilled");
    const WishContent bare = load(tagsFile(), wish);
    EXPECT_TRUE(bare.narrow.empty());
    EXPECT_FALSE(bare.fulfilled);

    // A missing wish.json throws, where the stray content loaders return an empty result, so this
    // content is not optional in a directory that is loaded.
    test::ContentDirectory missing;
    missing.write("tags.json", dumpJson(tagsFile()));
    EXPECT_THROW((void)WishContent::load(missing.path()), std::filesystem::filesystem_error);
    // The explanation is missing, so this fails as a decoding error and not as a broken keyword
    // rule.
    missing.write("wish.json", R"({"keywords": {}})");
    EXPECT_THROW((void)WishContent::load(missing.path()), DecodingError);
}

TEST(WishContent, EachBrokenRuleFailsWithItsMessage) {
    struct Case {
        const char* what;
        // A std::function, because each lambda in the table has a type of its own and the array
        // needs a single element type.
        std::function<void(Json&)> change;
        std::string expected;
    };
    // Tags and keywords must match both ways, so an extra "lake" is as wrong as a missing "spicy".
    // Keywords that differ only in case count as repeated. The explanation has no message of its
    // own and reports the keyword one. The quoted line takes {wish} exactly once per language and
    // no other slot.
    const std::array cases{
        Case{"sound", [](Json&) {}, ""},
        Case{"no English keywords", [](Json& w) { w["keywords"].erase("en"); }, kKeywordsMessage},
        Case{"an extra tag", [](Json& w) { w["keywords"]["en"]["lake"] = {"lake"}; }, kKeywordsMessage},
        Case{"a missing tag", [](Json& w) { w["keywords"]["zh-Hans"].erase("spicy"); }, kKeywordsMessage},
        Case{"an empty keyword list", [](Json& w) { w["keywords"]["en"]["sea"] = Json::array(); },
             kKeywordsMessage},
        Case{"a blank keyword", [](Json& w) { w["keywords"]["en"]["sea"].push_back(" \n"); },
             kKeywordsMessage},
        Case{"keywords equal but for case", [](Json& w) { w["keywords"]["en"]["sea"].push_back("Sea"); },
             kKeywordsMessage},
        Case{"a slot in the explanation", [](Json& w) { w["unmatched"]["en"] = "{pet} found nothing."; },
             kKeywordsMessage},
        Case{"no Chinese explanation", [](Json& w) { w["unmatched"].erase("zh-Hans"); }, kKeywordsMessage},
        Case{"a slot in the fulfilled line", [](Json& w) { w["fulfilled"]["zh-Hans"] = "{pet}做到了"; },
             kFulfilledMessage},
        Case{"a blank fulfilled line", [](Json& w) { w["fulfilled"]["en"] = "  "; }, kFulfilledMessage},
        Case{"two wishes quoted", [](Json& w) { w["fulfilledQuoted"]["en"] = "{wish} and {wish}"; },
             kQuotedMessage},
        Case{"no wish quoted", [](Json& w) { w["fulfilledQuoted"]["en"] = "It came true."; }, kQuotedMessage},
        Case{"another slot beside the wish", [](Json& w) { w["fulfilledQuoted"]["en"] = "{pet}: {wish}"; },
             kQuotedMessage},
        Case{"an unknown rule tag", [](Json& w) { w["narrow"][0]["tag"] = "lake"; }, kNarrowMessage},
        Case{"no rule cities", [](Json& w) { w["narrow"][1]["cityIds"] = Json::array(); }, kNarrowMessage},
        Case{"an empty rule city", [](Json& w) { w["narrow"][1]["cityIds"].push_back(""); }, kNarrowMessage},
        Case{"no Chinese rule keywords", [](Json& w) { w["narrow"][2]["keywords"].erase("zh-Hans"); },
             kNarrowMessage},
        Case{"a blank rule keyword", [](Json& w) { w["narrow"][2]["keywords"]["en"].push_back(" "); },
             kNarrowMessage},
        // The first broken check is the one reported.
        Case{"both the explanation and a rule",
             [](Json& w) {
                 w["unmatched"]["en"] = "{x}";
                 w["narrow"][0]["tag"] = "lake";
             },
             kKeywordsMessage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadResult(c.change), c.expected) << c.what;
}

// Loading accepts these city ids without knowing which exist; this later step compares them with
// the known set. A known id that no rule uses, such as "e", is fine.
TEST(WishContent, NarrowCitiesMustBeKnown) {
    const WishContent content = load(tagsFile(), wishFile());
    EXPECT_NO_THROW(content.validateNarrowCities({"a", "b", "c", "d", "e"}));
    try {
        // The rules name a, b, c and d. With b and c known, a and d are left over, and both go
        // into one finding.
        content.validateNarrowCities({"b", "c"});
        ADD_FAILURE() << "unknown cities passed";
    } catch (const ContentValidationError& error) {
        ASSERT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0], (ContentIssue{"wish.json", "wish", "Unknown narrow wish cities: a, d"}));
    }
}

TEST(WishContent, KeywordTagsAreWholeWordsInEnglishAndSubstringsInChinese) {
    const WishContent content = load(tagsFile(), wishFile());
    struct Case {
        std::string_view text;
        Language language;
        Set expected;
    };
    // English matching ignores case and lets punctuation end a word, so "Sea!" counts, but in
    // "seaside" a letter follows the keyword. A Chinese keyword may stand anywhere in the text:
    // "海边" contains "海", and "去沙滩爬山吃辣" contains one keyword of each tag.
    const std::array cases{
        Case{"by the sea", Language::en, {"sea"}},
        Case{"Sea!", Language::en, {"sea"}},
        Case{"seaside", Language::en, {}},
        Case{"season", Language::en, {}},
        Case{"BEACH and Hiking", Language::en, {"sea", "mountain"}},
        Case{"chili2go", Language::en, {}},  // a digit is part of the word
        Case{"海边", Language::zhHans, {"sea"}},
        Case{"去沙滩爬山吃辣", Language::zhHans, {"sea", "mountain", "spicy"}},
        // Each language reads its own keywords only.
        Case{"海边", Language::en, {}},
        Case{"beach", Language::zhHans, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content.keywordTags(c.text, c.language), c.expected) << c.text;
}

TEST(WishContent, NarrowingSkipsNegatedKeywordsAndIntersectsFiringRules) {
    // The second keyword contains the first, so in "no beach town" both have to count as negated.
    // In "not beach, beach town" the later mention is positive, and one is enough.
    const std::vector<std::string> beach{"beach", "beach town"};
    EXPECT_FALSE(WishContent::hasPositiveNarrowMatch(beach, "no beach town", Language::en));
    EXPECT_TRUE(WishContent::hasPositiveNarrowMatch(beach, "not beach, beach town", Language::en));
    EXPECT_FALSE(WishContent::hasPositiveNarrowMatch(beach, "non-beach", Language::en));
    EXPECT_TRUE(WishContent::hasPositiveNarrowMatch(beach, "a Beach Town", Language::en));
    EXPECT_FALSE(WishContent::hasPositiveNarrowMatch(beach, "beaches", Language::en));
    // In Chinese the negation counts when it stands right before the keyword, as in "不辣". In
    // "不去海边" another character stands between "不" and "海", so the match is positive.
    EXPECT_FALSE(WishContent::hasPositiveNarrowMatch({"辣"}, "不辣", Language::zhHans));
    EXPECT_FALSE(WishContent::hasPositiveNarrowMatch({"辣"}, "免辣", Language::zhHans));
    EXPECT_TRUE(WishContent::hasPositiveNarrowMatch({"海"}, "不去海边", Language::zhHans));
    EXPECT_TRUE(WishContent::hasPositiveNarrowMatch({"a.b"}, "a.b", Language::en)) << "keywords are literal";
    EXPECT_FALSE(WishContent::hasPositiveNarrowMatch({"a.b"}, "axb", Language::en));

    const WishContent content = load(tagsFile(), wishFile());
    struct Case {
        std::string_view text;
        Set tags;
        Set cities;
    };
    // The call takes no language, and texts in either one can fire a rule. Sea gives {a, b} and
    // spicy {b, c}, which share b. Sea and mountain give {a, b} and {d}, which share nothing and
    // are joined. "mountains" fires no rule, as the English keyword of the mountain rule is
    // "glacier".
    const std::array cases{
        Case{"beach town", {"sea"}, {"a", "b"}},
        // Two rules: the cities they share.
        Case{"spicy food at the beach", {"sea", "spicy"}, {"b"}},
        Case{"海边吃辣", {"sea", "spicy"}, {"b"}},
        // Nothing shared: all of their cities.
        Case{"beach or a glacier", {"sea", "mountain"}, {"a", "b", "d"}},
        Case{"不辣的海边", {"sea"}, {"a", "b"}},
        Case{"mountains", {}, {}},
    };
    for (const Case& c : cases) {
        const WishTarget target = content.narrowTarget(c.text);
        EXPECT_EQ(target.tags, c.tags) << c.text;
        EXPECT_EQ(target.cityIds, c.cities) << c.text;
        // Narrowing fills in tags and cities only, and the target's other parts stay unset.
        EXPECT_TRUE(target.countryCodes.empty() && target.continents.empty() && !target.writtenAt) << c.text;
    }
}

TEST(WishContent, FulfillmentLineQuotesTheWishWhenItCan) {
    const WishContent content = load(tagsFile(), wishFile());
    // The braces in the wish come out unchanged and are not taken for a slot. The wish is quoted
    // as written in both languages, so the English line holds Chinese text.
    WishFulfillment fulfillment{.parsedAt = Instant{1}, .cityId = "a", .wishText = "看海 {x}"};
    EXPECT_EQ(content.fulfillmentLine(fulfillment, Language::zhHans), "“看海 {x}”实现了。") << "verbatim";
    EXPECT_EQ(content.fulfillmentLine(fulfillment, Language::en), "\"看海 {x}\" came true.");
    // Without a wish text the quoted line cannot be filled, so the plain line is used.
    fulfillment.wishText.reset();
    EXPECT_EQ(content.fulfillmentLine(fulfillment, Language::en), "Your wish came true.");

    // With only the quoted line and no wish text, the result is empty. With neither line, having a
    // wish text does not help.
    Json wish = wishFile();
    wish.erase("fulfilled");
    const WishContent quotedOnly = load(tagsFile(), wish);
    EXPECT_FALSE(quotedOnly.fulfillmentLine(fulfillment, Language::en));
    wish.erase("fulfilledQuoted");
    fulfillment.wishText = "sea";
    EXPECT_FALSE(load(tagsFile(), wish).fulfillmentLine(fulfillment, Language::zhHans));
}

}  // namespace
}  // namespace roam
