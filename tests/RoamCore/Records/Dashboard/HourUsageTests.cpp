/*
 * Checks the JSON form of hourly usage records, their summing into a 24-slot profile of the day,
 * and the rule for a valid date and hour.
 */
#include "RoamCore/Records/Dashboard/HourUsage.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

HourUsage hour(std::string date, std::int64_t at, std::int64_t input) {
    // Only the input count is set, so the total of a record is simply that number.
    return HourUsage{std::move(date), at, UsageTotals{input, 0, 0, 0, 0, 0, 0}};
}

TEST(HourUsage, JsonFormRoundTrips) {
    // Nearly all values differ, so two swapped fields would show. In UsageTotals the cost comes
    // before the message count.
    const HourUsage read = test::expectGoldenRoundTrip<HourUsage>(
        R"({"date":"2025-03-14","hour":9,"tokens":{"input":1,"output":2,"cacheRead":3,"cacheWrite":4,)"
        R"("reasoning":5,"cost":0.25,"messages":6}})");
    EXPECT_EQ(read, (HourUsage{"2025-03-14", 9, UsageTotals{1, 2, 3, 4, 5, 0.25, 6}}));
    EXPECT_THROW(decodeJsonText<HourUsage>(R"({"date":"2025-03-14","hour":9})"), DecodingError);
    EXPECT_THROW(decodeJsonText<HourUsage>(R"({"date":"2025-03-14","hour":"9","tokens":{}})"), DecodingError);
}

TEST(HourUsage, ProfileSumsHoursOfTheRange) {
    const std::vector<HourUsage> hours{
        hour("2024-02-28", 9, 1),    hour("2024-02-29", 9, 2),    hour("2024-02-29", 9, 3),
        hour("2024-03-01", 23, 4),   hour("2024-03-02", 9, 100),  // after the range
        hour("2024-02-29", 24, 100), hour("2024-02-29", -1, 100),
    };
    // Both ends of the range count: the leap day gives 2 + 3 = 5 in slot 9 and March 1 gives 4 in
    // slot 23. Hours 24 and -1 have no slot and add nothing.
    std::vector<double> expected(24, 0.0);
    expected[9] = 5;
    expected[23] = 4;
    EXPECT_EQ(HourUsage::profile(hours, "2024-02-29", "2024-03-01", DashboardMetric::total), expected);
    EXPECT_EQ(HourUsage::profile({}, "2024-02-29", "2024-03-01", DashboardMetric::total).size(), 24U);
}

TEST(HourUsage, ValidityIsWhatTheDiskCacheAccepts) {
    const Calendar utc = Calendar::gregorian("UTC");
    EXPECT_TRUE(hour("2024-02-29", 0, 1).isValid(utc));
    EXPECT_TRUE(hour("2024-02-29", 23, 1).isValid(utc));
    // 2023 has no leap day, so the date fails although the hour is fine.
    EXPECT_FALSE(hour("2023-02-29", 9, 1).isValid(utc));
    EXPECT_FALSE(hour("2024-02-29", 24, 1).isValid(utc));
    EXPECT_FALSE(hour("2024-02-29", -1, 1).isValid(utc));
}

}  // namespace
}  // namespace roam
