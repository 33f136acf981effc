#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuotaTestSupport.hpp"
#include "RoamCore/Records/Quota/ClaudeQuota.hpp"

namespace roam {
namespace {

using test::quotaErrorOf;
using Kind = QuotaProviderError::Kind;

const Instant readAt{790'000'000};
// 2025-04-20T08:30:00Z and 2025-11-04T18:00:00Z
const Instant april = Instant::fromUnix(1'745'137'800);
const Instant november = Instant::fromUnix(1'762'279'200);

TEST(ClaudeQuota, DeclaresItselfAndLinksThroughTheLocalLogin) {
    const ClaudeQuota claude;
    EXPECT_EQ(claude.id(), "claude");
    EXPECT_EQ(claude.displayName(), "Claude");
    ASSERT_EQ(claude.linkMethods().size(), 1u);
    EXPECT_EQ(claude.linkMethods()[0], QuotaLinkMethod::localLogin);
}

TEST(ClaudeQuota, RequestCarriesTheTokenUntrimmedAndIgnoresTheAccount) {
    const QuotaHTTPRequest request =
        ClaudeQuota{}.request(QuotaCredential{"sk-ant-oat01-Xy_z.9", "ignored-account"});
    EXPECT_EQ(request.url, "https://api.anthropic.com/api/oauth/usage");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.timeoutSeconds, 60);
    const std::vector<QuotaHTTPHeader> expected{{"Accept", "application/json"},
                                                {"Authorization", "Bearer sk-ant-oat01-Xy_z.9"},
                                                {"anthropic-beta", "oauth-2025-04-20"}};
    EXPECT_EQ(request.headers, expected);
    ASSERT_NE(request.header("authorization"), nullptr);

    std::ostringstream printed;
    printed << request;
    EXPECT_EQ(printed.str().find("sk-ant"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("Authorization: (redacted)"), std::string::npos) << printed.str();
}

TEST(ClaudeQuota, RequestIsRefusedForAnUnusableLogin) {
    for (const char* token : {"", "abc\n", "ab c", "a\tb"})
        EXPECT_EQ(quotaErrorOf([&] {
                      (void)ClaudeQuota{}.request(QuotaCredential{token, std::nullopt});
                  }),
                  Kind::missingLogin)
            << token;
}

struct Fixture {
    const char* name;
    const char* body;
    std::vector<QuotaWindow> windows;  // empty: invalidResponse
};

TEST(ClaudeQuota, AnswersBecomeReadingsOrOneInvalidResponse) {
    const std::array fixtures{
        Fixture{"full answer, keys in another order and fields the reading ignores",
                R"({"seven_day_opus":{"utilization":0.0,"resets_at":null},
                    "seven_day_sonnet":{"utilization":5.5,"resets_at":"2025-11-04T18:00:00Z"},
                    "five_hour":{"utilization":37,"resets_at":"2025-04-20T08:30:00.000+00:00"},
                    "seven_day":{"utilization":12.25,"resets_at":1762279200},
                    "seven_day_oauth_apps":null,"extra_usage":{"is_enabled":false}})",
                {{QuotaWindowKind::session, 63, april},
                 {QuotaWindowKind::weekly, 87.75, november},
                 {QuotaWindowKind::weeklySonnet, 94.5, november},
                 {QuotaWindowKind::weeklyOpus, 100, std::nullopt}}},
        Fixture{"partial: only the seven days",
                R"({"seven_day":{"utilization":20}})",
                {{QuotaWindowKind::weekly, 80, std::nullopt}}},
        Fixture{"partial: others null",
                R"({"five_hour":{"utilization":0.5},"seven_day":null,"seven_day_opus":null})",
                {{QuotaWindowKind::session, 99.5, std::nullopt}}},
        Fixture{"camel-case keys match too",
                R"({"fiveHour":{"utilization":10,"resetsAt":"2025-04-20T08:30:00Z"}})",
                {{QuotaWindowKind::session, 90, april}}},
        Fixture{"reset times in the past are kept as given",
                R"({"five_hour":{"utilization":100,"resets_at":0}})",
                {{QuotaWindowKind::session, 0, Instant::fromUnix(0)}}},
        Fixture{"a reset time far in the future is kept too (as milliseconds, being above 2e10)",
                R"({"seven_day":{"utilization":1,"resets_at":1e300}})",
                {{QuotaWindowKind::weekly, 99, Instant::fromUnix(1e297)}}},
        Fixture{"used up",
                R"({"five_hour":{"utilization":100},"seven_day":{"utilization":100}})",
                {{QuotaWindowKind::session, 0, std::nullopt}, {QuotaWindowKind::weekly, 0, std::nullopt}}},
        // A 401 for a revoked login and a 429 carry bodies like these; were they parsed, no reading.
        Fixture{
            "expired login body",
            R"({"type":"error","error":{"type":"authentication_error","message":"OAuth token has expired."}})",
            {}},
        Fixture{"rate-limited body",
                R"({"type":"error","error":{"type":"rate_limit_error","message":"Rate limited"}})",
                {}},
        Fixture{"empty object", "{}", {}},
        Fixture{"every window null",
                R"({"five_hour":null,"seven_day":null,"seven_day_sonnet":null,"seven_day_opus":null})",
                {}},
        Fixture{"window without utilization", R"({"five_hour":{"resets_at":1762279200}})", {}},
        Fixture{"utilization null", R"({"five_hour":{"utilization":null}})", {}},
        Fixture{"utilization as text", R"({"five_hour":{"utilization":"37"}})", {}},
        Fixture{"negative utilization", R"({"five_hour":{"utilization":-1}})", {}},
        Fixture{"utilization above 100", R"({"seven_day":{"utilization":100.5}})", {}},
        Fixture{"huge utilization", R"({"seven_day":{"utilization":1e400}})", {}},
        Fixture{"one bad window spoils the sound one",
                R"({"five_hour":{"utilization":10},"seven_day":{"utilization":250}})",
                {}},
        Fixture{"reset time true", R"({"five_hour":{"utilization":10,"resets_at":true}})", {}},
        Fixture{"reset time words", R"({"five_hour":{"utilization":10,"resets_at":"tomorrow"}})", {}},
        Fixture{"reset time infinite", R"({"five_hour":{"utilization":10,"resets_at":1e999}})", {}},
        Fixture{"window of the wrong type", R"({"five_hour":[10]})", {}},
        Fixture{"array at the top", R"([{"five_hour":{"utilization":10}}])", {}},
        Fixture{"not JSON", "<html>Bad gateway</html>", {}},
        Fixture{"truncated", R"({"five_hour":{"utilization":1)", {}},
        Fixture{"empty body", "", {}},
    };
    const ClaudeQuota claude;
    for (const auto& fixture : fixtures) {
        std::optional<QuotaReading> reading;
        const auto error = quotaErrorOf([&] { reading = claude.parse(fixture.body, readAt); });
        if (fixture.windows.empty()) {
            EXPECT_EQ(error, Kind::invalidResponse) << fixture.name;
            continue;
        }
        ASSERT_TRUE(reading) << fixture.name;
        EXPECT_EQ(*reading, (QuotaReading{"claude", fixture.windows, readAt})) << fixture.name;
    }
}

TEST(ClaudeQuota, AnswersAboveTheCapAreRefusedUnread) {
    std::string body = R"({"five_hour":{"utilization":10}, "padding":")";
    body.append(QuotaProvider::maximumAnswerBytes, 'x');
    body.append("\"}");
    EXPECT_EQ(quotaErrorOf([&] { (void)ClaudeQuota{}.parse(body, readAt); }), Kind::invalidResponse);
}

TEST(ClaudeQuota, ErrorTextsCarryNothingOfTheAnswer) {
    try {
        (void)ClaudeQuota{}.parse(R"({"five_hour":{"utilization":"sk-ant-secret"}})", readAt);
        FAIL() << "a text utilization was accepted";
    } catch (const QuotaProviderError& error) {
        EXPECT_STREQ(error.what(), "invalidResponse");
    }
}

}  // namespace
}  // namespace roam
