/*
 * Checks the loading rules for the postcard lines file, its JSON round trip and the draw of one
 * line. The rule test changes one thing at a time in a small valid file, writes it to a temporary
 * directory and loads it from there, so both reading and validation run. A refusal carries one of
 * two messages: one for the postcard lines, one for the lines that recall an earlier visit. The
 * draw must depend on seed, key and line ids but not on list order. The last test loads the real
 * content file.
 */
#include "RoamCore/Records/Encounters/EncounterPostcardContent.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using Content = EncounterPostcardContent;
using Line = EncounterPostcardContent::Line;

// Both texts are only the beginning of the messages, which is why outcomes are compared by prefix.
constexpr std::string_view kPostcardRule = "At least four unique original bilingual literal lines";
constexpr std::string_view kRecollectionRule = "Recalled-photo lines need at least three";

Json lines(std::string_view prefix, int count, std::string zh, std::string en) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(
            {{"id", std::string(prefix) + std::to_string(i)}, {"texts", {{"zh-Hans", zh}, {"en", en}}}});
    return list;
}

Json fullContent() {
    // The lists are as short as the cases need: removing one entry from the lines, the courier
    // lines or the memory lines makes the file invalid. The courier variants of the recalled lines
    // name both slots, {city} and {courier}.
    return {
        {"version", 2},
        {"lines", lines("meet-", 4, "遇见了。", "We met.")},
        {"courierLines", lines("courier-", 4, "信使来了。", "A courier came.")},
        {"revisitLines", lines("revisit-", 3, "又到{city}。", "Back in {city}.")},
        {"courierRevisitLines", lines("courier-revisit-", 3, "{city}和{courier}。", "{courier} in {city}.")},
        {"memoryLines", lines("memory-", 3, "想起{city}。", "Thinking of {city}.")},
        {"courierMemoryLines", lines("courier-memory-", 3, "{courier}在{city}。", "{courier}, {city}.")}};
}

// The message of the one issue the load fails with, "loaded", or the kind of other error.
std::string loadOutcome(const Json& content) {
    // Another kind of exception, such as a file error, is not caught and fails the calling test.
    test::ContentDirectory dir;
    dir.write(std::string(Content::file), dumpJson(content));
    try {
        (void)Content::load(dir.path());
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues.front().file, "encounter-postcards.json");
        EXPECT_EQ(error.issues.front().rule, "encounterPostcards");
        return error.issues.front().message;
    } catch (const DecodingError&) {
        return "decoding";
    }
    return "loaded";
}

bool startsWith(const std::string& text, std::string_view prefix) {
    // Searching backwards from position 0 can match only at the start of the text.
    return text.rfind(prefix, 0) == 0;
}

TEST(EncounterPostcardContent, RulesOfTheFile) {
    struct Case {
        std::string_view name;
        std::function<void(Json&)> change;
        std::string_view outcome;  // a message prefix, "loaded" or "decoding"
    };
    const auto text = [](Json& c, const char* list, std::size_t i, const char* language, std::string value) {
        c[list][i]["texts"][language] = std::move(value);
    };
    // Slots count as written on the card: "{city}" is 6 characters, so 24 more make the 30 allowed
    // in Chinese and 25 make 31. The limit belongs to the memory lines; a revisit line with 120
    // extra characters still loads. Postcard lines take no slots, while revisit lines must have
    // theirs in both languages. A missing optional list is accepted, but a list that is present
    // must be long enough.
    const std::array cases{
        Case{"the full file", [](Json&) {}, "loaded"},
        Case{"four lines only",
             [](Json& c) {
                 // Version 1 with only the required list still loads, so the other five lists are
                 // optional.
                 c = {{"version", 1}, {"lines", c["lines"]}};
             },
             "loaded"},
        Case{"null courier lines", [](Json& c) { c["courierLines"] = nullptr; }, "loaded"},
        Case{"version 0", [](Json& c) { c["version"] = 0; }, kPostcardRule},
        Case{"version -1", [](Json& c) { c["version"] = -1; }, kPostcardRule},
        Case{"three lines", [](Json& c) { c["lines"].erase(3); }, kPostcardRule},
        Case{"three courier lines", [](Json& c) { c["courierLines"].erase(0); }, kPostcardRule},
        Case{"an id shared with a courier line", [](Json& c) { c["courierLines"][1]["id"] = "meet-2"; },
             kPostcardRule},
        Case{"an id of spaces", [](Json& c) { c["lines"][0]["id"] = "   "; }, kPostcardRule},
        Case{"a slot in a postcard line", [&](Json& c) { text(c, "lines", 1, "en", "We met in {city}."); },
             kPostcardRule},
        Case{"an angle bracket", [&](Json& c) { text(c, "lines", 1, "zh-Hans", "a<b"); }, kPostcardRule},
        Case{"no English text", [](Json& c) { c["lines"][2]["texts"].erase("en"); }, kPostcardRule},
        Case{"an extra language", [&](Json& c) { text(c, "lines", 2, "ja", "会った。"); }, "loaded"},
        Case{"an id shared with a memory line", [](Json& c) { c["memoryLines"][0]["id"] = "meet-0"; },
             kRecollectionRule},
        Case{"a revisit line without the city",
             [&](Json& c) { text(c, "revisitLines", 0, "en", "Back again."); }, kRecollectionRule},
        Case{"a revisit line with the pet",
             [&](Json& c) { text(c, "revisitLines", 0, "en", "{pet} in {city}."); }, kRecollectionRule},
        Case{"a courier revisit without the courier",
             [&](Json& c) { text(c, "courierRevisitLines", 1, "zh-Hans", "又到{city}。"); },
             kRecollectionRule},
        Case{"an unclosed brace", [&](Json& c) { text(c, "revisitLines", 2, "en", "Back in {city} {"); },
             kRecollectionRule},
        Case{"a line break", [&](Json& c) { text(c, "revisitLines", 1, "en", "Back in\n{city}."); },
             kRecollectionRule},
        Case{"a CR LF", [&](Json& c) { text(c, "revisitLines", 1, "en", "Back in {city}.\r\nYes."); },
             kRecollectionRule},
        Case{"a long revisit line",
             [&](Json& c) { text(c, "revisitLines", 1, "zh-Hans", std::string(40 * 3, 'x') + "{city}"); },
             "loaded"},
        Case{"thirty Chinese characters on the card",
             [&](Json& c) { text(c, "memoryLines", 0, "zh-Hans", "{city}" + std::string(24, 'x')); },
             "loaded"},
        Case{"thirty-one Chinese characters on the card",
             [&](Json& c) { text(c, "memoryLines", 0, "zh-Hans", "{city}" + std::string(25, 'x')); },
             kRecollectionRule},
        Case{"eighteen English words on the card",
             [&](Json& c) {
                 // Two slots and the 16 letters a to p make 18 words, the most that fits.
                 text(c, "courierMemoryLines", 0, "en", "{courier} {city} a b c d e f g h i j k l m n o p");
             },
             "loaded"},
        Case{"nineteen English words on the card",
             [&](Json& c) {
                 // One letter more gives 19 words and is refused.
                 text(c, "courierMemoryLines", 0, "en", "{courier} {city} a b c d e f g h i j k l m n o p q");
             },
             kRecollectionRule},
        Case{"two memory lines", [](Json& c) { c["memoryLines"].erase(2); }, kRecollectionRule},
        Case{"no revisit lines", [](Json& c) { c.erase("revisitLines"); }, "loaded"},
        Case{"no lines key", [](Json& c) { c.erase("lines"); }, "decoding"},
    };
    for (const Case& testCase : cases) {
        // Built anew for each case, since the change edits it in place.
        Json content = fullContent();
        testCase.change(content);
        const std::string outcome = loadOutcome(content);
        EXPECT_TRUE(startsWith(outcome, testCase.outcome)) << testCase.name << ": " << outcome;
    }
}

