/*
 * Checks that each dashboard metric keeps its stored text, takes the right number from UsageTotals
 * and formats it for the given language. value() and format() are tested separately, so the
 * formatted numbers need not come from real totals.
 */
#include "RoamCore/Records/Dashboard/DashboardMetric.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace roam {
namespace {

TEST(DashboardMetric, RawValuesInListOrder) {
    std::string joined;
    for (DashboardMetric metric : allDashboardMetrics) {
        joined += std::string(enumText(metric)) + " ";
    }
    EXPECT_EQ(joined, "total fuel cost messages ");
    EXPECT_EQ(enumFromText<DashboardMetric>("cost"), DashboardMetric::cost);
    // The lookup is case-sensitive, and an unknown text gives no value.
    EXPECT_EQ(enumFromText<DashboardMetric>("Total"), std::nullopt);
    EXPECT_EQ(decodeJsonText<DashboardMetric>(R"("fuel")"), DashboardMetric::fuel);
}

TEST(DashboardMetric, ValuesAndTheirTexts) {
    // The first five numbers are token counts that add up to 5,000,000, which at a million per km
    // makes 5.0 of fuel.
    const UsageTotals totals{1'500'000, 250'000, 3'000'000, 200'000, 50'000, 12.345, 1234};
    EXPECT_EQ(value(DashboardMetric::total, totals), 5'000'000);
    EXPECT_EQ(value(DashboardMetric::fuel, totals), 5.0);  // every kind of token, a million per km
    EXPECT_EQ(value(DashboardMetric::cost, totals), 12.345);
    EXPECT_EQ(value(DashboardMetric::messages, totals), 1234);

    struct Case {
        DashboardMetric metric;
        double value;
        Language language;
        const char* text;
    };
    // Halves round away from zero: 1234.5 becomes 1,235 and -2.5 becomes -3. In Chinese, large
    // numbers are grouped by 100 million, so 123,456,789 shows as 1.2.
    const std::array cases{
        Case{DashboardMetric::total, 15'400.4, Language::en, "15K"},
        Case{DashboardMetric::total, 9'999.5, Language::en, "10K"},  // rounded half away from zero first
        Case{DashboardMetric::total, 123'456'789, Language::zhHans, "1.2 \u4EBF"},
        Case{DashboardMetric::fuel, 1234.5, Language::en, "1,235 km"},
        Case{DashboardMetric::cost, 3.5, Language::zhHans, "$3.50"},
        Case{DashboardMetric::messages, 1234.5, Language::en, "1,235"},
        Case{DashboardMetric::messages, -2.5, Language::en, "-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format(c.metric, c.value, c.language), c.text);
    }
}

}  // namespace
}  // namespace roam
