/*
 * Checks the parser that turns a JSON usage report into hourly records. It has two ways to refuse
 * input: an entry of the right shape with an impossible value is dropped and counted in `skipped`,
 * while broken JSON or a field of the wrong type throws DecodingError for the whole report. The
 * tests take accepted entries first, then the hour texts, then negative counts, and last the
 * reports that throw.
 */
#include "RoamCore/Records/Dashboard/RazizuziHourly.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace roam {
namespace {

const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

RazizuziHourly::Result parse(std::string_view report) {
    return RazizuziHourly::parse(report, utc());
}

TEST(RazizuziHourly, ReadsEntriesInOrderWithAbsentCountsAsZero) {
    // A missing count, a null count and unknown keys are all accepted. The minutes are dropped, so
    // 09:30 also becomes hour 9.
    const RazizuziHourly::Result read = parse(R"({"meta": 1, "entries": [
        {"hour": "2025-03-14 09:00", "input": 10, "ignored": "x"},
        {"hour": "2025-03-14 09:30", "input": null, "output": 2, "cacheRead": 3, "cacheWrite": 4,
         "reasoning": 5, "messageCount": 3, "cost": 0.25},
        {"hour": "2025-03-14 09:00", "input": 1}]})");
    EXPECT_EQ(read.skipped, 0);
    ASSERT_EQ(read.hours.size(), 3U);
    EXPECT_EQ(read.hours[0], (HourUsage{"2025-03-14", 9, UsageTotals{10, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(read.hours[1], (HourUsage{"2025-03-14", 9, UsageTotals{0, 2, 3, 4, 5, 0.25, 3}}));
    // The same hour twice stays two records.
    EXPECT_EQ(read.hours[2].tokens.input, 1);
    // An empty list is a valid report; a missing list is not, as the last test shows.
    EXPECT_TRUE(parse(R"({"entries": []})").hours.empty());
}

TEST(RazizuziHourly, HourTexts) {
    struct Case {
        const char* hour;
        std::optional<std::int64_t> read;  // absent: the entry is skipped
    };
    // The results fit a reading that takes the first two characters of the time as the number:
    // "09:00" gives 9, "+7:00" gives 7, a lone "7" gives 7, but "9:00" would give "9:" and is
    // refused. Spaces around and between the two parts do not matter, while a third part does.
    const std::array cases{
        Case{"2025-03-14 09:00", 9},
        Case{"  2025-03-14   09:00  ", 9},
        Case{"2025-03-14 09", 9},
        Case{"2025-03-14 7", 7},
        Case{"2025-03-14 +7:00", 7},
        Case{"2025-03-14 23:59", 23},
        Case{"2025-03-14 00:00", 0},
        Case{"2025-03-14T09:00", std::nullopt},
        Case{"2025-03-14 9:00", std::nullopt},
        Case{"2025-03-14 09:00 UTC", std::nullopt},
        Case{"2025-03-14", std::nullopt},
        Case{"", std::nullopt},
        // Well-formed by the text, but no hour of a day: kept, they would make the cache unreadable.
        Case{"2025-03-14 24:00", std::nullopt},
        Case{"2025-03-14 -1:00", std::nullopt},
        Case{"2025-03-14 99", std::nullopt},
        // Not a day.
        Case{"2025-02-29 09:00", std::nullopt},
        Case{"2025/03/14 09:00", std::nullopt},
        Case{"yesterday 09:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        // The text goes into the JSON unescaped, so a case must not contain a quote or a
        // backslash.
        const RazizuziHourly::Result read =
            parse(R"({"entries": [{"hour": ")" + std::string(c.hour) + R"("}]})");
        if (c.read) {
            // Stops the test here if the entry was skipped, since hours[0] is read next.
            ASSERT_EQ(read.hours.size(), 1U);
            EXPECT_EQ(read.hours[0].hour, *c.read);
            EXPECT_EQ(read.hours[0].date, "2025-03-14");
            EXPECT_EQ(read.skipped, 0);
        } else {
            EXPECT_TRUE(read.hours.empty());
            EXPECT_EQ(read.skipped, 1);
        }
    }
}

TEST(RazizuziHourly, NegativeCountsSkipOnlyTheirEntry) {
    // One negative count and one negative cost each drop their own entry, and the entry after them
    // is still read.
    const RazizuziHourly::Result read = parse(R"({"entries": [
        {"hour": "2025-03-14 09:00", "input": -10},
        {"hour": "2025-03-14 10:00", "cost": -0.5},
        {"hour": "2025-03-14 11:00", "input": 4}]})");
    EXPECT_EQ(read.skipped, 2);
    ASSERT_EQ(read.hours.size(), 1U);
    EXPECT_EQ(read.hours[0].hour, 11);
}

TEST(RazizuziHourly, MalformedReportsFailWhole) {
    // An hour of null or 9 throws, although an empty hour text only skips its entry. The
    // messageCount case is 2^63, one more than a signed 64-bit integer can hold.
    const std::array reports{
        "",
        "not json",
        "{}",
        R"({"entries": {}})",
        R"({"entries": [{"input": 5}]})",
        R"({"entries": [{"hour": null}]})",
        R"({"entries": [{"hour": 9}]})",
        R"({"entries": [{"hour": "2025-03-14 09:00", "input": "10"}]})",
        R"({"entries": [{"hour": "2025-03-14 09:00", "input": 1.5}]})",
        R"({"entries": [{"hour": "2025-03-14 09:00", "messageCount": 9223372036854775808}]})",
        R"({"entries": [{"hour": "2025-03-14 09:00", "cost": "0.25"}]})",
        R"([])",
    };
    for (const char* report : reports) {
        SCOPED_TRACE(report);
        EXPECT_THROW(parse(report), DecodingError);
    }
}

}  // namespace
}  // namespace roam
