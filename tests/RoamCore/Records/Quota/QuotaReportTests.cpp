#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuotaTestSupport.hpp"
#include "RoamCore/Records/Quota/QuotaReport.hpp"
#include "RoamCore/Support/InternetDateTime.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {
namespace {

using Metric = ProviderQuota::Metric;
using QuotaReport::ResetDescription;
using test::metric;
using test::quota;

std::optional<DecodingError> reportError(std::string_view bytes) {
    try {
        (void)QuotaReport::parse(bytes);
    } catch (const DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(QuotaReport, DocumentedRowsBecomeProviderQuotasInOrder) {
    struct Case {
        const char* name;
        const char* report;
        std::vector<ProviderQuota> rows;
    };
    const std::array cases{
        Case{"empty report", "[]", {}},
        Case{"full row",
             R"([{"provider":"Kimi","plan":"Moderato","metrics":[
                   {"label":"Weekly","remaining_percent":62.5,"remaining_label":"62% left","resets_at":"2026-03-01T00:00:00Z"},
                   {"label":"5h","remaining_percent":150,"remaining_label":null,"resets_at":null}],
                 "reset_credits":{"available_count":3},"extra":"ignored"}])",
             {ProviderQuota{"Kimi",
                            "Moderato",
                            {Metric{"Weekly", 62.5, "62% left", "2026-03-01T00:00:00Z"},
                             Metric{"5h", 150, std::nullopt, std::nullopt}},
                            3}}},
        Case{"row with only a provider", R"([{"provider":"sample"}])", {quota("sample", {})}},
        Case{"nulls everywhere they are allowed",
             R"([{"provider":"a","plan":null,"metrics":null,"reset_credits":null}])",
             {quota("a", {})}},
        Case{"credits without a count", R"([{"provider":"a","reset_credits":{}}])", {quota("a")}},
        Case{"credits count null",
             R"([{"provider":"a","reset_credits":{"available_count":null}}])",
             {quota("a")}},
        Case{
            "two rows of one provider stay apart",
            R"([{"provider":"Amp","metrics":[]},{"provider":"Amp","metrics":[{"label":"daily","remaining_percent":-3}]}])",
            {quota("Amp"), quota("Amp", {metric("daily", -3)})}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotaReport::parse(c.report), c.rows) << c.name;
}

TEST(QuotaReport, OneBadRowOrMetricSpoilsTheWholeReport) {
    struct Case {
        const char* report;
        DecodingError::Kind kind;
        const char* path;
    };
    using K = DecodingError::Kind;
    const std::array cases{
        Case{"{}", K::typeMismatch, ""},
        Case{"", K::dataCorrupted, ""},
        Case{"not json", K::dataCorrupted, ""},
        Case{"[1]", K::typeMismatch, "[0]"},
        Case{R"([{"plan":"x"}])", K::keyNotFound, "[0].provider"},
        Case{R"([{"provider":null}])", K::valueNotFound, "[0].provider"},
        Case{R"([{"provider":7}])", K::typeMismatch, "[0].provider"},
        Case{R"([{"provider":"a","plan":1}])", K::typeMismatch, "[0].plan"},
        Case{R"([{"provider":"a","metrics":{}}])", K::typeMismatch, "[0].metrics"},
        Case{R"([{"provider":"ok","metrics":[{"label":"weekly","remaining_percent":5}]},
                 {"provider":"b","metrics":[{"label":"weekly"}]}])",
             K::keyNotFound, "[1].metrics[0].remaining_percent"},
        Case{R"([{"provider":"a","metrics":[{"label":"weekly","remaining_percent":"5"}]}])", K::typeMismatch,
             "[0].metrics[0].remaining_percent"},
        Case{R"([{"provider":"a","metrics":[{"label":3,"remaining_percent":5}]}])", K::typeMismatch,
             "[0].metrics[0].label"},
        Case{R"([{"provider":"a","metrics":[{"label":"w","remaining_percent":5,"resets_at":17}]}])",
             K::typeMismatch, "[0].metrics[0].resets_at"},
        Case{R"([{"provider":"a","reset_credits":{"available_count":2.5}}])", K::dataCorrupted,
             "[0].reset_credits.available_count"},
        Case{R"([{"provider":"a","reset_credits":3}])", K::typeMismatch, "[0].reset_credits"},
    };
    for (const auto& c : cases) {
        const auto error = reportError(c.report);
        ASSERT_TRUE(error) << c.report;
        EXPECT_EQ(error->path(), c.path) << c.report << ": " << error->what();
        EXPECT_EQ(error->kind(), c.kind) << c.report << ": " << error->what();
    }
}

