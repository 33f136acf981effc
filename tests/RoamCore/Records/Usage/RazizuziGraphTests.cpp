/*
 * Checks how RazizuziGraph turns a JSON usage report into days, either row by row with
 * parseDetails or summed up with parse. Faults fall into two classes. A well-formed day with
 * impossible counts or a date out of range is dropped and tallied in Refused while its neighbours
 * are kept, but a missing key, a wrong type or an unreadable number throws DecodingError for the
 * whole report. Both entry points are held to the same outcome in each class.
 */
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace roam {
namespace {

using Kind = DecodingError::Kind;

// Built from a view that knows its length, so the leading NUL is copied too; going through a C
// string would give an empty name.
const std::string unknown(RazizuziGraph::unknownModel);

// 1 NUL and 17 letters and dots make 18. The size is checked because a view made from a bare
// literal would stop at the NUL and have length 0.
TEST(RazizuziGraph, UnknownModelIsANulThenItsName) {
    EXPECT_EQ(RazizuziGraph::unknownModel.size(), 18u);
    EXPECT_EQ(RazizuziGraph::unknownModel[0], '\0');
    EXPECT_EQ(RazizuziGraph::unknownModel.substr(1), "roam.unknownModel");
}

// Unknown keys at each level ("meta", "totals", "extra", "colour") are skipped, and the reported
// totals are not compared with the rows. Null and absent counts both read as 0, and 12.0 is
// accepted as a count because it has no fraction.
TEST(RazizuziGraph, ParsesEveryDayAndRowInReportOrder) {
    const std::string_view report = R"({
      "meta": {"version": 3, "generatedAt": "2024-03-06T00:00:00Z"},
      "contributions": [
        {"date": "2024-03-05", "activeTimeMs": 5400000, "totals": {"tokens": 99}, "clients": [
          {"client": "Claude", "modelId": "opus", "tokens": {"input": 10, "output": 20, "cacheRead": 30,
           "cacheWrite": 40, "reasoning": 50, "extra": 1}, "cost": 1.25, "messages": 7, "colour": "red"},
          {"client": "claude", "modelId": null, "tokens": {}},
          {"client": " codex ", "tokens": {"input": null, "output": 3}, "cost": null, "messages": null},
          {"client": "Claude", "modelId": "opus", "tokens": {"input": 10}}
        ]},
        {"date": "", "clients": []},
        {"date": "2024-03-05", "activeTimeMs": null, "clients": [
          {"client": "amp", "modelId": "m", "tokens": {"input": 12.0}, "cost": 3}
        ]}
      ]
    })";
    const std::vector<DayDetail> details = RazizuziGraph::parseDetails(report);
    // The seven figures of a row are input, output, cacheRead, cacheWrite, reasoning, cost and
    // messages, in that order. The first row gives each a different value, so two swapped fields
    // would show.
    const std::vector<DayDetail> expected{
        {"2024-03-05",
         {
             {"Claude", "opus", {10, 20, 30, 40, 50, 1.25, 7}},
             {"claude", unknown, {}},                      // a null model and all counts absent
             {" codex ", unknown, {0, 3, 0, 0, 0, 0, 0}},  // names stay exactly as reported
             {"Claude", "opus", {10, 0, 0, 0, 0, 0, 0}},   // a repeated client and model stays a row
         },
         5400000},
        {"", {}, 0},                                                  // an empty date is not checked here
        {"2024-03-05", {{"amp", "m", {12, 0, 0, 0, 0, 3.0, 0}}}, 0},  // a repeated date stays a day
    };
    EXPECT_EQ(details, expected);
}

// A day without clients is still a day and keeps its active time; only a report without days gives
// an empty result.
TEST(RazizuziGraph, EmptyReportsAndEmptyDays) {
    EXPECT_TRUE(RazizuziGraph::parseDetails(R"({"contributions": []})").empty());
    EXPECT_EQ(RazizuziGraph::parseDetails(R"({"contributions": [{"date": "2024-01-02", "clients": [],
                                              "activeTimeMs": 60000}]})"),
              (std::vector<DayDetail>{{"2024-01-02", {}, 60000}}));
}

// Cached tokens count towards the wide total only: the first day has 5 + 7 = 12 without them and
// 12 + 100 = 112 with them.
TEST(RazizuziGraph, ParseGivesTheUsageOfEachDay) {
    const std::string_view report = R"({"contributions": [
        {"date": "2024-03-05", "clients": [
            {"client": "codex", "tokens": {"input": 5, "cacheRead": 100}},
            {"client": "claude", "tokens": {"output": 7}, "messages": 1}]},
        {"date": "2024-03-04", "clients": [{"client": "amp", "tokens": {}, "cost": 0.5}]}]})";
    const std::vector<DayUsage> usage = RazizuziGraph::parse(report);
    ASSERT_EQ(usage.size(), 2u);
    // The report lists codex before claude, yet the client list is expected as claude, codex.
    EXPECT_EQ(usage[0], DayUsage("2024-03-05", 12, {{"claude", 7}, {"codex", 5}}, 112,
                                 std::vector<std::string>{"claude", "codex"}));
    // The amp row has a cost but no tokens, so it is missing from the counts per client and still
    // named in the client list.
    EXPECT_EQ(usage[1], DayUsage("2024-03-04", 0, {}, 0, std::vector<std::string>{"amp"}));
}