TEST(EncounterPostcardContent, AMissingFileIsTheFileError) {
    test::ContentDirectory dir;
    // A missing file is reported as such, not as a validation or decoding error.
    EXPECT_THROW((void)Content::load(dir.path()), std::filesystem::filesystem_error);
}

TEST(EncounterPostcardContent, RoundTripsLeavingAbsentListsOut) {
    Json content = fullContent();
    // Six of the seven keys remain. The absent list must stay absent when written, not come back
    // as null, so the number of keys has to match.
    content.erase("memoryLines");
    const Content decoded = decodeJson<Content>(content, JsonPath{});
    const Json written = decoded;
    EXPECT_EQ(decodeJson<Content>(written, JsonPath{}), decoded);
    EXPECT_EQ(written.size(), content.size());
    EXPECT_FALSE(written.contains("memoryLines"));
}

TEST(EncounterPostcardContent, TheDrawFollowsTheWorkedExampleWhateverTheOrder) {
    // Gives the ids line-a, line-b and so on, so id order and list order agree until the list is
    // shuffled.
    const auto list = [](int count) {
        std::vector<Line> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(
                {"line-" + std::string(1, static_cast<char>('a' + i)), {{"en", std::to_string(i)}}});
        return lines;
    };
    // Seed 0 and key "abc" fold to 96354, which mixes to 0xCFF389E68F4E8D04.
    EXPECT_EQ(Content::draw(list(4), 0, "abc").id, "line-a");
    // The fold is ((0 * 31 + 97) * 31 + 98) * 31 + 99 = 96354. The mixed value leaves remainder 0
    // when divided by 4, which is line-a, and remainder 3 when divided by 5, which is line-d.
    EXPECT_EQ(Content::draw(list(5), 0, "abc").id, "line-d");

    std::vector<Line> shuffled = list(5);
    std::reverse(shuffled.begin(), shuffled.end());
    // Index 3 of the reversed list is line-b, so the remainder must count in id order and not in
    // list order.
    EXPECT_EQ(Content::draw(shuffled, 0, "abc").id, "line-d");
    std::mt19937 engine(7);
    // The order a shuffle gives may differ between standard libraries; the expected line holds for
    // any of them.
    std::shuffle(shuffled.begin(), shuffled.end(), engine);
    EXPECT_EQ(Content::draw(shuffled, 0, "abc").id, "line-d");
}

TEST(EncounterPostcardContent, TheShippedFileLoadsWithEveryList) {
    const Content content = Content::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // Stricter than the loader, which accepts four lines.
    EXPECT_GE(content.lines.size(), 8u);
    // The lists are optional, and one of them is dereferenced below, so the test stops here if any
    // is missing.
    ASSERT_TRUE(content.courierLines && content.revisitLines && content.courierRevisitLines &&
                content.memoryLines && content.courierMemoryLines);
    EXPECT_GE(content.courierRevisitLines->size(), 3u);
}

}  // namespace
}  // namespace roam
