#pragma once

// Sends the two providers' usage requests, and nothing else: a request whose URL is not exactly one of
// the two usage endpoints (scheme "https", host and path compared as written, letter case included) is
// refused before anything is sent. Every request gets a fresh connection, follows no redirect, keeps
// no cookie and is cut off after 20 s. Only the "Retry-After" header of the answer is handed on.
//
//     ProviderQuotaTransport transport(std::make_shared<CurlHttpClient>());
//     QuotaHTTPResponse answer = transport.send(CodexQuota().request(credential), cancellation);
//
// send() blocks; the quota runtime calls it on a worker thread. Nothing here logs, and no error text it
// raises holds the URL or a header, so the bearer token never leaves the request.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Records/Quota/QuotaTransport.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"

namespace roam::app {

// Where the two endpoints are reached when not at their own hosts: an origin ("https://127.0.0.1:8443")
// that takes the place of the checked URL's scheme, host and port, the path and query kept. Absent: the
// URL is sent exactly as the provider built it. Only tests set these, to a loopback server.
struct QuotaAddresses {
    std::optional<std::string> codex;
    std::optional<std::string> claude;
};

class ProviderQuotaTransport final : public QuotaTransport {
  public:
    // The whole exchange; a provider's own longer time-out is cut to this.
    static constexpr std::chrono::milliseconds resourceTimeout{20'000};

    explicit ProviderQuotaTransport(std::shared_ptr<HttpClient> client, QuotaAddresses addresses = {});

    // Any HTTP status is an answer, 3xx included when it carries no redirection target. Throws
    // QuotaProviderError::invalidResponse for a refused URL, a redirection, or a body above the
    // providers' cap; any other HttpError (timedOut, cancelled, transport) as the client raised it.
    QuotaHTTPResponse send(const QuotaHTTPRequest& request, const std::optional<Cancellation>& cancellation);
    QuotaHTTPResponse send(const QuotaHTTPRequest& request) override;

  private:
    std::shared_ptr<HttpClient> client_;
    QuotaAddresses addresses_;
};

}  // namespace roam::app
