#pragma once

// One loopback TLS server standing in for the forecast service, the structured-data service, both
// encyclopaedia editions and the image host, answering as they answer. The lookups reach it through
// their endpoints seam: "localhost" is the encyclopaedia's and the other services' domain, and
// "127.0.0.1" the image host, so the image host's larger cap and its no-subdomain rule stay testable.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Services/Enrichment/Enricher.hpp"

#include "../../LoopbackHttps.hpp"
#include "../../QtTestSupport.hpp"

namespace roam::app::testsupport {

// How the server answers one path.
struct CannedAnswer {
    int status = 200;
    std::string body{};
    std::string contentType = "application/json";
    std::string redirectTo{};        // answers 302 with this location when set
    bool slow = false;               // answers only once the server stops
    std::size_t declaredLength = 0;  // when set, declares this length and sends `body` only
};

// What one request carried.
struct EnrichmentRequest {
    std::string target;  // path and query as sent, still percent-encoded
    std::string path;    // decoded
    std::map<std::string, std::string> query;
    std::string userAgent;
    std::string acceptLanguage;
};

class EnrichmentServers {
  public:
    explicit EnrichmentServers(const std::filesystem::path& folder);

    // Answers for a decoded path; a path with no answer gets 404.
    void answer(const std::string& path, CannedAnswer answer);
    std::vector<EnrichmentRequest> seen() const;
    void forget();

    // The endpoints, and a lookup over the real HTTP client trusting this server with its own cache.
    Enricher::Endpoints endpoints() const;
    Enricher::Lookup lookup(std::chrono::milliseconds timeout = Enricher::requestTimeout);
    // "https://127.0.0.1:PORT" + path: a URL on the image host.
    std::string imageUrl(const std::string& path) const;
    // The client options that trust this server.
    CurlHttpClientOptions trusting() const { return https_.trusting(); }
    // "https://localhost:PORT" + path.
    std::string url(const std::string& path) const;

    Enricher::PlaceCache cache;

  private:
    mutable std::mutex lock_;
    std::map<std::string, CannedAnswer> answers_;
    std::vector<EnrichmentRequest> seen_;
    LoopbackHttps https_;
};

// A summary answer as the encyclopaedia gives one.
std::string summaryBody(const std::string& title, const std::optional<std::string>& extract,
                        const std::optional<std::string>& thumbnail = std::nullopt,
                        const std::optional<std::string>& page = std::nullopt);
// A forecast answer.
std::string forecastBody(double temperature, std::int64_t code);
// A city's photo as the image host serves one: a 320 by 200 JPEG of sky, a hill and a tower.
std::string cityPhoto();

}  // namespace roam::app::testsupport
