/*
 * Tests the parts of the dashboard measurement that need no window: parsing its command line,
 * formatting its report lines and generating its synthetic history. Parsing has three outcomes,
 * which are options when the mode is asked for correctly, nullopt when it is not asked for, and an
 * exception when it is asked for wrongly. The generated data is checked against fixed numbers,
 * because measurements can be compared only if the same day count yields the same history.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Dashboard/DashboardMeasurementOptions.hpp"
#include "tests/TallyRoam/Services/Dashboard/DashboardTestSupport.hpp"

namespace roam::app {
namespace {

using Kind = DashboardMeasurementError::Kind;

TEST(DashboardMeasurementOptions, ParsesTheModeItsFolderAndItsSyntheticDays) {
    const std::optional<std::string> folder = "/tmp/scratch";
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> folder;
        std::optional<std::int64_t> days;  // when it parses
        // A null pointer marks a case that must parse; otherwise this is the exact message of the
        // exception.
        const char* error;                 // when it fails
    };
    const char* positive = "--synthetic-days requires a positive integer.";
    // A leading plus sign is accepted, so "+7" gives 7. Zero, a negative number, a word, a missing
    // value and twenty digits that overflow 64 bits share one message. An empty folder is treated
    // like an absent one, so the mode cannot start without a data folder.
    const std::array<Case, 11> cases{{
        {{"app", "--measure-dashboard"}, folder, std::nullopt, nullptr},
        {{"app", "--measure-dashboard", "--synthetic-days", "40"}, folder, 40, nullptr},
        {{"app", "--measure-dashboard", "--synthetic-days", "+7"}, folder, 7, nullptr},
        {{"app", "--measure-dashboard", "--snapshot"},
         folder,
         std::nullopt,
         "Use --measure-dashboard separately from --snapshot."},
        {{"app", "--measure-dashboard"},
         std::nullopt,
         std::nullopt,
         "--measure-dashboard requires TALLY_ROAM_DATA_DIR (no saves are read or written)."},
        {{"app", "--measure-dashboard"},
         "",
         std::nullopt,
         "--measure-dashboard requires TALLY_ROAM_DATA_DIR (no saves are read or written)."},
        {{"app", "--measure-dashboard", "--synthetic-days"}, folder, std::nullopt, positive},
        {{"app", "--measure-dashboard", "--synthetic-days", "0"}, folder, std::nullopt, positive},
        {{"app", "--measure-dashboard", "--synthetic-days", "-3"}, folder, std::nullopt, positive},
        {{"app", "--measure-dashboard", "--synthetic-days", "ten"}, folder, std::nullopt, positive},
        {{"app", "--measure-dashboard", "--synthetic-days", "99999999999999999999"},
         folder,
         std::nullopt,
         positive},
    }};
    for (const Case& c : cases) {
        if (c.error == nullptr) {
            const auto options = DashboardMeasurementOptions::parse(c.arguments, c.folder);
            ASSERT_TRUE(options.has_value()) << c.arguments.back();
            EXPECT_EQ(options->directory, "/tmp/scratch");
            EXPECT_EQ(options->syntheticDays, c.days);
            continue;
        }
        try {
            DashboardMeasurementOptions::parse(c.arguments, c.folder);
            // Reached only if parse() did not throw. ADD_FAILURE() records the failure without
            // throwing, so the handler below does not swallow it.
            ADD_FAILURE() << "no error for " << c.arguments.back();
        } catch (const DashboardMeasurementError& error) {
            EXPECT_EQ(error.kind(), Kind::invalidArguments);
            EXPECT_STREQ(error.what(), c.error);
        }
    }
    // Not asked for: a longer argument that merely begins like the flag does not count.
    const std::vector<std::string> other{"app", "--measure-dashboards", "--snapshot"};
    // Without the exact flag the result is nullopt, and "--snapshot" causes no conflict, since
    // that is an error only together with the measuring mode.
    EXPECT_EQ(DashboardMeasurementOptions::parse(other, folder), std::nullopt);
}

TEST(DashboardMeasurementOptions, ReportLinesUseThreeDecimalsWhateverTheLocale) {
    // An empty sample has a count of zero, and its average is reported as 0.000 and not as the
    // result of a division by zero. The suffix is appended as given, so it brings its own leading
    // space.
    EXPECT_EQ(dashboardMeasurementLine("scroll", {}, " status=unavailable"),
              "MEASURE scroll count=0 avg_ms=0.000 max_ms=0.000 total_ms=0.000 status=unavailable");
    DashboardMeasurementCounters::Sample sample;
    sample.add(2);
    sample.add(5);
    // The durations 2 and 5 add up to 7, their mean is 3.5 and the larger is 5.
    EXPECT_EQ(dashboardMeasurementLine("range.week", sample),
              "MEASURE range.week count=2 avg_ms=3.500 max_ms=5.000 total_ms=7.000");
}

TEST(DashboardSyntheticData, CyclesItsSizesAndKeepsHoursForThirtyDays) {
    const DashboardSyntheticData one = dashboardtest::history(1);
    ASSERT_EQ(one.days.size(), 1u);
    EXPECT_EQ(one.days[0].date, "2024-03-10");
    EXPECT_EQ(one.days[0].rows.size(), 9u);
    EXPECT_EQ(one.hours.size(), 24u);
    // The hours of the day begin with 23, although the days themselves run from the oldest to the
    // newest.
    EXPECT_EQ(one.hours.front().hour, 23);
    EXPECT_EQ(one.hours.front().tokens.input, 360);  // 8,640 input tokens over 24 hours
    EXPECT_EQ(one.days[0].rows[4].client, "claude");
    EXPECT_EQ(one.days[0].rows[4].model, "claude-model-2");
    // The expected 960 is 240 times the row's index. The same rule over the indexes 0 to 8 gives
    // 240 * 36 = 8,640, the day's total used above.
    EXPECT_EQ(one.days[0].rows[4].tokens.input, 240 * 4);

    const DashboardSyntheticData forty = dashboardtest::history(40);
    ASSERT_EQ(forty.days.size(), 40u);
    EXPECT_EQ(forty.hours.size(), 30u * 24);
    // Thirty days that include 10 March reach back 29 days, and through the leap February that is
    // 10 February. The other ten days have no hours.
    EXPECT_EQ(forty.hours.front().date, "2024-02-10");
    // Offsets 17 apart share their scale, offsets 8 apart their active time.
    const auto& days = forty.days;  // oldest first: offset f sits at 39 - f
    // Index 38 is offset 1 and index 21 is offset 18, which are 17 apart.
    EXPECT_EQ(days[39 - 1].rows, days[39 - 18].rows);
    EXPECT_EQ(days[39 - 2].activeMs, days[39 - 10].activeMs);
    // Neighbouring days differ, so the equality above comes from a cycle of eight and not from a
    // constant.
    EXPECT_NE(days[39 - 2].activeMs, days[39 - 3].activeMs);

    // Besides zero and a negative count, a count too far back is refused: 5,000,000 days are more
    // than 13,000 years, which leads to before year 1.
    for (const std::int64_t count : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{5'000'000}}) {
        EXPECT_THROW(
            DashboardSyntheticData::make(count, dashboardtest::noon("2024-03-10"), dashboardtest::berlin()),
            DashboardMeasurementError)
            << count;
    }
}

}  // namespace
}  // namespace roam::app
