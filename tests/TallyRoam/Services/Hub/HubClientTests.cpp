#include "TallyRoam/Services/Hub/HubClient.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <future>
#include <string>

#include "../../QtTestSupport.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "StandInHub.hpp"
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

namespace roam::app {
namespace {

using testsupport::StandInHub;
using testsupport::TemporaryFolder;
using namespace std::chrono_literals;

struct HubFixture {
    TemporaryFolder folder;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    StandInHub hub{folder.path()};
    std::filesystem::path configFile = folder.path() / "data" / HubConfigFile::fileName;

    HubClientOptions options() const { return hub.clientOptions(secrets, configFile); }
};

HubClientError::Kind kindOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const HubClientError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no HubClientError";
    return HubClientError::Kind::wishUnavailable;
}

TEST(HubClientAddress, TakesTheEnvironmentOverTheInfoRecordAndRefusesWhatIsNoHubAddress) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* info;
        std::optional<std::string> expected;
    };
    const std::array cases{
        Case{{}, "https://hub.example/", "https://hub.example/"},
        Case{{{"TALLY_ROAM_HUB_URL", ""}}, "https://hub.example/", std::nullopt},  // empty: no hub
        Case{{{"TALLY_ROAM_HUB_URL", " \n https://env.example/api \n"}},
             "https://hub.example/",
             "https://env.example/api"},
        Case{{{"TALLY_ROAM_HUB_URL", "HTTPS://hub.example"}}, nullptr, "https://hub.example"},
        Case{{{"TALLY_ROAM_HUB_URL", "http://127.0.0.1:8080"}}, nullptr, "http://127.0.0.1:8080"},
        Case{{{"TALLY_ROAM_HUB_URL", "ftp://hub.example/"}}, nullptr, std::nullopt},
        Case{{{"TALLY_ROAM_HUB_URL", "https://user:secret@hub.example/"}}, nullptr, std::nullopt},
        Case{{{"TALLY_ROAM_HUB_URL", "https://user@hub.example/"}}, nullptr, std::nullopt},
        Case{{{"TALLY_ROAM_HUB_URL", "https://hub.example/?key=1"}}, nullptr, std::nullopt},
        Case{{{"TALLY_ROAM_HUB_URL", "https://hub.example/#top"}}, nullptr, std::nullopt},
        Case{{{"TALLY_ROAM_HUB_URL", "https:///v1"}}, nullptr, std::nullopt},
        Case{{{"TALLY_ROAM_HUB_URL", "hub.example"}}, nullptr, std::nullopt},
        Case{{}, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        const Json info = c.info ? Json{{"RoamHubURL", c.info}} : Json{{"RoamHubURL", 12}};
        EXPECT_EQ(HubClient::configuredBaseURL(c.environment, info), c.expected)
            << (c.environment.empty() ? "(no environment)" : c.environment.begin()->second);
    }
}

TEST(HubClientTransport, JoinsTheOperationPathUnderTheBasePath) {
    struct Case {
        const char* base;
        std::vector<HubClient::QueryItem> query;
        const char* url;
    };
    const std::array cases{
        Case{"https://hub.example", {}, "https://hub.example/v1/config"},
        Case{"https://hub.example///", {}, "https://hub.example/v1/config"},
        Case{"https://hub.example:8443/api/", {}, "https://hub.example:8443/api/v1/config"},
        Case{"https://hub.example/a/b",
             {{"lang", "zh-Hans"}},
             "https://hub.example/a/b/v1/config?lang=zh-Hans"},
        Case{"https://hub.example", {{"q", "a b&c=d"}}, "https://hub.example/v1/config?q=a%20b%26c%3Dd"},
    };
    for (const Case& c : cases) {
        const HubClient client({.baseURL = c.base});
        const HttpRequest request = client.makeRequest("/v1/config", c.query);
        EXPECT_EQ(request.url, c.url);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.maxRedirects, 0);
        EXPECT_EQ(request.maxBodyBytes, HubClient::answerByteCap);
    }
    const HubClient none({});
    EXPECT_EQ(kindOf([&] { none.makeRequest("/v1/config"); }), HubClientError::Kind::disabled);
    EXPECT_FALSE(none.isConfigured());
}