// The limit holds for the sum over all fields and all rows of a day. On 2024-03-07 client a alone
// is exactly at the limit, and the single reasoning token of client b takes the day over it.
TEST(RazizuziGraph, ADayNoPersonCanMakeIsLeftOutAndEveryOtherDayKept) {
    // 2^62 fits in 64 bits, but the four fields that use it add up to 2^64, which wraps round to
    // 0. A sum taken without an overflow check would make this day look empty instead of
    // impossible.
    const std::string huge = std::to_string(std::int64_t{1} << 62);
    const std::string absurd = "2500000000000000";  // 2.5 × 10¹⁵ in each field: well inside 64 bits
    // Taken from the constant, so the boundary rows move with it if the limit changes.
    const std::string limit = std::to_string(DayDetail::tokenLimit);
    const std::string report = R"({"contributions": [
        {"date": "2024-03-04", "clients": [{"client": "c", "tokens": {"input": 5}}]},
        {"date": "2024-03-05", "clients": [{"client": "c", "tokens": {"input": )" +
                               huge + R"(, "output": )" + huge + R"(, "cacheRead": )" + huge +
                               R"(, "cacheWrite": )" + huge + R"(}}]},
        {"date": "2024-03-06", "clients": [{"client": "a", "tokens": {"input": )" +
                               limit + R"(}}]},
        {"date": "2024-03-07", "clients": [{"client": "a", "tokens": {"input": )" +
                               limit + R"(}},
                                           {"client": "b", "tokens": {"reasoning": 1}}]},
        {"date": "2024-03-08", "clients": [{"client": "c", "tokens": {"cacheRead": 7}}]},
        {"date": "2024-03-09", "clients": [{"client": "c", "tokens": {"input": )" +
                               absurd + R"(, "output": )" + absurd + R"(, "cacheRead": )" + absurd +
                               R"(, "cacheWrite": )" + absurd + R"(, "reasoning": )" + absurd + R"(}}]}]})";
    std::vector<std::string> dates;
    RazizuziGraph::Refused refused;
    // The nullopt means no latest day, so only the counts can get a day refused here. The call
    // fills in refused on its way, and it is read after the loop.
    for (const DayDetail& day : RazizuziGraph::parseDetails(report, std::nullopt, &refused))
        dates.push_back(day.date);
    // The day at the limit still counts; one token more, from any row of the day, and it is refused.
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-03-04", "2024-03-06", "2024-03-08"}));
    // The refused days are 2024-03-05, 2024-03-07 and 2024-03-09. The last one sums to 5 × 2.5 ×
    // 10¹⁵ = 1.25 × 10¹⁶, which does not overflow and is refused by the limit alone.
    EXPECT_EQ(refused.days, 3u);
    EXPECT_EQ(refused.firstDate, "2024-03-05");
    // The summing entry point reports no refusals but must leave out the same days: 6 given, 3
    // kept.
    EXPECT_EQ(RazizuziGraph::parse(report).size(), 3u);
}

// A count below 0 is no usage either, whether it stands alone or cancels a made-up count in the day's sum.
TEST(RazizuziGraph, ANegativeCountOrCostMakesTheDayNoUsage) {
    // The first row adds up to 2.5 × 10¹⁵ - 2.5 × 10¹⁵ = 0, so a check of the day's sum alone
    // would let it through; each field has to be looked at. The last row shows that a zero cost
    // and zero messages are fine, and the one before it that messages have an upper bound as well.
    struct Case {
        // Spliced in after the client name, so it has to bring its own "tokens" key; without one
        // the report would throw instead of losing a day.
        const char* row;  // one client row of the day
        bool kept;
    };
    const std::array<Case, 9> cases{{
        {R"("tokens": {"input": 2500000000000000, "cacheRead": -2500000000000000})", false},
        {R"("tokens": {"input": -5000000000})", false},
        {R"("tokens": {"output": -1})", false},
        {R"("tokens": {"cacheWrite": -1, "input": 2})", false},
        {R"("tokens": {"reasoning": -1})", false},
        {R"("tokens": {"input": 5}, "cost": -1000000000)", false},
        {R"("tokens": {"input": 5}, "messages": -5)", false},
        {R"("tokens": {}, "messages": 10000000000001)", false},
        {R"("tokens": {"input": 5}, "cost": 0, "messages": 0)", true},
    }};
    for (const Case& c : cases) {
        // The day before is a good one and must survive in each case. The tested row shares its
        // day with a good row of 7 tokens, so one bad row is seen to take the whole day with it.
        const std::string report = R"({"contributions": [
            {"date": "2024-03-04", "clients": [{"client": "c", "tokens": {"input": 5}}]},
            {"date": "2024-03-05", "clients": [{"client": "c", "tokens": {"input": 7}}, {"client": "d", )" +
                                   std::string(c.row) + R"(}]}]})";
        RazizuziGraph::Refused refused;
        const std::vector<DayDetail> days = RazizuziGraph::parseDetails(report, std::nullopt, &refused);
        EXPECT_EQ(days.size(), c.kept ? 2u : 1u) << c.row;
        EXPECT_EQ(refused.days, c.kept ? 0u : 1u) << c.row;
        // The first date stays empty as long as nothing is refused.
        EXPECT_EQ(refused.firstDate, c.kept ? "" : "2024-03-05") << c.row;
    }
}

// Usage is of days when AI coding tools were about, up to the latest day the reader asks for (the
// tool's clock may be a day ahead of the user's); a date that is no plain day key is left to the readers
// of day keys.
TEST(RazizuziGraph, DaysBeforeAnyCodingAssistantOrAfterTheLatestDayAreNoUsage) {
    // Seven dates, with a pair on either side of both bounds: 2021-06-28 and 2021-06-29 at the
    // start, 2026-03-15 and 2026-03-16 at the end. All carry the same valid row, so the date alone
    // decides.
    std::string report = R"({"contributions": [)";
    const std::vector<std::string> given{"1970-01-01", "2021-06-28", "2021-06-29", "2026-03-15",
                                         "2026-03-16", "9999-12-31", "not a day"};
    // The comma goes before each entry but the first, since JSON allows none after the last.
    for (std::size_t i = 0; i < given.size(); ++i)
        report += std::string(i == 0 ? "" : ",") + R"({"date": ")" + given[i] +
                  R"(", "clients": [{"client": "c", "tokens": {"input": 5}}]})";
    report += "]}";
    std::vector<std::string> dates;
    RazizuziGraph::Refused refused;
    for (const DayDetail& day : RazizuziGraph::parseDetails(report, "2026-03-15", &refused))
        dates.push_back(day.date);
    // Both bounds are inclusive. "not a day" is kept, because the bounds apply only to dates that
    // are plain day keys.
    EXPECT_EQ(dates, (std::vector<std::string>{"2021-06-29", "2026-03-15", "not a day"}));
    EXPECT_EQ(refused.days, 4u);
    EXPECT_EQ(refused.firstDate, "1970-01-01");
    // Without a latest day, or with one past the last a plain key can name, only the start is held to.
    EXPECT_EQ(RazizuziGraph::parseDetails(report).size(), 5u);
    // Compared as plain text, "10000-01-01" would sort before "2021-06-29" and shut out the real
    // days. The expected 5 is the 7 given less the two before the start.
    EXPECT_EQ(RazizuziGraph::parseDetails(report, "10000-01-01").size(), 5u);
}

// A missing key, a null where a value is required and a value of the wrong type are three
// different kinds. A number of the right type that the field cannot hold is dataCorrupted: 1.5 for
// a whole number, or 9223372036854775808, one past the largest signed 64-bit value.
TEST(RazizuziGraph, AnyFaultFailsTheWholeReport) {
    struct Case {
        const char* name;
        std::string_view report;
        Kind kind;
        // Keys are joined by dots, with array positions counted from 0 in brackets. A missing key
        // is named at the end of the path, and a fault in the text or at the top level leaves the
        // path empty.
        std::string_view path;
    };
    // Each report holds one good day before the faulty one, so a partial result would show.
    const std::array cases{
        Case{"empty bytes", "", Kind::dataCorrupted, ""},
        Case{"not JSON", "contributions: []", Kind::dataCorrupted, ""},
        Case{"cut short", R"({"contributions": [{"date": "2024-03-05", "clients": [])", Kind::dataCorrupted,
             ""},
        Case{"a top-level array", "[]", Kind::typeMismatch, ""},
        Case{"no contributions", R"({"days": []})", Kind::keyNotFound, "contributions"},
        Case{"null contributions", R"({"contributions": null})", Kind::valueNotFound, "contributions"},
        Case{"contributions object", R"({"contributions": {}})", Kind::typeMismatch, "contributions"},
        Case{"no date", R"({"contributions": [{"date": "a", "clients": []}, {"clients": []}]})",
             Kind::keyNotFound, "contributions[1].date"},
        Case{"null date",
             R"({"contributions": [{"date": "a", "clients": []}, {"date": null, "clients": []}]})",
             Kind::valueNotFound, "contributions[1].date"},
        Case{"numeric date",
             R"({"contributions": [{"date": "a", "clients": []}, {"date": 20240305, "clients": []}]})",
             Kind::typeMismatch, "contributions[1].date"},
        Case{"no clients", R"({"contributions": [{"date": "a", "clients": []}, {"date": "b"}]})",
             Kind::keyNotFound, "contributions[1].clients"},
        Case{"null clients",
             R"({"contributions": [{"date": "a", "clients": []}, {"date": "b", "clients": null}]})",
             Kind::valueNotFound, "contributions[1].clients"},
        Case{"fractional active time",
             R"({"contributions": [{"date": "a", "clients": [], "activeTimeMs": 1.5}]})", Kind::dataCorrupted,
             "contributions[0].activeTimeMs"},
        Case{"no client name", R"({"contributions": [{"date": "a", "clients": [{"tokens": {}}]}]})",
             Kind::keyNotFound, "contributions[0].clients[0].client"},
        Case{"null client name",
             R"({"contributions": [{"date": "a", "clients": [{"client": null, "tokens": {}}]}]})",
             Kind::valueNotFound, "contributions[0].clients[0].client"},
        Case{
            "numeric model",
            R"({"contributions": [{"date": "a", "clients": [{"client": "c", "modelId": 4, "tokens": {}}]}]})",
            Kind::typeMismatch, "contributions[0].clients[0].modelId"},
        Case{"no tokens", R"({"contributions": [{"date": "a", "clients": [{"client": "c"}]}]})",
             Kind::keyNotFound, "contributions[0].clients[0].tokens"},
        Case{"null tokens",
             R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": null}]}]})",
             Kind::valueNotFound, "contributions[0].clients[0].tokens"},
        Case{"tokens as a number",
             R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": 12}]}]})",
             Kind::typeMismatch, "contributions[0].clients[0].tokens"},
        Case{"a count as text",
             R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": {"input": "12"}}]}]})",
             Kind::typeMismatch, "contributions[0].clients[0].tokens.input"},
        Case{
            "a fractional count",
            R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": {"cacheRead": 0.5}}]}]})",
            Kind::dataCorrupted, "contributions[0].clients[0].tokens.cacheRead"},
        Case{
            "a count past 64 bits",
            R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": {"output": 9223372036854775808}}]}]})",
            Kind::dataCorrupted, "contributions[0].clients[0].tokens.output"},
        Case{
            "a count far past 64 bits",
            R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": {"reasoning": 1e40}}]}]})",
            Kind::dataCorrupted, "contributions[0].clients[0].tokens.reasoning"},
        Case{"cost as text",
             R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": {}, "cost": "1"}]}]})",
             Kind::typeMismatch, "contributions[0].clients[0].cost"},
        Case{
            "fractional messages",
            R"({"contributions": [{"date": "a", "clients": [{"client": "c", "tokens": {}, "messages": 2.5}]}]})",
            Kind::dataCorrupted, "contributions[0].clients[0].messages"},
        Case{"a row that is no object", R"({"contributions": [{"date": "a", "clients": ["claude"]}]})",
             Kind::typeMismatch, "contributions[0].clients[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const std::vector<DayDetail> details = RazizuziGraph::parseDetails(c.report);
            // Does not end the test, so the remaining cases still run after one that wrongly
            // parses.
            ADD_FAILURE() << "parsed " << details.size() << " days";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            EXPECT_EQ(error.path(), c.path) << error.what();
        }
        // The summing entry point must let the error through too, not turn it into a short or
        // empty list of days.
        EXPECT_THROW(RazizuziGraph::parse(c.report), DecodingError);
    }
}

// The text is the kind, then " at " and the path, then a colon and the description. With an empty
// path the " at " part is left out, as the second half shows.
TEST(RazizuziGraph, ErrorsSayWhatIsWrong) {
    try {
        RazizuziGraph::parseDetails(R"({"contributions": [{"date": "a", "clients": [{"client": "c"}]}]})");
        // Ends the test at once: if nothing was thrown, there is no message to compare.
        FAIL() << "parsed";
    } catch (const DecodingError& error) {
        EXPECT_STREQ(
            error.what(),
            "keyNotFound at contributions[0].clients[0].tokens: No value associated with key \"tokens\".");
    }
    try {
        RazizuziGraph::parseDetails("{not json");
        FAIL() << "parsed";
    } catch (const DecodingError& error) {
        EXPECT_STREQ(error.what(), "dataCorrupted: The given data was not valid JSON.");
    }
}

}  // namespace
}  // namespace roam
