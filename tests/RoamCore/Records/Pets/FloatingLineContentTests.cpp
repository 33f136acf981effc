/*
 * Tests the short lines a pet can show: which ids and texts a pool may hold, how a line is picked
 * for a day, how a line is decoded, and whether the shipped pools pass. validPool also writes to
 * the id set passed in, so the tests use a fresh set for separate pools and one shared set where
 * ids must be unique across pools.
 */
#include "RoamCore/Records/Pets/FloatingLineContent.hpp"

#include "RoamCore/Support/FileRead.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

FloatingLineContent line(std::string id, std::string en = "Hello there", std::string zh = "你好") {
    return FloatingLineContent{std::move(id), {{"en", std::move(en)}, {"zh-Hans", std::move(zh)}}};
}

bool validWith(const FloatingLineContent& candidate) {
    std::set<std::string> ids;
    // A pool needs more than one line, so a fixed valid one goes in front of the candidate. The id
    // set is new on each call, so one case can't affect the next, and "other" is the sole id a
    // candidate can clash with.
    return FloatingLineContent::validPool({line("other"), candidate}, ids);
}

// Counts pieces, not bytes: 30 times "好" is 90 bytes of UTF-8 but 30 characters, which is what the
// length rule counts.
std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(FloatingLines, PoolRulesCoverIdsTextsAndLengths) {
    struct Case {
        const char* what;
        FloatingLineContent candidate;
        bool valid;
    };
    // Limits come in pairs on both sides of the edge: 128 and 129 id characters, 30 and 31 Chinese
    // characters, 18 and 19 English words. The 18-word case puts three spaces between words, so a
    // run of spaces must count as one break.
    const std::array cases{
        Case{"a one-letter id", line("a"), true},
        Case{"letters, digits and marks", line("A-1.b_2"), true},
        Case{"128 characters", line(std::string(128, 'x')), true},
        Case{"129 characters", line(std::string(129, 'x')), false},
        Case{"an empty id", line(""), false},
        Case{"a space", line("a b"), false},
        Case{"a slash", line("a/b"), false},
        Case{"a non-ASCII letter", line("café"), false},
        Case{"30 Chinese characters", line("z", "Hi", repeated("好", 30)), true},
        Case{"31 Chinese characters", line("z", "Hi", repeated("好", 31)), false},
        Case{"18 English words", line("z", "w" + repeated("   w", 17)), true},
        Case{"19 English words", line("z", "w" + repeated(" w", 18)), false},
        Case{"a slot", line("z", "Hi {pet}"), false},
        Case{"a lone brace", line("z", "Hi }"), false},
        Case{"an angle bracket", line("z", "Hi <b>"), false},
        Case{"a percent sign", line("z", "100% sure"), false},
        Case{"a line feed", line("z", "Hi\nthere"), false},
        Case{"a line separator", line("z", "Hi", "你\u2028好"), false},
        Case{"a next-line character", line("z", "Hi\u0085there"), false},
        Case{"white space only", line("z", " \t "), false},
        Case{"one language", FloatingLineContent{"z", {{"en", "Hi"}}}, false},
        Case{"a third language", FloatingLineContent{"z", {{"en", "Hi"}, {"zh-Hans", "好"}, {"fr", "Salut"}}},
             false},
        Case{"a reused id", line("other"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validWith(c.candidate), c.valid) << c.what;

    std::set<std::string> ids;
    EXPECT_FALSE(FloatingLineContent::validPool({line("only")}, ids));  // one line is no pool
    // Starts over, so that the checks below can state exactly which ids the set holds.
    ids.clear();
    EXPECT_TRUE(FloatingLineContent::validPool({line("a"), line("b")}, ids));
    EXPECT_FALSE(FloatingLineContent::validPool({line("c"), line("a")}, ids));  // "a" is taken in the file
    // "c" is there although its pool was refused: it was added before the clash on "a" was found,
    // and a failed check doesn't undo that. Callers can't treat the set as unchanged after a false
    // result.
    EXPECT_EQ(ids, (std::set<std::string>{"a", "b", "c"}));

    // Slots allowed by the caller pass the text check; a malformed one never does.
    EXPECT_TRUE(FloatingLineContent::validTexts({{"en", "{pet} waves"}, {"zh-Hans", "{pet}挥手"}}, {"pet"}));
    EXPECT_FALSE(FloatingLineContent::validTexts({{"en", "{pet waves"}, {"zh-Hans", "{pet}挥手"}}, {"pet"}));
    // Well formed, but `city` is not among the slots the caller allows.
    EXPECT_FALSE(FloatingLineContent::validTexts({{"en", "{city} waves"}, {"zh-Hans", "挥手"}}, {"pet"}));
}

TEST(FloatingLines, ThePickDependsOnSeedDayAndSaltButNotOnOrder) {
    std::vector<FloatingLineContent> pool{line("a", "A"), line("b", "B"), line("c", "C"), line("d", "D")};
    const Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    const auto salt = static_cast<SplitMix64::Salt>(0x1234ULL);
    const Instant march14 = Instant::fromUnix(1741910400);  // 2025-03-14 08:00 in Shanghai
    const LocalizedText picked = FloatingLineContent::pick(pool, 9, march14, calendar, salt);

    // The roll is the first output from (seed << 32 | 20250314) ^ salt, over the pool sorted by id.
    const std::uint64_t roll = SplitMix64::firstOutput(((std::uint64_t{9} << 32) | 20250314U) ^ 0x1234ULL);
    // Indexing works because the pool is still in id order here; after the reversal below, the
    // same index would name another line.
    EXPECT_EQ(picked, pool[roll % 4].texts);

    std::reverse(pool.begin(), pool.end());
    EXPECT_EQ(FloatingLineContent::pick(pool, 9, march14, calendar, salt), picked);
    // Later the same local day: the same line.
    EXPECT_EQ(FloatingLineContent::pick(pool, 9, march14.advanced(3600 * 10), calendar, salt), picked);

    std::set<std::string> seen;
    // Each step lands on 08:00 of the next local day. Forty days have to bring up all four lines,
    // which shows that the day really changes the pick.
    for (int day = 0; day < 40; ++day)
        seen.insert(
            FloatingLineContent::pick(pool, 9, march14.advanced(86400.0 * day), calendar, salt).at("en"));
    EXPECT_EQ(seen.size(), 4u);
    // An empty pool gives empty texts instead of an error or a remainder by zero.
    EXPECT_TRUE(FloatingLineContent::pick({}, 9, march14, calendar, salt).empty());
}

TEST(FloatingLines, DecodesIdAndTextsAndIgnoresOtherKeys) {
    const Json json = parseJson(R"({"id":"wave","texts":{"en":"Hi","zh-Hans":"嗨"},"mood":"happy"})");
    // The extra key `mood` is dropped without an error, while a missing `texts` throws below.
    EXPECT_EQ(decodeJson<FloatingLineContent>(json, JsonPath{}), line("wave", "Hi", "嗨"));
    EXPECT_THROW(decodeJson<FloatingLineContent>(parseJson(R"({"id":"wave"})"), JsonPath{}), std::exception);
}

TEST(FloatingLines, TheShippedPersonalityPoolsPassThePoolCheck) {
    const std::string bytes = readRegularFile(
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content/personality-lines.json", 1 << 20,
        "lines");
    const Json json = parseJson(bytes);
    // Stops the test on another version, since the paths below assume this layout.
    ASSERT_EQ(json.at("version"), 1);
    // Shared by all five pools, so an id used in two of them fails the check of the later one.
    std::set<std::string> ids;
    for (const char* pool :
         {"/talkative/mild", "/talkative/strong", "/observant/mild", "/observant/strong", "/balanced"}) {
        const auto lines =
            decodeJson<std::vector<FloatingLineContent>>(json.at(Json::json_pointer(pool)), JsonPath{});
        // Stricter than validPool, which accepts a pool of two lines.
        EXPECT_GE(lines.size(), 6u) << pool;
        EXPECT_TRUE(FloatingLineContent::validPool(lines, ids)) << pool;
    }
}

}  // namespace
}  // namespace roam