TEST(HubClientTransport, AcceptsEveryTwoHundredAnswerAndRefusesTheRest) {
    HubFixture f;
    HubClient client(f.options());
    f.hub.script("GET /v1/config", {.status = 204});
    EXPECT_EQ(client.send(client.makeRequest("/v1/config")), "");

    f.hub.script("GET /v1/config", {.status = 503, .body = R"({"status":"down"})"});
    try {
        client.send(client.makeRequest("/v1/config"));
        ADD_FAILURE();
    } catch (const HubClientError& error) {
        EXPECT_EQ(error, HubClientError::httpStatusError(503));
    }

    // A redirect is never followed, wherever it points.
    f.hub.script("GET /v1/config", {.status = 301, .body = ""});
    try {
        HttpRequest request = client.makeRequest("/v1/config");
        client.send(request);
        ADD_FAILURE();
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::redirectRefused);
    } catch (const HubClientError& error) {
        EXPECT_EQ(error, HubClientError::httpStatusError(301));
    }
}

TEST(HubClientTransport, CapsTheAnswerAndGivesUpOnASlowHub) {
    HubFixture f;
    HubClientOptions options = f.options();
    options.requestTimeout = 300ms;
    HubClient client(std::move(options));

    f.hub.script("GET /v1/config", {.body = std::string(HubClient::answerByteCap + 1, ' ')});
    try {
        client.send(client.makeRequest("/v1/config", {}, 60s));
        ADD_FAILURE();
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::bodyTooLarge);
    }

    f.hub.script("GET /v1/config", {.body = "{}", .delay = 20s});
    try {
        client.send(client.makeRequest("/v1/config"));
        ADD_FAILURE();
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::timedOut);
    }
}

TEST(HubClientSigning, TheHubAcceptsTheSignatureAndRefusesAReplayOrATamperedCopy) {
    HubFixture f;
    HubClientOptions options = f.options();
    // A second apart, so the same request signed again differs.
    options.clock = [start = Instant::now(), calls = 0]() mutable { return start.advanced(calls++); };
    HubClient client(std::move(options));
    HttpRequest request = client.jsonRequest("/v1/pen-pals/ack", "post", Json{{"cardId", "A/B"}});
    client.sendSigned(request);
    ASSERT_EQ(f.hub.received().size(), 1u);
    const auto first = f.hub.received()[0];
    EXPECT_TRUE(first.signatureChecked);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.body, R"({"cardId":"A/B"})");  // "/" unescaped
    EXPECT_EQ(first.headers.at("content-type"), "application/json");
    const std::string publicKey =
        Base64::encode(HubRequestSigner::devicePublicKey(HubDeviceKey::loadOrCreate(*f.secrets)));
    EXPECT_EQ(first.device, publicKey);

    // The same request sent again as it was on the wire, and with its body changed.
    HttpRequest replay = request;
    replay.method = "POST";
    for (const auto& name : {"X-Roam-Device", "X-Roam-Timestamp", "X-Roam-Signature"}) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        replay.headers.emplace_back(name, first.headers.at(lower));
    }
    CurlHttpClient raw(f.hub.trusting());
    EXPECT_EQ(raw.send(replay).status, 401);
    HttpRequest tampered = replay;
    tampered.body = R"({"cardId":"A/C"})";
    EXPECT_EQ(raw.send(tampered).status, 401);
    EXPECT_EQ(f.hub.refusedSignatures(), 2u);

    // Signed again, the same request is fresh.
    client.sendSigned(request);
    EXPECT_EQ(f.hub.refusedSignatures(), 2u);
}

TEST(HubClientSigning, AClockTooFarOffIsRefusedAndBefore1970SignsAsZero) {
    HubFixture f;
    HubClientOptions options = f.options();
    options.clock = [] { return Instant::fromUnix(-5000); };
    HubClient client(std::move(options));
    EXPECT_EQ(kindOf([&] { client.sendSigned(client.makeRequest("/v1/pen-pals")); }),
              HubClientError::Kind::httpStatus);
    ASSERT_EQ(f.hub.received().size(), 1u);
    EXPECT_EQ(f.hub.received()[0].headers.at("x-roam-timestamp"), "0");
}

