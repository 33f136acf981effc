/*
 * Tests how two care scores become a tone, how a personality lines file is checked on loading, and
 * how one line is drawn for a pet on a given day. The loading cases start from a small valid
 * content, break it in one place, write it as JSON to a temporary directory and load it back. The
 * drawing cases call the content directly with a seed, an instant and a calendar. The last test
 * does the same with the content in the source tree, so editing those lines can make it fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "RoamCore/Records/Pets/PersonalityContent.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// UTC has no clock changes, so stepping by 86400 seconds lands on the same time of the next day.
const Calendar utc = Calendar::gregorian("UTC");
// Built from a compile-time path, so the test finds the content whatever the working directory is.
const std::filesystem::path shipped = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// The rows sit on the edges of the rules. A gap of 9 (45 against 36) is balanced and a gap of 10
// (46 against 36) has a leader. A gap of 30 (90 against 60) is strong and 29 is mild. The gap
// alone is not enough: 79 against 20 is 59 apart and still mild.
TEST(PersonalityTone, TheLeadingHabitAndItsStrength) {
    using L = PersonalityTone::Leading;
    using S = PersonalityTone::Strength;
    struct Case {
        std::int64_t talkative;
        std::int64_t observant;
        L leading;
        S strength;
    };
    constexpr std::array cases{
        Case{0, 1, L::balanced, S::mild},
        Case{0, 10, L::observant, S::mild},
        Case{45, 36, L::balanced, S::mild},
        Case{46, 36, L::talkative, S::mild},
        Case{90, 60, L::talkative, S::strong},
        Case{90, 61, L::talkative, S::mild},
        Case{79, 20, L::talkative, S::mild},
        Case{20, 95, L::observant, S::strong},
        Case{100, 100, L::balanced, S::mild},
        // Scores are not clamped when read: extremes neither overflow nor flip the sign.
        Case{INT64_MAX, INT64_MIN, L::talkative, S::strong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonalityTone::of({c.talkative, c.observant}), (PersonalityTone{c.leading, c.strength}))
            << c.talkative << "/" << c.observant;
}

FloatingLineContent line(std::string id, std::string en = "Hello there", std::string zh = "你好") {
    return FloatingLineContent{std::move(id), {{"zh-Hans", std::move(zh)}, {"en", std::move(en)}}};
}

// The smallest content that loads, apart from a third balanced line: two lines in each other pool,
// with no id shared between pools. Removing one line or copying one id therefore breaks exactly
// one pool. The version keeps its default, which the unchanged case needs to be a supported one.
PersonalityContent validContent() {
    PersonalityContent content;
    content.talkative = {{line("tm1"), line("tm2")}, {line("ts1"), line("ts2")}};
    content.observant = {{line("om1"), line("om2")}, {line("os1"), line("os2")}};
    content.balanced = {line("b1"), line("b2"), line("b3")};
    return content;
}

// Writes the content without checking it, so that broken content reaches the loader as it is.
Json fileOf(const PersonalityContent& c) {
    const auto pool = [](const std::vector<FloatingLineContent>& lines) {
        Json out = Json::array();
        for (const FloatingLineContent& l : lines)
            out.push_back(Json{{"id", l.id}, {"texts", l.texts}});
        return out;
    };
    return Json{{"version", c.version},
                {"talkative", {{"mild", pool(c.talkative.mild)}, {"strong", pool(c.talkative.strong)}}},
                {"observant", {{"mild", pool(c.observant.mild)}, {"strong", pool(c.observant.strong)}}},
                {"balanced", pool(c.balanced)}};
}

TEST(PersonalityContent, EachPoolNeedsTwoShortLiteralLinesWithIdsUniqueInTheFile) {
    // Every broken rule of a pool gives this same message, so a case shows which pool is blamed,
    // not which rule failed.
    const auto pools = [](const char* name) {
        return std::string(name) + " needs at least 2 short bilingual, slot-free lines with unique IDs";
    };
    struct Case {
        const char* name;
        std::function<void(PersonalityContent&)> change;
        std::string message;
    };
    // Each change touches one pool, because the loop below expects exactly one issue. For an id
    // used twice the later pool is blamed: tm1 stays valid in talkative.mild and balanced is
    // reported. The blank case mixes an ideographic space with an ordinary one, so both have to
    // count as blank.
    const std::vector<Case> cases{
        {"valid", [](PersonalityContent&) {}, ""},
        {"version 2", [](PersonalityContent& c) { c.version = 2; }, "Unsupported personality lines version"},
        {"one line", [](PersonalityContent& c) { c.observant.strong.pop_back(); }, pools("observant.strong")},
        {"an id reused in another pool", [](PersonalityContent& c) { c.balanced[2].id = "tm1"; },
         pools("balanced")},
        {"an id with a space", [](PersonalityContent& c) { c.talkative.mild[0].id = "t m"; },
         pools("talkative.mild")},
        {"a slot", [](PersonalityContent& c) { c.balanced[0].texts["en"] = "Hi {name}"; }, pools("balanced")},
        {"a percent sign", [](PersonalityContent& c) { c.balanced[0].texts["en"] = "100% sure"; },
         pools("balanced")},
        {"a line break", [](PersonalityContent& c) { c.balanced[0].texts["zh-Hans"] = "你\n好"; },
         pools("balanced")},
        {"blank", [](PersonalityContent& c) { c.balanced[0].texts["zh-Hans"] = "\u3000 "; },
         pools("balanced")},
        {"a third language", [](PersonalityContent& c) { c.balanced[0].texts["fr"] = "Salut"; },
         pools("balanced")},
        {"19 English words",
         [](PersonalityContent& c) {
             // The letters a to s make 19 words, one more than the 18 accepted by the next case.
             c.talkative.strong[1].texts["en"] = "a b c d e f g h i j k l m n o p q r s";
         },
         pools("talkative.strong")},
        {"18 English words",
         [](PersonalityContent& c) {
             c.talkative.strong[1].texts["en"] = "a b c d e f g h i j k l m n o p q r";
         },
         ""},
        {"31 Chinese characters",
         [](PersonalityContent& c) {
             // Length is in characters, not bytes: these 31 take 93 bytes in UTF-8.
             std::string text;
             for (int i = 0; i < 31; ++i)
                 text += "字";
             c.observant.mild[0].texts["zh-Hans"] = text;
         },
         pools("observant.mild")},
    };
    for (const Case& c : cases) {
        PersonalityContent content = validContent();
        c.change(content);
        test::ContentDirectory dir;
        dir.write("personality-lines.json", fileOf(content).dump());
        // Both outcomes are checked against the message. A load that returns must belong to a case
        // with an empty message, and one that throws must carry the expected text, so an
        // unexpected error in a valid case fails too.
        try {
            EXPECT_TRUE(PersonalityContent::load(dir.path()).has_value());
            EXPECT_EQ(c.message, "") << c.name;
        } catch (const ContentValidationError& error) {
            // Must be an ASSERT, since the next lines index the first issue.
            ASSERT_EQ(error.issues.size(), 1u);
            EXPECT_EQ(error.issues[0].message, c.message) << c.name;
            EXPECT_EQ(error.issues[0].rule, "personalityLines");
        }
    }
    // A directory without the file is not an error: loading gives no content instead of throwing.
    test::ContentDirectory empty;
    EXPECT_EQ(PersonalityContent::load(empty.path()), std::nullopt);
}

TEST(PersonalityContent, TheDaysLineIsStableAllDayAndIndependentOfFileOrder) {
    const PersonalityContent content = validContent();
    const Instant morning = *DayKey::date("2026-03-14", utc);
    const CareHabits balanced{5, 5};
    // With neither score above zero there is no line at all, not a balanced one.
    EXPECT_EQ(content.texts({0, 0}, 7, morning, utc), std::nullopt);
    EXPECT_EQ(content.texts({-3, 0}, 7, morning, utc), std::nullopt);
    const std::optional<LocalizedText> first = content.texts(balanced, 7, morning, utc);
    ASSERT_TRUE(first);
    // 86399 seconds after midnight is the last second of the same UTC day.
    EXPECT_EQ(content.texts(balanced, 7, morning.advanced(86399), utc), first);

    PersonalityContent reversed = content;
    std::reverse(reversed.balanced.begin(), reversed.balanced.end());
    for (int day = 0; day < 60; ++day) {
        const Instant at = morning.advanced(86400.0 * day);
        EXPECT_EQ(reversed.texts(balanced, 7, at, utc), content.texts(balanced, 7, at, utc));
    }

    // The pick matches the published mixing for one worked day: key = seed << 32 | 20260314.
    std::vector<FloatingLineContent> sorted = content.balanced;
    // The date stays below 2^32, so it never touches the seed in the upper half; here the key is
    // 30085031386. The seed has to be 64 bits wide before the shift, as shifting a 32-bit int by
    // 32 is undefined.
    const std::uint64_t key = (std::uint64_t{7} << 32) | 20260314ULL;
    const std::uint64_t x =
        SplitMix64::mix((SplitMix64::value(PersonalityContent::salt) ^ key) + SplitMix64::increment);
    EXPECT_EQ(first, sorted[x % 3].texts);
    // An empty pool gives nothing instead of dividing by zero.
    EXPECT_TRUE(FloatingLineContent::pick({}, 7, morning, utc, PersonalityContent::salt).empty());
}

TEST(PersonalityContent, TheShippedLinesLoadAndVaryOverAMonth) {
    const std::optional<PersonalityContent> content = PersonalityContent::load(shipped);
    ASSERT_TRUE(content);
    // One pair for each pool: mild and strong for either habit, then balanced.
    const std::array<CareHabits, 5> habits{{{40, 5}, {95, 20}, {5, 40}, {20, 95}, {30, 30}}};
    for (const CareHabits& h : habits) {
        std::set<std::string> seen;
        for (int day = 0; day < 30; ++day)
            seen.insert(
                content->texts(h, 0xC0FFEE, DayKey::date("2026-04-01", utc)->advanced(86400.0 * day), utc)
                    ->at("en"));
        // The set drops repeats, so a pool with fewer than ten different English texts cannot
        // pass.
        EXPECT_GE(seen.size(), 10u) << h.talkative << "/" << h.observant;
    }
}

}  // namespace
}  // namespace roam
