#pragma once

// The outside facts that decorate letters and the room window: the current weather at a place from the
// open forecast service, a short description of a city from the encyclopaedia (by article title, or
// through its structured-data service), and the encyclopaedia's thumbnail photo of the city.
//
//     Enricher::Lookup lookup = Enricher::Lookup::network(client);   // the public services
//     Enrichment facts = Enricher::fetch({.city = city, .coordinate = at, .language = Language::en,
//                                         .includeWeather = true, .includePlace = true}, lookup);
//
// Lookups never fail loudly: a network, status, size or decoding failure leaves that item empty and
// the rest of the answer stands. Every call blocks; run it on a worker thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::app {

class HttpClient;

// The answer to one query.
struct Enrichment {
    std::optional<std::int64_t> weatherCode;     // WMO weather interpretation code
    std::optional<std::int64_t> temperatureC;    // at 2 m, rounded half away from zero
    std::map<std::string, Letter::Place> place;  // at most one entry, under the query language's raw value
    std::optional<std::string> photoData;        // the photo exactly as downloaded

    bool operator==(const Enrichment&) const = default;
};

namespace Enricher {

// One request for outside facts about a place.
struct Query {
    City city{};
    Coordinate coordinate{};  // where the weather is read
    Language language = Language::en;
    bool includeWeather = false;
    bool includePhoto = false;
    bool includePlace = false;
};

// Where the outside services live: the one seam through which tests point every lookup at a loopback
// server. The paths and query keys are fixed; only the origins move. An empty forecast reads no weather,
// and an empty edition origin looks up no place and no photo.
struct Endpoints {
    std::string forecast;        // the forecast endpoint, path "/v1/forecast"
    std::string structuredData;  // the structured-data API, path "/w/api.php"
    // Where one language edition's summary endpoint starts, "{edition}" standing for "zh" or "en": a
    // part of the host for the public encyclopaedia, the first path segment on a moved origin.
    std::string editionOrigin;
    std::string encyclopaediaDomain;           // where a place's page link may point
    std::string imageHost;                     // the only host photos are downloaded from (no subdomains)
    std::vector<std::string> redirectDomains;  // in the order they are tried

    static Endpoints publicServices();
    // The public services, each moved by its setting when the environment holds it:
    // "TALLY_ROAM_FORECAST_URL" moves the forecast, "TALLY_ROAM_PLACES_URL" the encyclopaedia, its
    // structured data and its images, all to that one origin. A setting that is not an https (or local
    // http) origin leaves its services empty: nothing is asked rather than asked somewhere the user did
    // not name. Photos and page links stay https, so over a plain-http origin no photo is fetched.
    static Endpoints configured(const std::map<std::string, std::string>& environment);
    bool readsWeather() const { return !forecast.empty(); }
    bool readsPlaces() const { return !editionOrigin.empty(); }
    std::string summaryOrigin(std::string_view edition) const;
};

// GET the URL (with "Accept-Language" when a language is given) and return the body of a 200 answer;
// throws on anything else. Called from several threads at once.
using Request =
    std::function<std::string(const std::string& url, const std::optional<std::string>& language)>;

// A summary as the encyclopaedia gives it, with the page link already filtered.
struct PageSummary {
    std::string title;
    std::optional<std::string> extract;
    std::optional<std::string> thumbnail;  // the thumbnail's source URL
    std::optional<std::string> page;       // https, on the encyclopaedia's domain, or none

    bool operator==(const PageSummary&) const = default;
};

// What is known of a city's article in one language: the title the structured-data service gave, the
// summary itself, or that the service has no article for it.
struct CachedTitle {
    std::string title;
    bool operator==(const CachedTitle&) const = default;
};
struct Missing {
    bool operator==(const Missing&) const = default;
};
using CachedPlace = std::variant<CachedTitle, PageSummary, Missing>;

// Place lookups of this run, per city and language: one structured-data answer and one summary per
// cache at most. Its owner (the application's enrichment services) hands it to every lookup that should
// share it. Nothing is removed or written to disk. Each read and each write is one step under the lock;
// a read and a later write are not one, so two lookups of one key may both reach the network.
class PlaceCache {
  public:
    struct Key {
        std::string cityID;
        Language language = Language::en;
        auto operator<=>(const Key&) const = default;
    };

    std::optional<CachedPlace> find(const Key& key) const;
    void store(const Key& key, CachedPlace value);

  private:
    mutable std::mutex lock_;
    std::map<Key, CachedPlace> values_;
};

// A request, the endpoints it reaches and the cache it fills.
struct Lookup {
    Endpoints endpoints;
    Request request;
    PlaceCache* cache = nullptr;  // outlives the lookup; none: nothing is remembered between fetches

    // The real network through `client` (user agent, time-out, caps and redirect rule of these lookups).
    static Lookup network(std::shared_ptr<HttpClient> client,
                          Endpoints endpoints = Endpoints::publicServices());
    // The same over a shorter time-out (tests of a server that never answers).
    static Lookup network(std::shared_ptr<HttpClient> client, Endpoints endpoints,
                          std::chrono::milliseconds timeout);
};

inline constexpr std::chrono::milliseconds requestTimeout{20'000};
inline constexpr std::string_view userAgent = "TallyRoam/0.1 (personal desktop app)";
inline constexpr std::size_t imageBodyCap = 5'242'880;  // bytes, the image host's answers and photos
inline constexpr std::size_t bodyCap = 2'097'152;       // bytes, every other answer
inline constexpr std::size_t summaryLength = 180;       // user-perceived characters of the extract

Enrichment fetch(const Query& query, const Lookup& lookup);
// The current weather code at a coordinate, or none.
std::optional<std::int64_t> currentWeatherCode(Coordinate coordinate, const Lookup& lookup);

// The request of these lookups over `client`: GET, 20 s, the user agent, status 200 only, the image
// host's cap for URLs on it and the smaller cap elsewhere, redirects only within `endpoints`' domains.
Request networkRequest(std::shared_ptr<HttpClient> client, Endpoints endpoints,
                       std::chrono::milliseconds timeout = requestTimeout);

// Whether a redirect may go to this URL: https, on one of the redirect domains or below one.
bool allowsRedirect(std::string_view url, const Endpoints& endpoints);

// Decoders of the services' answers; each throws DecodingError on an answer it refuses.
std::optional<std::pair<std::int64_t, std::int64_t>> decodeWeather(std::string_view body);
PageSummary decodeSummary(std::string_view body, const Endpoints& endpoints);

}  // namespace Enricher
}  // namespace roam::app
