/*
 * Checks how one day's token counts are summed, reduced to fuel and carried through JSON. The
 * tests build rows with a small helper, let DayDetail::usage() fold them into a DayUsage per
 * client, and mostly compare whole values, so a change in a single field shows. Sums have to stop
 * at the 64-bit limits instead of wrapping, in one row's totals and across a day. The JSON tests
 * pin the exact text written, and the error kind and path reported for each broken value.
 */
#include "RoamCore/Records/Usage/UsageRecords.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "RoamCore/Records/Usage/RazizuziGraph.hpp"

namespace roam {
namespace {

// Arguments follow the field order of UsageTotals, with cost between reasoning and messages, so a
// row with messages alone has to spell out six zeros first.
UsageTotals tokens(std::int64_t input, std::int64_t output, std::int64_t cacheRead = 0,
                   std::int64_t cacheWrite = 0, std::int64_t reasoning = 0, double cost = 0,
                   std::int64_t messages = 0) {
    return UsageTotals{input, output, cacheRead, cacheWrite, reasoning, cost, messages};
}

TEST(UsageTotals, DerivedValues) {
    struct Case {
        const char* name;
        UsageTotals totals;
        std::int64_t total, fuel;
        std::optional<double> cacheHit;
    };
    // The total adds all five token counts; fuel adds input, output and cacheWrite, leaving out
    // cache reads and reasoning. The hit rate is cacheRead over input + cacheRead + cacheWrite:
    // 300 of 100 + 300 + 100 gives 60. If that prompt sum is zero or negative, as with -10 + 5,
    // there is no rate.
    const std::array cases{
        Case{"all zero", {}, 0, 0, std::nullopt},
        Case{"cache hits", tokens(100, 0, 300, 100), 500, 200, 60.0},
        Case{"reasoning is no fuel", tokens(10, 20, 0, 0, 70), 100, 30, 0.0},
        Case{"cache reads only", tokens(0, 0, 40), 40, 0, 100.0},
        Case{"output only", tokens(0, 5), 5, 5, std::nullopt},
        Case{"negative prompt", tokens(-10, 0, 5), -5, -10, std::nullopt},
        Case{"cost and messages count nowhere", tokens(1, 2, 3, 4, 5, 9.5, 7), 15, 7, 3.0 / 8.0 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.totals.total(), c.total);
        EXPECT_EQ(c.totals.fuel(), c.fuel);
        // An absent rate and 0.0 are different results: the row with output only has no prompt to
        // measure, while the reasoning row has a prompt of 10 and no hits.
        EXPECT_EQ(c.totals.cacheHitPercent(), c.cacheHit);
    }
}

TEST(UsageTotals, AdditionAddsEveryField) {
    const UsageTotals sum = tokens(1, 2, 3, 4, 5, 0.25, 6) + tokens(10, 20, 30, 40, 50, 0.5, 60);
    EXPECT_EQ(sum, tokens(11, 22, 33, 44, 55, 0.75, 66));
    UsageTotals running;
    running += tokens(1, 1, 1, 1, 1, 0.1, 1);
    running += tokens(1, 1, 1, 1, 1, 0.2, 1);
    EXPECT_EQ(running.messages, 2);
    // 0.1 and 0.2 have no exact binary form, so this allows a few units of rounding; 0.25 + 0.5
    // above is exact and can be compared with ==.
    EXPECT_DOUBLE_EQ(running.cost, 0.1 + 0.2);
}

TEST(UsageTotals, SumsStopAtTheLimitsInsteadOfOverflowing) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const UsageTotals huge = tokens(max, max, max, max, max, 0, max);
    EXPECT_EQ(huge.total(), max);
    EXPECT_EQ(huge.fuel(), max);
    ASSERT_TRUE(huge.cacheHitPercent().has_value());
    // One third comes out only if the prompt sum itself is not clamped: all three parts are max,
    // and a divisor stopped at max would give 100.
    EXPECT_DOUBLE_EQ(*huge.cacheHitPercent(), 100.0 / 3);
    EXPECT_EQ((huge + huge).input, max);
    EXPECT_EQ((huge + huge).messages, max);
    EXPECT_EQ(tokens(min, -1).total(), min);
    // A day of two such rows keeps its fuel at the limit too.
    const DayUsage usage =
        DayDetail{"d", {{"a", "m", tokens(max, 0)}, {"a", "n", tokens(max, 0)}}, 0}.usage();
    // Both rows belong to client a, so the sum per client has to clamp as well as the sums over
    // the day.
    EXPECT_EQ(usage.fuel, max);
    EXPECT_EQ(usage.byClient.at("a"), max);
    EXPECT_EQ(usage.observedTokens, max);
}

TEST(DayDetail, UsageSumsFuelPerClientAndListsEveryToolUsed) {
    const DayDetail detail{
        "2024-03-05",
        {
            {"claude", "opus", tokens(100, 50, 1000, 10)},
            {"claude", "sonnet", tokens(5, 5)},         // a second model of the same client
            {"codex", "gpt", tokens(0, 0, 700)},        // cache reads only: tokens, no fuel
            {"amp", "m", tokens(0, 0, 0, 0, 0, 0.02)},  // cost only
            {"Zed", "m", tokens(0, 0, 0, 0, 0, 0, 3)},  // messages only
            {"idle", "m", tokens(0, 0)},                // nothing at all
            {"thinker", "m", tokens(0, 0, 0, 0, 40)},   // reasoning only
            {"\xC3\xA9lan", "m", tokens(1, 0)},         // "élan" sorts after every ASCII name
        },
        1234,
    };
    const DayUsage usage = detail.usage();
    EXPECT_EQ(usage.date, "2024-03-05");
    // For claude, 100 + 50 + 10 from opus and 5 + 5 from sonnet make 170. A client whose fuel is
    // zero gets no entry, which leaves out codex, amp, Zed, idle and thinker.
    EXPECT_EQ(usage.byClient, (std::map<std::string, std::int64_t>{{"claude", 170}, {"\xC3\xA9lan", 1}}));
    EXPECT_EQ(usage.fuel, 171);
    EXPECT_EQ(usage.observedTokens, 1160 + 10 + 700 + 40 + 1);
    // Cache reads, cost, messages or reasoning alone are enough to count as used, so only idle is
    // dropped. Each client is listed once, in byte order, which puts the capital Z first.
    EXPECT_EQ(usage.usedToolIDs,
              (std::vector<std::string>{"Zed", "amp", "claude", "codex", "thinker", "\xC3\xA9lan"}));
}

TEST(DayDetail, UsageOfADayWithoutRows) {
    const DayUsage usage = DayDetail{"2024-03-05", {}, 99}.usage();
    EXPECT_EQ(usage, DayUsage("2024-03-05", 0, {}, 0, std::vector<std::string>{}));
}

TEST(DayUsage, ConstructionDefaults) {
    // With the last two arguments left out, observed tokens fall back to the fuel, and the tool
    // list is taken from the clients with nonzero fuel, so idle is missing.
    const DayUsage plain("2024-03-05", 30, {{"codex", 10}, {"amp", 20}, {"idle", 0}});
    EXPECT_EQ(plain.observedTokens, 30);
    EXPECT_EQ(plain.usedToolIDs, (std::vector<std::string>{"amp", "codex"}));

    // zed has no fuel entry and stands before codex: a given list is neither sorted nor matched
    // against the client map.
    const DayUsage given("2024-03-05", 30, {{"codex", 30}}, 900, std::vector<std::string>{"zed", "codex"});
    EXPECT_EQ(given.observedTokens, 900);
    EXPECT_EQ(given.usedToolIDs, (std::vector<std::string>{"zed", "codex"}));  // taken as given
    EXPECT_NE(plain, given);
}

TEST(DayDetail, JsonRoundTripKeepsTheUnknownModelSentinel) {
    const DayDetail detail{
        "2024-03-05",
        {{"claude", std::string(RazizuziGraph::unknownModel), tokens(1, 2, 3, 4, 5, 0.5, 6)}},
        42,
    };
    const std::string text = encodeJsonText(detail);
    EXPECT_EQ(
        text,
        "{\"date\":\"2024-03-05\",\"rows\":[{\"client\":\"claude\",\"model\":\"\\u0000roam.unknownModel\","
        "\"tokens\":{\"input\":1,\"output\":2,\"cacheRead\":3,\"cacheWrite\":4,\"reasoning\":5,"
        "\"cost\":0.5,\"messages\":6}}],\"activeMs\":42}");
    const DayDetail decoded = decodeJsonText<DayDetail>(text);
    EXPECT_EQ(decoded, detail);
    // One NUL byte and the 17 characters of roam.unknownModel. Passing the name through a C string
    // anywhere on the way would cut it to nothing at the NUL.
    EXPECT_EQ(decoded.rows[0].model.size(), 18u);
    EXPECT_EQ(decoded.rows[0].model[0], '\0');
}

TEST(DayDetail, JsonDecodingDefaultsNothing) {
    const Json valid = Json::parse(
        R"({"date":"2024-03-05","rows":[{"client":"c","model":"m","tokens":{"input":1,"output":2,)"
        R"("cacheRead":3,"cacheWrite":4,"reasoning":5,"cost":0.5,"messages":6}}],"activeMs":42})");
    // The unchanged document has to decode, or the cases below could fail for a reason other than
    // their own change.
    ASSERT_NO_THROW(decodeJson<DayDetail>(valid, JsonPath{}));
    struct Case {
        std::string pointer;        // the value to change
        std::optional<Json> value;  // absent: remove the key
        DecodingError::Kind kind;
        std::string path;
    };
    using Kind = DecodingError::Kind;
    // A missing key, a null, a wrong type and a fraction in an integer field each have their own
    // kind. The reported path writes array positions in brackets, so /rows/0/tokens/cost becomes
    // rows[0].tokens.cost.
    const std::array cases{
        Case{"/date", std::nullopt, Kind::keyNotFound, "date"},
        Case{"/activeMs", std::nullopt, Kind::keyNotFound, "activeMs"},
        Case{"/rows", Json(nullptr), Kind::valueNotFound, "rows"},
        Case{"/rows/0/model", std::nullopt, Kind::keyNotFound, "rows[0].model"},
        Case{"/rows/0/tokens/messages", std::nullopt, Kind::keyNotFound, "rows[0].tokens.messages"},
        Case{"/rows/0/tokens/cost", std::nullopt, Kind::keyNotFound, "rows[0].tokens.cost"},
        Case{"/rows/0/tokens/reasoning", Json("5"), Kind::typeMismatch, "rows[0].tokens.reasoning"},
        Case{"/rows/0/tokens/input", Json(1.5), Kind::dataCorrupted, "rows[0].tokens.input"},
        Case{"/rows/0/client", Json(7), Kind::typeMismatch, "rows[0].client"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Each case changes a fresh copy, so the damage of one does not carry over into the next.
        Json changed = valid;
        const Json::json_pointer pointer(c.pointer);
        if (c.value) {
            changed[pointer] = *c.value;
        } else {
            // A key can only be erased from the object that holds it, hence the step to the
            // parent; back() is the key's own name.
            changed[pointer.parent_pointer()].erase(pointer.back());
        }
        try {
            decodeJson<DayDetail>(changed, JsonPath{});
            // Reached only when nothing was thrown; without it a decoder that filled in defaults
            // would pass unnoticed.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

}  // namespace
}  // namespace roam
