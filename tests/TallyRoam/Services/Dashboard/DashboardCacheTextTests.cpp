/*
 * Holds the fast reader of the dashboard's cache file, readPlainDashboardCache(), to the answers
 * of the general JSON decoder. The reader may decline a text by returning nullopt, but a snapshot
 * it does return must equal what the decoder makes of the same text. small() supplies the snapshot
 * that gets written, edited or damaged, and general() gives the reference answer. The tests go
 * from texts the cache writes itself, through valid texts in another style, to systematically
 * broken ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Services/Dashboard/DashboardCacheText.hpp"
#include "tests/TallyRoam/Services/Dashboard/DashboardTestSupport.hpp"

namespace roam::app {
namespace {

// Puts the awkward values into one short snapshot: a day without rows, an empty list of hours, an
// absent time, a time with a fraction and one before the reference date. It is kept short because
// the damage test below decodes a text for every byte of it, many times over.
DashboardDiskSnapshot small() {
    const UsageTotals tokens{.input = 10,
                             .output = 5,
                             .cacheRead = 2,
                             .cacheWrite = 1,
                             .reasoning = 0,
                             .cost = 0.1 + 0.2,  // a double with no short decimal
                             .messages = 3};
    return {.days = {{.date = "2024-03-10",
                      .rows = {{.client = "codex", .model = "gpt-5-codex-long-name", .tokens = tokens}},
                      .activeMs = 60'000},
                     {.date = "2024-03-11", .rows = {}, .activeMs = 0}},
            .monthHours = {{.date = "2024-03-09", .hour = 23, .tokens = tokens}},
            .todayHours = {},
            .updatedAt = Instant{731'764'800.5},
            .historyReadAt = Instant{-12.25},
            .todayHoursReadAt = std::nullopt,
            .monthHoursReadAt = Instant{731'700'000},
            .monthDaysReadAt = std::map<std::string, Instant>{{"2024-03-09", Instant{731'700'000}}}};
}

// What the general decoder makes of the text, or nothing when it refuses it.
std::optional<DashboardDiskSnapshot> general(const std::string& text) {
    // A refusal by the decoder is an exception; turning it into nullopt lets both readers be
    // compared as optionals.
    try {
        return decodeJsonText<DashboardDiskSnapshot>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(DashboardCacheText, ReadsWhatTheCacheWritesAsTheGeneralDecoderDoes) {
    // 400 days make a long text with many rows, next to the short one and the nearly empty one.
    const DashboardSyntheticData data = dashboardtest::history(400);
    const std::array<DashboardDiskSnapshot, 3> snapshots{
        small(),
        DashboardDiskSnapshot{.updatedAt = Instant{1}},  // empty lists, every time absent
        DashboardDiskSnapshot{.days = data.days, .monthHours = data.hours, .updatedAt = Instant{7.125}},
    };
    for (const DashboardDiskSnapshot& snapshot : snapshots) {
        const std::string text = encodeJsonText(snapshot);
        const std::optional<DashboardDiskSnapshot> plain = readPlainDashboardCache(text);
        // The text of 400 days would flood the log, so a failure shows no more than its first 200
        // characters.
        ASSERT_TRUE(plain.has_value()) << text.substr(0, 200);
        EXPECT_EQ(*plain, snapshot);
        // The right side is an optional, so this also fails if the general decoder refuses the
        // text.
        EXPECT_EQ(*plain, general(text));
    }
}

TEST(DashboardCacheText, LeavesOtherWritersTextsToTheGeneralDecoder) {
    // Applies one change to the snapshot's JSON tree and writes it out again, so an edited text
    // differs from a valid one in just that place.
    const auto edited = [](auto change) {
        Json json = small();
        change(json);
        return dumpJson(json);
    };
    struct Case {
        const char* name;
        std::string text;
        bool plain;  // read here; otherwise left to the general decoder, which reads it
    };
    // Layout, key order and a null time do not stop the fast reader. It steps aside for unknown
    // keys, escapes, text beyond ASCII, 1.0 where an integer belongs and repeated keys.
    // 18446744073709551615 is 2^64 - 1, which is past the largest signed 64-bit value,
    // 9223372036854775807.
    const std::array<Case, 10> cases{{
        {"indented", dumpJson(Json(small()), {.indent = 2}), true},
        {"keys in another order", dumpJson(Json(small()), {.sortKeys = true}), true},
        {"times written null", edited([](Json& j) { j["monthHoursReadAt"] = nullptr; }), true},
        {"a key of another writer", edited([](Json& j) { j["extra"] = Json::array({true}); }), false},
        {"an escaped text", edited([](Json& j) { j["days"][0]["rows"][0]["client"] = "co\"dex"; }), false},
        {"a text beyond ASCII", edited([](Json& j) { j["days"][0]["rows"][0]["model"] = "模型"; }), false},
        {"an integer with a fraction",
         R"({"version":1.0,"days":[],"monthHours":[],"todayHours":[],"updatedAt":1})", false},
        {"an integer beyond 64 bits",
         R"({"version":1,"days":[{"date":"2024-03-10","rows":[],"activeMs":18446744073709551615}],"monthHours":[],"todayHours":[],"updatedAt":1})",
         false},
        {"a repeated key",
         R"({"version":1,"days":[],"monthHours":[],"todayHours":[],"updatedAt":1,"updatedAt":2})", false},
        {"a repeated day of reads",
         R"({"version":1,"days":[],"monthHours":[],"todayHours":[],"updatedAt":1,"monthDaysReadAt":{"2024-03-09":1,"2024-03-09":2}})",
         false},
    }};
    for (const Case& c : cases) {
        const std::optional<DashboardDiskSnapshot> plain = readPlainDashboardCache(c.text);
        // Checked in both directions: declining a text marked plain fails the test just as reading
        // one that should be left alone does.
        EXPECT_EQ(plain.has_value(), c.plain) << c.name;
        if (plain) {
            EXPECT_EQ(plain, general(c.text)) << c.name;
        }
    }
}

// Every cut and many single-byte damages of a written file: what the general decoder refuses is never
// read here, and what it reads is read alike or left to it.
TEST(DashboardCacheText, NeverTrustsWhatTheGeneralDecoderRefuses) {
    const std::string good = encodeJsonText(small());
    int refused = 0;
    const auto check = [&](const std::string& text) {
        const std::optional<DashboardDiskSnapshot> expected = general(text);
        const std::optional<DashboardDiskSnapshot> plain = readPlainDashboardCache(text);
        // A text the decoder refuses must be declined here too. When the decoder reads it and the
        // fast reader declines, nothing is compared, since declining is permitted.
        if (!expected) {
            ++refused;
            EXPECT_EQ(plain, std::nullopt) << text;
        } else if (plain) {
            EXPECT_EQ(plain, expected) << text;
        }
    };
    // Runs over every proper prefix, from the empty text to the one that lacks just the closing
    // brace. The undamaged text itself is not among them.
    for (std::size_t size = 0; size < good.size(); ++size)
        check(good.substr(0, size));
    // Each byte is replaced in turn by JSON punctuation, characters that occur in numbers, a
    // letter, a space, a NUL and a byte that is not valid UTF-8 by itself. Where the replacement
    // equals the byte already there the text stays intact and must still be read alike.
    for (std::size_t at = 0; at < good.size(); ++at)
        for (const char replacement : {'}', ']', ',', '"', 'x', '9', '-', '.', 'e', ' ', '\0', '\x80'}) {
            std::string text = good;
            text[at] = replacement;
            check(text);
        }
    // No proper prefix of a JSON object is complete, so the cuts alone account for good.size()
    // refusals. Asking for more proves that some of the replaced bytes were refused too, and that
    // the check did not pass for lack of broken texts.
    EXPECT_GT(refused, static_cast<int>(good.size()));
}

}  // namespace
}  // namespace roam::app