TEST(QuotaReport, ReportsAboveTheCapAreRefusedUnread) {
    std::string report = R"([{"provider":")";
    report.append(QuotaReport::maximumBytes, 'a');
    report.append(R"("}])");
    const auto error = reportError(report);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
}

TEST(QuotaReport, ResetDescriptionCountsWholeMinutesTowardZero) {
    const Instant now = Instant::fromUnix(1'745'137'800);  // 2025-04-20T08:30:00Z
    const Calendar utc = Calendar::gregorian("UTC");
    struct Case {
        double secondsAhead;
        ResetDescription expected;
    };
    const std::array cases{
        Case{30, ResetDescription::soon()},
        Case{59, ResetDescription::soon()},
        Case{60, ResetDescription::minutes(1)},
        Case{59 * 60 + 59, ResetDescription::minutes(59)},
        Case{60 * 60, ResetDescription::hours(1)},
        Case{119 * 60, ResetDescription::hours(1)},
        Case{23 * 3600 + 59 * 60, ResetDescription::hours(23)},
        Case{24 * 3600, ResetDescription::daysHours(1, 0)},
        Case{49 * 3600 + 30 * 60, ResetDescription::daysHours(2, 1)},
        Case{400 * 86400 + 5 * 3600 + 59 * 60, ResetDescription::daysHours(400, 5)},
        Case{-3600, ResetDescription::soon()},
        Case{-1e9, ResetDescription::soon()},
    };
    for (const auto& c : cases) {
        const std::string text = internetDateTime(now.advanced(c.secondsAhead));
        EXPECT_EQ(QuotaReport::resetDescription(text, now, utc), c.expected) << text;
    }
}

TEST(QuotaReport, ResetDescriptionReadsBothDateTimeFormsDaysAndAnythingElse) {
    const Instant now = Instant::fromUnix(1'745'137'800);  // 2025-04-20T08:30:00Z
    const Calendar utc = Calendar::gregorian("UTC");
    struct Case {
        const char* text;
        ResetDescription expected;
    };
    const std::array cases{
        Case{"2025-04-20T10:00:00Z", ResetDescription::hours(1)},
        Case{"2025-04-20T10:00:00.000Z", ResetDescription::hours(1)},
        Case{"2025-04-20T12:00:00+02:00", ResetDescription::hours(1)},
        Case{"2025-04-20T12:00:00.999+02:00", ResetDescription::hours(1)},
        Case{"2025-04-20T08:30:59.990Z", ResetDescription::soon()},
        Case{"2025-04-20", ResetDescription::date("2025-04-20")},
        Case{"2025-02-30", ResetDescription::raw("2025-02-30")},
        Case{"next week", ResetDescription::raw("next week")},
        Case{"", ResetDescription::raw("")},
        Case{"2025-04-20T10:00:00", ResetDescription::raw("2025-04-20T10:00:00")},
        Case{"2025-04-20 10:00:00Z", ResetDescription::raw("2025-04-20 10:00:00Z")},
        Case{"9999-12-31T23:59:59Z", ResetDescription::daysHours(2'912'698, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotaReport::resetDescription(c.text, now, utc), c.expected) << c.text;
}

}  // namespace
}  // namespace roam
