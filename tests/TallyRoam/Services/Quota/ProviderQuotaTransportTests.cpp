#include "TallyRoam/Services/Quota/ProviderQuotaTransport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Quota/ProviderServer.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::claudePath;
using testsupport::codexPath;
using testsupport::ProviderReply;
using testsupport::ProviderServer;
using testsupport::TemporaryFolder;

class ProviderQuotaTransportTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    ProviderServer server{folder.path()};
    std::shared_ptr<ProviderQuotaTransport> transport = server.transport();

    static QuotaHTTPRequest get(std::string url) { return {.url = std::move(url), .headers = {}}; }
};

TEST_F(ProviderQuotaTransportTest, RefusesEveryOtherUrlBeforeSendingAnything) {
    constexpr std::array<const char*, 10> refused{
        "http://chatgpt.com/backend-api/wham/usage",
        "HTTPS://chatgpt.com/backend-api/wham/usage",
        "https://CHATGPT.COM/backend-api/wham/usage",
        "https://chatgpt.com/api/oauth/usage",
        "https://api.anthropic.com/backend-api/wham/usage",
        "https://chatgpt.com/backend-api/wham/usage/more",
        "https://chatgpt.com.example.net/backend-api/wham/usage",
        "https:///backend-api/wham/usage",
        "not a url",
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        try {
            transport->send(get(url));
            ADD_FAILURE() << "sent";
        } catch (const QuotaProviderError& error) {
            EXPECT_EQ(error.kind(), QuotaProviderError::Kind::invalidResponse);
        }
    }
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(ProviderQuotaTransportTest, SendsTheTwoEndpointsWithAPortAQueryOrAnEscapedPath) {
    const std::array<std::pair<const char*, std::string>, 4> allowed{{
        {"https://chatgpt.com/backend-api/wham/usage", codexPath},
        {"https://chatgpt.com:443/backend-api/wham/usage?window=all", codexPath},
        {"https://user@api.anthropic.com/api/oauth/usage#top", claudePath},
        {"https://api.anthropic.com/api/oauth/%75sage", claudePath},
    }};
    for (const auto& [url, path] : allowed) {
        SCOPED_TRACE(url);
        const QuotaHTTPResponse response = transport->send(get(url));
        EXPECT_EQ(response.statusCode, 200);
        ASSERT_FALSE(server.seen().empty());
        EXPECT_EQ(server.seen().back().path, path);
    }
    EXPECT_EQ(server.seen().size(), allowed.size());
}

TEST_F(ProviderQuotaTransportTest, HandsBackEveryStatusWithItsBodyAndOnlyRetryAfter) {
    struct Case {
        ProviderReply reply;
        std::map<std::string, std::string> headers;
    };
    const std::array<Case, 5> cases{{
        {{200, testsupport::codexCurrent, {{"X-Request-Id", "r1"}}}, {}},
        {{401, testsupport::expiredBody, {}}, {}},
        {{429, "{}", {{"retry-after", "120"}, {"X-RateLimit-Reset", "9"}}}, {{"Retry-After", "120"}}},
        {{429, "{}", {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}},
         {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}},
        {{503, "upstream down", {}}, {}},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.status);
        server.reply(codexPath, c.reply);
        const QuotaHTTPResponse response = transport->send(testsupport::codexRequest());
        EXPECT_EQ(response.statusCode, c.reply.status);
        EXPECT_EQ(response.data, c.reply.body);
        EXPECT_EQ(response.headers, c.headers);
    }
}

TEST_F(ProviderQuotaTransportTest, SendsTheProvidersRequestAsBuiltAndKeepsNoCookie) {
    transport->send(CodexQuota().request({.accessToken = "codex-token", .accountID = "acct 7"}));
    transport->send(ClaudeQuota().request({.accessToken = "claude-token", .accountID = std::nullopt}));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].authorization, "Bearer codex-token");
    EXPECT_EQ(seen[0].account, "acct 7");
    EXPECT_EQ(seen[1].authorization, "Bearer claude-token");
    EXPECT_EQ(seen[1].cookie, "");  // the first answer set one
}

TEST_F(ProviderQuotaTransportTest, FollowsNoRedirection) {
    server.reply(codexPath, {302, "", {{"Location", server.base() + "/elsewhere"}}});
    EXPECT_THROW(transport->send(testsupport::codexRequest()), QuotaProviderError);
    EXPECT_EQ(server.redirectTargetHits(), 0);
}

TEST_F(ProviderQuotaTransportTest, RefusesAnAnswerAboveTheProvidersCap) {
    server.reply(claudePath, {200, std::string(QuotaProvider::maximumAnswerBytes + 1, ' '), {}});
    EXPECT_THROW(transport->send(get("https://api.anthropic.com/api/oauth/usage")), QuotaProviderError);
}

TEST_F(ProviderQuotaTransportTest, ACancelledSendEndsWithTheClientsCancellation) {
    server.reply(codexPath, {200, testsupport::codexCurrent, {}, true});
    const Cancellation cancellation;
    std::thread canceller([&] {
        for (int i = 0; i < 3000 && server.seen().empty(); ++i)
            std::this_thread::sleep_for(10ms);
        cancellation.cancel();
    });
    try {
        transport->send(testsupport::codexRequest(), cancellation);
        ADD_FAILURE() << "answered";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::cancelled);
    }
    canceller.join();
}

}  // namespace
}  // namespace roam::app
