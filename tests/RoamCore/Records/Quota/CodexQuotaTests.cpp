#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuotaTestSupport.hpp"
#include "RoamCore/Records/Quota/CodexQuota.hpp"

namespace roam {
namespace {

using test::quotaErrorOf;
using Kind = QuotaProviderError::Kind;

const Instant readAt{790'000'000};
const Instant november = Instant::fromUnix(1'762'279'200);  // 2025-11-04T18:00:00Z

TEST(CodexQuota, DeclaresItselfAndLinksThroughTheLocalLogin) {
    const CodexQuota codex;
    EXPECT_EQ(codex.id(), "codex");
    EXPECT_EQ(codex.displayName(), "Codex");
    ASSERT_EQ(codex.linkMethods().size(), 1u);
    EXPECT_EQ(codex.linkMethods()[0], QuotaLinkMethod::localLogin);
}

TEST(CodexQuota, RequestSendsTheAccountOnlyWhenThereIsOne) {
    const CodexQuota codex;
    const std::vector<QuotaHTTPHeader> base{{"Accept", "application/json"},
                                            {"Authorization", "Bearer eyJ.abc-DEF"}};

    const QuotaHTTPRequest without = codex.request(QuotaCredential{"eyJ.abc-DEF", std::nullopt});
    EXPECT_EQ(without.url, "https://chatgpt.com/backend-api/wham/usage");
    EXPECT_EQ(without.method, "GET");
    EXPECT_EQ(without.timeoutSeconds, 60);
    EXPECT_EQ(without.headers, base);

    EXPECT_EQ(codex.request(QuotaCredential{"eyJ.abc-DEF", ""}).headers, base);

    std::vector<QuotaHTTPHeader> withAccount = base;
    withAccount.push_back({"ChatGPT-Account-Id", "org 7f3a-11"});
    const QuotaHTTPRequest withAccountRequest = codex.request(QuotaCredential{"eyJ.abc-DEF", "org 7f3a-11"});
    EXPECT_EQ(withAccountRequest.headers, withAccount);

    std::ostringstream printed;
    printed << withAccountRequest;
    EXPECT_EQ(printed.str(),
              "GET https://chatgpt.com/backend-api/wham/usage [Accept: application/json, "
              "Authorization: (redacted), ChatGPT-Account-Id: (redacted)]");

    EXPECT_EQ(quotaErrorOf([&] {
                  (void)codex.request(QuotaCredential{"eyJ.abc", "org\t1"});
              }),
              Kind::missingLogin);
    EXPECT_EQ(quotaErrorOf([&] {
                  (void)codex.request(QuotaCredential{" eyJ.abc", "org"});
              }),
              Kind::missingLogin);
}

// A window of the given length, 30 % used, without a reset time.
std::string answerWithLengths(const char* primary, const char* secondary) {
    std::string body = R"({"rate_limit":{)";
    if (primary)
        body += std::string(R"("primary_window":{"used_percent":30,"limit_window_seconds":)") + primary + "}";
    if (primary && secondary)
        body += ",";
    if (secondary)
        body +=
            std::string(R"("secondary_window":{"used_percent":30,"limit_window_seconds":)") + secondary + "}";
    return body + "}}";
}

TEST(CodexQuota, WindowLengthsDecideTheKindWithThePlaceAsDefault) {
    struct Case {
        const char* primary;
        const char* secondary;
        std::vector<QuotaWindowKind> kinds;
    };
    using K = QuotaWindowKind;
    const std::array cases{
        Case{"18000", nullptr, {K::session}},
        Case{"3600", nullptr, {K::session}},
        Case{nullptr, "3600", {K::weekly}},
        Case{"null", "null", {K::session, K::weekly}},
        Case{"86400", nullptr, {K::daily}},
        Case{"86399", "86399", {K::session, K::weekly}},
        Case{"604800", nullptr, {K::weekly}},
        Case{"2592000", nullptr, {K::monthly}},
        Case{"2592001", nullptr, {K::weekly}},
        Case{"2678400", nullptr, {K::weekly}},  // 31 days
        Case{"604800", "604800", {K::weekly, K::weekly}},
        Case{"18000", "2592000.0", {K::session, K::monthly}},
        Case{"-5", "0", {K::session, K::weekly}},
    };
    for (const auto& c : cases) {
        const std::string body = answerWithLengths(c.primary, c.secondary);
        const QuotaReading reading = CodexQuota{}.parse(body, readAt);
        std::vector<QuotaWindowKind> kinds;
        for (const auto& window : reading.windows) {
            kinds.push_back(window.kind);
            EXPECT_EQ(window.remainingPercent, 70) << body;
        }
        EXPECT_EQ(kinds, c.kinds) << body;
    }
}

struct Fixture {
    const char* name;
    const char* body;
    std::vector<QuotaWindow> windows;  // empty: invalidResponse
};

TEST(CodexQuota, AnswersBecomeReadingsOrOneInvalidResponse) {
    const std::array fixtures{
        Fixture{"full answer with the fields the reading ignores",
                R"({"plan_type":"plus","rate_limit":{"allowed":true,"limit_reached":false,
                    "primary_window":{"used_percent":23,"limit_window_seconds":18000,
                                      "reset_after_seconds":9000,"reset_at":1762279200},
                    "secondary_window":{"used_percent":41.5,"limit_window_seconds":604800,
                                        "reset_at":"2025-11-04T18:00:00.000Z"}},
                    "credits":{"has_credits":false,"balance":null}})",
                {{QuotaWindowKind::session, 77, november}, {QuotaWindowKind::weekly, 58.5, november}}},
        Fixture{"partial: primary only",
                R"({"rate_limit":{"primary_window":{"used_percent":0},"secondary_window":null}})",
                {{QuotaWindowKind::session, 100, std::nullopt}}},
        Fixture{"partial: secondary only",
                R"({"rate_limit":{"secondary_window":{"used_percent":100,"reset_at":null}}})",
                {{QuotaWindowKind::weekly, 0, std::nullopt}}},
        Fixture{"camel-case keys",
                R"({"rateLimit":{"primaryWindow":{"usedPercent":50,"limitWindowSeconds":86400}}})",
                {{QuotaWindowKind::daily, 50, std::nullopt}}},
        Fixture{"expired login body", R"({"detail":"Could not validate your credentials"})", {}},
        Fixture{"rate-limited body", R"({"error":{"message":"Too many requests","type":"rate_limit"}})", {}},
        Fixture{"no rate_limit", R"({"plan_type":"plus"})", {}},
        Fixture{"rate_limit null", R"({"rate_limit":null})", {}},
        Fixture{"rate_limit without windows", R"({"rate_limit":{"allowed":true}})", {}},
        Fixture{"window without used_percent",
                R"({"rate_limit":{"primary_window":{"limit_window_seconds":18000}}})",
                {}},
        Fixture{"used_percent as text", R"({"rate_limit":{"primary_window":{"used_percent":"23"}}})", {}},
        Fixture{"used_percent negative", R"({"rate_limit":{"primary_window":{"used_percent":-0.01}}})", {}},
        Fixture{"used_percent huge", R"({"rate_limit":{"primary_window":{"used_percent":1e300}}})", {}},
        Fixture{
            "bad secondary spoils the primary",
            R"({"rate_limit":{"primary_window":{"used_percent":5},"secondary_window":{"used_percent":101}}})",
            {}},
        Fixture{"window length as text",
                R"({"rate_limit":{"primary_window":{"used_percent":5,"limit_window_seconds":"18000"}}})",
                {}},
        Fixture{"reset time as an object",
                R"({"rate_limit":{"primary_window":{"used_percent":5,"reset_at":{}}}})",
                {}},
        Fixture{"rate_limit as an array", R"({"rate_limit":[]})", {}},
        Fixture{"top-level string", R"("rate_limit")", {}},
        Fixture{"not JSON", "upstream connect error", {}},
    };
    const CodexQuota codex;
    for (const auto& fixture : fixtures) {
        std::optional<QuotaReading> reading;
        const auto error = quotaErrorOf([&] { reading = codex.parse(fixture.body, readAt); });
        if (fixture.windows.empty()) {
            EXPECT_EQ(error, Kind::invalidResponse) << fixture.name;
            continue;
        }
        ASSERT_TRUE(reading) << fixture.name;
        EXPECT_EQ(*reading, (QuotaReading{"codex", fixture.windows, readAt})) << fixture.name;
    }
}

