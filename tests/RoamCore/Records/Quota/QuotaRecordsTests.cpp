#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "QuotaTestSupport.hpp"
#include "RoamCore/Records/Quota/QuotaCredential.hpp"
#include "RoamCore/Records/Quota/QuotaStatus.hpp"
#include "RoamCore/Records/Quota/QuotaUnavailable.hpp"
#include "RoamCore/Records/Quota/QuotaWindow.hpp"

namespace roam {
namespace {

using test::quotaErrorOf;
using Kind = QuotaProviderError::Kind;

TEST(QuotaCredential, ValidationRefusesTokensThatWouldNeedTrimmingAndControlsInAccounts) {
    struct Case {
        const char* name;
        std::string token;
        std::optional<std::string> account;
        bool usable;
    };
    const std::array cases{
        Case{"plain token", "sk-ant-oat01-abc_DEF.123", std::nullopt, true},
        Case{"empty token", "", std::nullopt, false},
        Case{"token ending in a newline", "abc\n", std::nullopt, false},
        Case{"token with a space", "abc def", std::nullopt, false},
        Case{"token with a tab", "abc\tdef", std::nullopt, false},
        Case{"token with a carriage return", "abc\r", std::nullopt, false},
        Case{"token with a no-break space", "abc\u00A0def", std::nullopt, false},
        Case{"token with a line separator", "abc\u2028", std::nullopt, false},
        Case{"token with NEL", "abc\u0085", std::nullopt, false},
        Case{"token with a zero-width space (format)", "abc\u200Bdef", std::nullopt, false},
        Case{"token with a byte-order mark", "\uFEFFabc", std::nullopt, false},
        Case{"token with NUL", std::string("ab\0c", 4), std::nullopt, false},
        Case{"token that is not UTF-8", "ab\xff", std::nullopt, false},
        Case{"non-ASCII letters are text", "tökén", std::nullopt, true},
        Case{"empty account", "abc", "", true},
        Case{"account with a space", "abc", "org 42", true},
        Case{"account with a tab", "abc", "org\t42", false},
        Case{"account with a newline", "abc", "org42\n", false},
        Case{"account with a soft hyphen (format)", "abc", "org\u00AD42", false},
    };
    for (const auto& c : cases) {
        const QuotaCredential credential{c.token, c.account};
        const auto error = quotaErrorOf([&] { validateForRequest(credential); });
        if (c.usable)
            EXPECT_EQ(error, std::nullopt) << c.name;
        else
            EXPECT_EQ(error, Kind::missingLogin) << c.name;
    }
}

TEST(QuotaCredential, TextFormNeverShowsTheTokenOrTheAccount) {
    const QuotaCredential credential{"sk-secret-token", "acct-1234"};
    std::ostringstream printed;
    printed << credential;
    EXPECT_EQ(printed.str(), "QuotaCredential(redacted)");
    EXPECT_EQ(description(credential), "QuotaCredential(redacted)");
    EXPECT_EQ(description(QuotaCredential{}), "QuotaCredential(redacted)");
}

TEST(QuotaCredential, ErrorTextCarriesOnlyTheKind) {
    try {
        validateForRequest(QuotaCredential{"sk-secret token", "acct-1234"});
        FAIL() << "a token with a space was accepted";
    } catch (const QuotaProviderError& error) {
        EXPECT_STREQ(error.what(), "missingLogin");
    }
}

TEST(QuotaWindow, UsedPercentBecomesRemainingOnlyWithinZeroToHundred) {
    struct Case {
        double used;
        std::optional<double> remaining;  // absent: invalidResponse
    };
    const std::array cases{
        Case{0, 100},
        Case{100, 0},
        Case{37.5, 62.5},
        Case{0.5, 99.5},
        Case{-0.0, 100},
        Case{-0.5, std::nullopt},
        Case{100.01, std::nullopt},
        Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        Case{std::numeric_limits<double>::infinity(), std::nullopt},
        Case{-std::numeric_limits<double>::infinity(), std::nullopt},
        Case{1e308, std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<QuotaWindow> window;
        const auto error =
            quotaErrorOf([&] { window = quotaWindow(QuotaWindowKind::weekly, c.used, std::nullopt); });
        if (c.remaining) {
            ASSERT_TRUE(window) << c.used;
            EXPECT_EQ(window->remainingPercent, *c.remaining) << c.used;
            EXPECT_EQ(window->kind, QuotaWindowKind::weekly);
            EXPECT_EQ(window->resetsAt, std::nullopt);
        } else {
            EXPECT_EQ(error, Kind::invalidResponse) << c.used;
        }
    }
}

TEST(QuotaWindow, ResetTimeIsCarriedOver) {
    const Instant reset{800'000'000};
    const QuotaWindow window = quotaWindow(QuotaWindowKind::session, 20, QuotaResetTime{reset});
    EXPECT_EQ(window, (QuotaWindow{QuotaWindowKind::session, 80, reset}));
    EXPECT_EQ(window.id(), QuotaWindowKind::session);
}

TEST(QuotaWindowKind, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(enumFromText<QuotaWindowKind>("weeklySonnet"), QuotaWindowKind::weeklySonnet);
    EXPECT_EQ(enumFromText<QuotaWindowKind>("other"), QuotaWindowKind::other);
    EXPECT_EQ(enumFromText<QuotaWindowKind>("Weekly"), std::nullopt);
    EXPECT_EQ(enumFromText<QuotaWindowKind>("weekly "), std::nullopt);
    EXPECT_EQ(enumFromText<QuotaUnavailable>("localSource"), QuotaUnavailable::localSource);
    EXPECT_EQ(enumFromText<QuotaUnavailable>("timeout"), std::nullopt);
    EXPECT_EQ(enumText(QuotaUnavailable::timedOut), "timedOut");
}

TEST(QuotaStatus, EqualityComparesCaseAndPayload) {
    const Instant t{700'000'000};
    EXPECT_NE(QuotaStatus::rateLimited(std::nullopt), QuotaStatus::rateLimited(t));
    EXPECT_EQ(QuotaStatus::rateLimited(std::nullopt), QuotaStatus::rateLimited(std::nullopt));
    EXPECT_EQ(QuotaStatus::rateLimited(t), QuotaStatus::rateLimited(t));
    EXPECT_NE(QuotaStatus::stale(t), QuotaStatus::stale(t.advanced(1)));
    EXPECT_NE(QuotaStatus::unavailable(QuotaUnavailable::network),
              QuotaStatus::unavailable(QuotaUnavailable::timedOut));
    EXPECT_NE(QuotaStatus::ok(), QuotaStatus::expired());
    EXPECT_EQ(QuotaStatus{}, QuotaStatus::notLinked());

    EXPECT_EQ(QuotaStatus::stale(t).kind(), QuotaStatus::Kind::stale);
    ASSERT_NE(QuotaStatus::rateLimited(t).get<QuotaStatus::RateLimited>(), nullptr);
    EXPECT_EQ(QuotaStatus::rateLimited(t).get<QuotaStatus::RateLimited>()->until, t);
    EXPECT_EQ(QuotaStatus::ok().get<QuotaStatus::Stale>(), nullptr);

    std::ostringstream printed;
    printed << QuotaStatus::unavailable(QuotaUnavailable::localSource) << ' '
            << QuotaStatus::rateLimited(std::nullopt);
    EXPECT_EQ(printed.str(), "unavailable(localSource) rateLimited(until: none)");
}

}  // namespace
}  // namespace roam
