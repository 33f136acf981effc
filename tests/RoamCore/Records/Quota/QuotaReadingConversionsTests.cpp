#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuotaTestSupport.hpp"
#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"
#include "RoamCore/Records/Quota/QuotaReport.hpp"

namespace roam {
namespace {

using Metric = ProviderQuota::Metric;
using test::metric;
using test::quota;

const Instant now = Instant::fromUnix(1'792'500'000);        // 2026-10-20T12:40:00Z
const Instant october21 = Instant::fromUnix(1'792'567'680);  // 2026-10-21T07:28:00Z

TEST(QuotaRetryAfter, SecondsOrAnHttpDateUnderAnyLetterCase) {
    struct Case {
        std::map<std::string, std::string> headers;
        Instant now;
        std::optional<Instant> expected;
    };
    const std::array cases{
        Case{{{"Retry-After", "120"}}, now, now.advanced(120)},
        Case{{{"retry-after", "0"}}, now, now},
        Case{{{"RETRY-AFTER", "1.5"}}, now, now.advanced(1.5)},
        Case{{{"Retry-After", "-0"}}, now, now},
        Case{{{"Retry-After", "+30"}}, now, now.advanced(30)},
        Case{{{"Retry-After", "3e2"}}, now, now.advanced(300)},
        Case{{{"Retry-After", " 120"}}, now, std::nullopt},
        Case{{{"Retry-After", "120 "}}, now, std::nullopt},
        Case{{{"Retry-After", "-5"}}, now, std::nullopt},
        Case{{{"Retry-After", "inf"}}, now, std::nullopt},
        Case{{{"Retry-After", "nan"}}, now, std::nullopt},
        Case{{{"Retry-After", "1e300"}}, now, std::nullopt},
        Case{{{"Retry-After", "120s"}}, now, std::nullopt},
        Case{{{"Retry-After", ""}}, now, std::nullopt},
        Case{{{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, now, october21},
        Case{{{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}},
             october21.advanced(60),
             october21.advanced(60)},
        Case{{{"Retry-After", "wed, 21 oct 2026 07:28:00 utc"}}, now, october21},
        Case{{{"Retry-After", "Wed, 1 Oct 2026 07:28:00 GMT"}}, Instant{0}, Instant::fromUnix(1'790'839'680)},
        Case{{{"Retry-After", "Wed, 20 Oct 2026 23:28:00 PST"}}, now, october21},  // a zone names a moment
        Case{{{"Retry-After", "Wed, 31 Feb 2026 07:28:00 GMT"}}, now, std::nullopt},
        Case{{{"Retry-After", "Xyz, 21 Oct 2026 07:28:00 GMT"}}, now, std::nullopt},
        Case{{{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT "}}, now, std::nullopt},
        Case{{{"Content-Type", "application/json"}}, now, std::nullopt},
        Case{{}, now, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(QuotaRuntime::retryAfter(cases[i].headers, cases[i].now), cases[i].expected)
            << "case " << i;
}

TEST(QuotaRetryAfter, SecondsReachAtMostTheDistantFuture) {
    const std::map<std::string, std::string> atTheEdge{{"Retry-After", "63113904000"}};
    EXPECT_EQ(QuotaRuntime::retryAfter(atTheEdge, Instant{0}), QuotaRuntime::distantFuture);
    const std::map<std::string, std::string> pastTheEdge{{"Retry-After", "63113904001"}};
    EXPECT_EQ(QuotaRuntime::retryAfter(pastTheEdge, Instant{0}), std::nullopt);
}

TEST(QuotaRetryAfter, DatesReachAtMostTheDistantFutureToo) {
    struct Case {
        const char* date;
        Instant now;
        std::optional<Instant> expected;
    };
    const Instant pastTheEdge = QuotaRuntime::distantFuture.advanced(1);
    const std::array cases{
        Case{"Mon, 01 Jan 4001 00:00:00 GMT", now, QuotaRuntime::distantFuture},
        Case{"Mon, 01 Jan 4001 00:00:01 GMT", now, std::nullopt},
        Case{"Fri, 31 Dec 9999 23:59:59 GMT", now, std::nullopt},
        // A date already gone waits until now, which is itself past the edge here.
        Case{"Wed, 21 Oct 2026 07:28:00 GMT", pastTheEdge, std::nullopt},
        Case{"Wed, 21 Oct 2026 07:28:00 GMT", QuotaRuntime::distantFuture, QuotaRuntime::distantFuture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotaRuntime::retryAfter({{"Retry-After", c.date}}, c.now), c.expected) << c.date;
}

TEST(QuotaOtherReadings, RowsBecomeReadingsOfPlainLowerCaseNames) {
    const Calendar utc = Calendar::gregorian("UTC");
    const Metric weekly = metric("weekly", 40);
    const std::string sixtyFour(64, 'a');
    struct Case {
        std::string provider;
        std::optional<std::string> id;  // absent: dropped
    };
    const std::array cases{
        Case{"Codex", std::nullopt},
        Case{"CLAUDE", std::nullopt},
        Case{"claude ", "claude "},  // not the provider read directly, and a plain name
        Case{"Sample", "sample"},
        Case{"My_Tool", std::nullopt},
        Case{"my tool-2", "my tool-2"},
        Case{sixtyFour, sixtyFour},
        Case{sixtyFour + "a", std::nullopt},
        Case{"", std::nullopt},
        Case{"Kimi·K2", std::nullopt},
        Case{"通义", std::nullopt},
        Case{"\u212Aimi", "kimi"},  // the Kelvin sign lower-cases to a plain k
        Case{"tab\there", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto readings = QuotaRuntime::otherReadings({quota(c.provider, {weekly})}, now, utc);
        if (!c.id) {
            EXPECT_TRUE(readings.empty()) << c.provider;
            continue;
        }
        ASSERT_EQ(readings.size(), 1u) << c.provider;
        EXPECT_EQ(readings[0], (QuotaReading{*c.id, {{QuotaWindowKind::weekly, 40, std::nullopt}}, now}));
    }
}

TEST(QuotaOtherReadings, MetricsOutsideTheRangeAreSkippedAndLabelsGiveKinds) {
    const Calendar utc = Calendar::gregorian("UTC");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ProviderQuota row{
        "amp",
        "Pro",
        {metric("Weekly", 0), metric("5h", 100), metric("SESSION", -1), metric("daily", 100.5),
         metric("monthly", nan), metric("monthly", inf), metric("Monthly", -0.0), metric("Daily", 55.5),
         metric("session", 12), metric("weeklySonnet", 3)},
        2};
    const auto readings = QuotaRuntime::otherReadings({row}, now, utc);
    ASSERT_EQ(readings.size(), 1u);
    const std::vector<QuotaWindow> expected{
        {QuotaWindowKind::weekly, 0, std::nullopt},   {QuotaWindowKind::other, 100, std::nullopt},
        {QuotaWindowKind::monthly, 0, std::nullopt},  {QuotaWindowKind::daily, 55.5, std::nullopt},
        {QuotaWindowKind::session, 12, std::nullopt}, {QuotaWindowKind::other, 3, std::nullopt},
    };
    EXPECT_EQ(readings[0].windows, expected);
    EXPECT_EQ(readings[0].providerID, "amp");
    EXPECT_EQ(readings[0].readAt, now);
}

TEST(QuotaOtherReadings, ResetTimesAreDateTimesOrDaysOfTheCalendar) {
    const Calendar shanghai = Calendar::gregorian("Asia/Shanghai");
    struct Case {
        std::optional<std::string> resetsAt;
        std::optional<Instant> expected;
    };
    const std::array cases{
        Case{"2026-03-01T00:00:00Z", Instant::fromUnix(1'772'323'200)},
        Case{"2026-03-01T08:00:00+08:00", Instant::fromUnix(1'772'323'200)},
        Case{"2026-03-01", Instant::fromUnix(1'772'323'200 - 8 * 3600)},  // midnight in Shanghai
        Case{"2026-03-01T00:00:00.500Z", std::nullopt},                   // no fractions from the usage tool
        Case{"2026-02-29", std::nullopt},
        Case{"tomorrow", std::nullopt},
        Case{std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const ProviderQuota row = quota("sample", {metric("weekly", 50, c.resetsAt)});
        const auto readings = QuotaRuntime::otherReadings({row}, now, shanghai);
        ASSERT_EQ(readings.size(), 1u) << c.resetsAt.value_or("none");
        EXPECT_EQ(readings[0].windows.at(0).resetsAt, c.expected) << c.resetsAt.value_or("none");
    }
}

TEST(QuotaOtherReadings, RowsWithoutUsableMetricsAreDroppedAndOrderIsKept) {
    const Calendar utc = Calendar::gregorian("UTC");
    const std::vector<ProviderQuota> rows{
        quota("zed", {metric("daily", 10)}),
        quota("empty"),
        quota("all-bad", {metric("daily", 101), metric("weekly", -0.5)}),
        quota("Codex", {metric("weekly", 50)}),
        quota("Zed", {metric("weekly", 20)}),
        quota("aider", {metric("session", 70)}),
    };
    std::vector<std::string> ids;
    for (const auto& reading : QuotaRuntime::otherReadings(rows, now, utc))
        ids.push_back(reading.providerID);
    EXPECT_EQ(ids, (std::vector<std::string>{"zed", "zed", "aider"}));
    EXPECT_TRUE(QuotaRuntime::otherReadings({}, now, utc).empty());
}

TEST(QuotaOtherReadings, TheUsageToolsReportEndToEnd) {
    const auto rows = QuotaReport::parse(R"([
        {"provider":"Claude","plan":"Max","metrics":[{"label":"session","remaining_percent":10}]},
        {"provider":"Kimi","plan":"Moderato","metrics":[
            {"label":"Weekly","remaining_percent":62.5,"resets_at":"2026-03-01T00:00:00Z"},
            {"label":"5h","remaining_percent":150}],"reset_credits":{"available_count":1}},
        {"provider":"Copilot","metrics":[]}])");
    const auto readings = QuotaRuntime::otherReadings(rows, now, Calendar::gregorian("UTC"));
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(
        readings[0],
        (QuotaReading{"kimi", {{QuotaWindowKind::weekly, 62.5, Instant::fromUnix(1'772'323'200)}}, now}));
}

}  // namespace
}  // namespace roam