TEST(CodexQuota, ResetTimeFormsAllGiveTheSameInstant) {
    // 2025-04-20T08:30:00.250Z in every form the providers send.
    const Instant expected = Instant::fromUnix(1'745'137'800.25);
    for (const char* reset :
         {"1745137800.25", "1745137800250", R"("1745137800.25")", R"("1745137800250")", R"("+1745137800.25")",
          R"("1.74513780025e9")", R"("2025-04-20T08:30:00.250Z")", R"("2025-04-20T10:30:00.25+02:00")"}) {
        const std::string body =
            std::string(R"({"rate_limit":{"primary_window":{"used_percent":1,"reset_at":)") + reset + "}}}";
        const QuotaReading reading = CodexQuota{}.parse(body, readAt);
        ASSERT_EQ(reading.windows.size(), 1u) << reset;
        ASSERT_TRUE(reading.windows[0].resetsAt) << reset;
        EXPECT_NEAR(reading.windows[0].resetsAt->seconds, expected.seconds, 0.0005) << reset;
    }
    const Instant whole = Instant::fromUnix(1'745'137'800);
    for (const char* reset : {"1745137800", "1745137800000", R"("2025-04-20T08:30:00Z")",
                              R"("2025-04-20T03:30:00-05:00")", "20000000000"}) {
        const std::string body =
            std::string(R"({"rate_limit":{"primary_window":{"used_percent":1,"reset_at":)") + reset + "}}}";
        const QuotaReading reading = CodexQuota{}.parse(body, readAt);
        ASSERT_TRUE(reading.windows[0].resetsAt) << reset;
        if (std::string(reset) == "20000000000")  // exactly 2e10 is still seconds
            EXPECT_EQ(*reading.windows[0].resetsAt, Instant::fromUnix(2e10));
        else
            EXPECT_EQ(*reading.windows[0].resetsAt, whole) << reset;
    }
    for (const char* reset :
         {R"(" 1745137800")", R"("1745137800 ")", R"("inf")", R"("nan")", R"("2025-04-20")",
          R"("2025-04-20T08:30:00")", R"("2025-02-30T08:30:00Z")", R"("2025-04-20T24:00:00Z")",
          R"("2025-04-20T08:30:00.Z")", R"("2025-04-20t08:30:00z")", "[]", "false"}) {
        const std::string body =
            std::string(R"({"rate_limit":{"primary_window":{"used_percent":1,"reset_at":)") + reset + "}}}";
        EXPECT_EQ(quotaErrorOf([&] { (void)CodexQuota{}.parse(body, readAt); }), Kind::invalidResponse)
            << reset;
    }
}

}  // namespace
}  // namespace roam
