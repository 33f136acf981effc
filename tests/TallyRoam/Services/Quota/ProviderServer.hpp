#pragma once

// A loopback HTTPS server that answers on both providers' usage paths the way the providers do, with
// whatever answer the test sets for each, and remembers what reached it. The quota transport is pointed
// at it through its addresses; the client is the application's real one, trusting the test certificate.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RoamCore/Records/Quota/ClaudeQuota.hpp"
#include "RoamCore/Records/Quota/CodexQuota.hpp"
#include "TallyRoam/Services/Quota/ProviderQuotaTransport.hpp"
#include "tests/TallyRoam/LoopbackHttps.hpp"

namespace roam::app::testsupport {

// Current answers of each provider, as their servers send them.
inline constexpr const char* codexCurrent =
    R"({"plan_type":"plus","rate_limit":{"primary_window":{"used_percent":23,"limit_window_seconds":18000,
       "reset_at":1762279200},"secondary_window":{"used_percent":41.5,"limit_window_seconds":604800}}})";
inline constexpr const char* claudeCurrent =
    R"({"five_hour":{"utilization":37,"resets_at":"2025-04-20T08:30:00.000+00:00"},
       "seven_day":{"utilization":12.25,"resets_at":1762279200},"seven_day_opus":null})";
// What both send for a login they no longer accept.
inline constexpr const char* expiredBody =
    R"({"error":{"type":"authentication_error","message":"OAuth token has expired."}})";

struct ProviderReply {
    ProviderReply() = default;
    ProviderReply(int status, std::string body, std::map<std::string, std::string> headers = {},
                  bool hang = false)
        : status(status), body(std::move(body)), headers(std::move(headers)), hang(hang) {}

    int status = 200;
    std::string body;
    std::map<std::string, std::string> headers;
    bool hang = false;  // answer only once the server stops: slower than any time-out
};

struct ProviderRequest {
    std::string path;
    std::string authorization;
    std::string account;  // "ChatGPT-Account-Id"
    std::string cookie;
};

class ProviderServer {
  public:
    explicit ProviderServer(const std::filesystem::path& folder);

    void reply(const std::string& path, ProviderReply reply);
    std::vector<ProviderRequest> seen() const;
    // Forgets what was seen and lets every hanging answer go.
    void forget();
    int redirectTargetHits() const;

    // The addresses that send both endpoints here, and a client that trusts this server.
    QuotaAddresses addresses() const;
    std::shared_ptr<HttpClient> client() const;
    std::shared_ptr<ProviderQuotaTransport> transport() const;
    const std::string& base() const { return https_->base(); }

  private:
    mutable std::mutex lock_;
    std::map<std::string, ProviderReply> replies_;
    std::vector<ProviderRequest> seen_;
    int redirectTargetHits_ = 0;
    std::atomic<int> releases_{0};
    std::unique_ptr<LoopbackHttps> https_;
};

inline const std::string codexPath{CodexQuota::endpoint.path};
inline const std::string claudePath{ClaudeQuota::endpoint.path};

}  // namespace roam::app::testsupport

namespace roam::app::testsupport {

// The Codex provider's request for a plain test login.
inline QuotaHTTPRequest codexRequest() {
    return CodexQuota().request({.accessToken = "test-token", .accountID = std::nullopt});
}

}  // namespace roam::app::testsupport