TEST(HubClientSigning, ACancelledTaskSendsNothingAndAFailedKeyLoadIsTriedAgain) {
    HubFixture f;
    int loads = 0;
    HubClientOptions options = f.options();
    options.keyLoader = [&, load = options.keyLoader] {
        if (++loads == 1)
            throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret store is locked.");
        return load();
    };
    HubClient client(std::move(options));

    Cancellation cancelled;
    cancelled.cancel();
    EXPECT_THROW(client.sendSigned(client.makeRequest("/v1/pen-pals"), cancelled), CancellationError);
    EXPECT_EQ(loads, 0);  // cancelled before the key was asked for

    EXPECT_THROW(client.sendSigned(client.makeRequest("/v1/pen-pals")), SecretStoreError);
    client.sendSigned(client.makeRequest("/v1/pen-pals"));
    client.sendSigned(client.makeRequest("/v1/pen-pals"));
    EXPECT_EQ(loads, 2);  // kept once loaded
    EXPECT_EQ(f.hub.received().size(), 2u);
    EXPECT_EQ(f.hub.refusedSignatures(), 0u);
}

TEST(HubDates, ReadsInternetDateTimesOnly) {
    struct Case {
        const char* text;
        std::optional<double> unix;
    };
    const std::array cases{
        Case{"2026-05-01T09:30:00Z", 1777627800.0},
        Case{"2026-05-01T09:30:00.250Z", 1777627800.25},
        Case{"2026-05-01T11:30:00+02:00", 1777627800.0},
        Case{"2026-05-01T04:00:00-05:30", 1777627800.0},
        Case{"2026-05-01", std::nullopt},
        Case{"2026-05-01T09:30Z", std::nullopt},
        Case{"2026-02-30T09:30:00Z", std::nullopt},
        Case{"2026-05-01T09:30:00", std::nullopt},
        Case{"2026-05-01T09:30:00.Z", std::nullopt},
        Case{"2026-05-01T09:30:00Z ", std::nullopt},
        Case{"1777627800", std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.unix) {
            EXPECT_DOUBLE_EQ(hubDate(c.text).unix(), *c.unix) << c.text;
        } else {
            EXPECT_EQ(kindOf([&] { hubDate(c.text); }), HubClientError::Kind::invalidResponse) << c.text;
        }
    }
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

CachedHubConfig cacheIn(const std::filesystem::path& file) {
    return decodeJsonText<CachedHubConfig>(readRegularFile(file, 1 << 16, "test"));
}

TEST(HubClientConfig, WithoutAHubGivesTheDefaultsAndTouchesNothing) {
    HubFixture f;
    HubClient client({.configFile = f.configFile});
    EXPECT_EQ(client.refreshConfig(Instant::now()), HubConfig::defaults());
    EXPECT_EQ(client.initialConfig(), HubConfig::defaults());
    EXPECT_FALSE(client.hasCachedConfig());
    EXPECT_FALSE(std::filesystem::exists(f.configFile));
    EXPECT_TRUE(f.hub.received().empty());
}

TEST(HubClientConfig, AFailedFetchStillWaitsADayAndTheAttemptIsKeptBeforeTheRequest) {
    HubFixture f;
    const Instant start = Instant::now();
    {
        HubClient client(f.options());
        f.hub.script("GET /v1/config", {.status = 500, .body = "oops"});
        EXPECT_EQ(client.refreshConfig(start), HubConfig::defaults());
        EXPECT_EQ(f.hub.count("GET /v1/config"), 1u);
        EXPECT_EQ(cacheIn(f.configFile).lastAttempt, start);
        EXPECT_EQ(client.refreshConfig(start.advanced(3600)), HubConfig::defaults());
        EXPECT_EQ(f.hub.count("GET /v1/config"), 1u);
    }
    // A restart within the day does not fetch either; a day after the attempt it does.
    f.hub.clearScripts();
    HubClient client(f.options());
    client.refreshConfig(start.advanced(86399));
    EXPECT_EQ(f.hub.count("GET /v1/config"), 1u);
    const HubConfig fetched = client.refreshConfig(start.advanced(86400));
    EXPECT_EQ(f.hub.count("GET /v1/config"), 2u);
    EXPECT_TRUE(isOn(fetched.strayLettersEnabled));
    EXPECT_EQ(cacheIn(f.configFile).config, fetched);
    EXPECT_EQ(HubClient(f.options()).initialConfig(), fetched);  // the next start begins with it
}

TEST(HubClientConfig, KeepsTheConfigurationInForceUnlessTheAnswerIsReadableAndOfSchemaOne) {
    struct Case {
        const char* what;
        std::string body;
        bool replaces;
    };
    const std::array cases{
        Case{
            "schema 2",
            R"({"schemaVersion":2,"cityContentEnabled":false,"wishResolveEnabled":false,"encountersEnabled":true,"sponsorContentEnabled":true})",
            false},
        Case{
            "without the sponsor flag",
            R"({"schemaVersion":1,"cityContentEnabled":false,"wishResolveEnabled":false,"encountersEnabled":true})",
            false},
        Case{"not JSON", "<html>", false},
        Case{"nested past the limit", std::string(500, '[') + std::string(500, ']'), false},
        Case{
            "with an unknown key",
            R"({"schemaVersion":1,"cityContentEnabled":false,"wishResolveEnabled":false,"encountersEnabled":true,"sponsorContentEnabled":true,"later":1})",
            true},
    };
    for (const Case& c : cases) {
        HubFixture f;
        HubClient client(f.options());
        f.hub.script("GET /v1/config", {.body = c.body});
        const HubConfig config = client.refreshConfig(Instant::now());
        EXPECT_EQ(config != HubConfig::defaults(), c.replaces) << c.what;
        EXPECT_EQ(client.currentConfig(), config) << c.what;
    }
}

TEST(HubClientConfig, ACopyOfAnotherHubIsIgnoredAndAFutureAttemptHoldsOff) {
    HubFixture f;
    const Instant now = Instant::now();
    HubConfig open = HubConfig::defaults();
    open.encountersEnabled = true;
    HubConfigFile::save({.baseURL = "https://elsewhere.example", .lastAttempt = now, .config = open},
                        f.configFile);
    {
        HubClient client(f.options());
        EXPECT_EQ(client.initialConfig(), HubConfig::defaults());
        client.refreshConfig(now);  // fetches: nothing of this hub was kept
        EXPECT_EQ(f.hub.count("GET /v1/config"), 1u);
        EXPECT_EQ(cacheIn(f.configFile).baseURL, f.hub.base());
    }
    HubConfigFile::save({.baseURL = f.hub.base(), .lastAttempt = now.advanced(7200), .config = open},
                        f.configFile);
    HubClient client(f.options());
    EXPECT_EQ(client.refreshConfig(now), open);
    EXPECT_EQ(client.refreshConfig(now.advanced(7200 + 86399)), open);
    EXPECT_EQ(f.hub.count("GET /v1/config"), 1u);
    client.refreshConfig(now.advanced(7200 + 86400));
    EXPECT_EQ(f.hub.count("GET /v1/config"), 2u);
}

TEST(HubClientConfig, TwoRefreshesAtOnceSendOneRequest) {
    HubFixture f;
    HubClient client(f.options());
    f.hub.script("GET /v1/config", {.body = f.hub.config.dump(), .delay = 300ms});
    const Instant now = Instant::now();
    auto first = std::async(std::launch::async, [&] { return client.refreshConfig(now); });
    // The second starts once the first has recorded its attempt.
    ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(f.configFile); }, 30s));
    client.refreshConfig(now);
    EXPECT_TRUE(first.get().encountersEnabled);
    EXPECT_EQ(f.hub.count("GET /v1/config"), 1u);
}

}  // namespace
}  // namespace roam::app
