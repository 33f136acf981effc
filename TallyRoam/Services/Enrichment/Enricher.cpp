/*
 * Gathers the weather, a place text and a photo for one city over HTTP, leaving out whatever
 * fails. fetch runs the weather lookup on its own thread while the calling thread resolves the
 * page summary, then takes the photo from the summary's thumbnail. These requests go through the
 * function held in Lookup, which networkRequest builds with size caps and redirect checks.
 * Summaries, titles and confirmed absences go into the cache, so a later lookup resumes from the
 * furthest step reached. Endpoints says which servers are asked and which hosts an answer may
 * point to.
 */
#include "TallyRoam/Services/Enrichment/Enricher.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "RoamCore/Support/SafeLink.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Support/UrlReference.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"

namespace roam::app::Enricher {

namespace {

// Enough hops for a moved page and its canonical form; every one is checked against the domains.
constexpr int redirectHops = 5;

// Percent-encodes every byte outside `kept` and the unreserved characters.
std::string percentEncoded(std::string_view text, std::string_view kept) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        // The range test keeps bytes above ASCII from matching `kept`, so a multi-byte character
        // is encoded byte by byte: é, C3 A9 in UTF-8, becomes %C3%A9.
        if (unreserved || (byte < 0x80 && kept.find(c) != std::string_view::npos)) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

// `base` must not hold a query yet, since the first item is joined with '?'. Commas and colons
// stay as they are in values, so temperature_2m,weather_code passes unchanged, while the bar in
// zhwiki|enwiki becomes %7C.
std::string withQuery(const std::string& base,
                      const std::vector<std::pair<std::string, std::string>>& items) {
    std::string url = base;
    char separator = '?';
    for (const auto& [name, value] : items) {
        url += separator;
        url += percentEncoded(name, "");
        url += '=';
        url += percentEncoded(value, ",:");
        separator = '&';
    }
    return url;
}

// to_chars ignores the locale, so the decimal sign is a point everywhere: 48.8566 gives 48.86. A
// number too long for the buffer gives an empty string, which fetchWeather takes as no reading.
std::string twoDecimals(double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc{} ? std::string(buffer, end) : std::string();
}

// An origin a setting names: "https://host[:port]" (or http, which the client allows only to this
// machine), in any case of the scheme, trailing slashes dropped; no path, query, fragment or user.
struct Origin {
    std::string text;  // the scheme in lower case, then the authority as written
    std::string host;  // lower case, without an address's brackets
};

// Returns none for a setting it can't use, which configured() turns into empty endpoints rather
// than the public ones.
std::optional<Origin> originOf(const std::string& setting) {
    const std::string value = text::trimmed(setting);
    std::string_view text = value;
    // Left in place, a trailing slash would count as a path and get the whole setting refused
    // below.
    while (text.ends_with('/'))
        text.remove_suffix(1);
    const auto parts = UrlReference::parse(text);
    // '#' and '@' are looked for in the raw text, as the fields tested here cover neither a
    // fragment nor a user.
    if (!parts || !parts->scheme || !parts->host || parts->host->empty() || !parts->path.empty() ||
        parts->query || text.find_first_of("#@") != std::string_view::npos)
        return std::nullopt;
    const std::string scheme = text::lowercased(*parts->scheme);
    if (scheme != "https" && scheme != "http")
        return std::nullopt;
    // Only the host used for comparisons loses its brackets; the text keeps them, as a URL needs
    // them around an IPv6 address.
    std::string_view host = *parts->host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // `text` is a view into `value`, which ends with this function, so the origin is built from
    // copies.
    return Origin{scheme + std::string(text.substr(parts->scheme->size())), text::lowercased(host)};
}

// Names the edition in the summary origin and in the site name (zh, zhwiki). summaryLanguage fills
// Accept-Language instead, where zh-cn asks the Chinese edition for its Simplified text.
std::string_view editionCode(Language language) {
    return language == Language::zhHans ? "zh" : "en";
}
std::string_view summaryLanguage(Language language) {
    return language == Language::zhHans ? "zh-cn" : "en";
}

// Summaries are shown as plain text: control characters (a stray escape, a bell) are dropped, and line
// and tab breaks read as one space.
std::string plainText(std::string_view text) {
    // Works on code points, because the range 7F to 9F would also match continuation bytes of
    // ordinary UTF-8 characters. Each break gives its own space, so CR LF gives two.
    std::u32string kept;
    for (const char32_t c : text::codePoints(text)) {
        if (c == U'\n' || c == U'\r' || c == U'\t')
            kept += U' ';
        else if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F))
            kept += c;
    }
    return text::utf8(kept);
}

std::optional<std::string> requested(const Lookup& lookup, const std::string& url,
                                     const std::optional<std::string>& language = std::nullopt) {
    try {
        return lookup.request(url, language);
    } catch (...) {
        return std::nullopt;  // any failure leaves the item empty
    }
}

// A lookup without a cache always misses here, and remember drops its stores, so callers need no
// null test.
std::optional<CachedPlace> cached(const Lookup& lookup, const PlaceCache::Key& key) {
    return lookup.cache != nullptr ? lookup.cache->find(key) : std::nullopt;
}

void remember(const Lookup& lookup, const PlaceCache::Key& key, CachedPlace value) {
    if (lookup.cache != nullptr)
        lookup.cache->store(key, std::move(value));
}

// The pair holds the weather code first and the temperature second, as decodeWeather builds it.
// Readings are not cached, so each call that gets as far as the request asks the server again.
std::optional<std::pair<std::int64_t, std::int64_t>> fetchWeather(Coordinate at, const Lookup& lookup) {
    if (!lookup.endpoints.readsWeather())
        return std::nullopt;
    const std::string latitude = twoDecimals(at.lat);
    const std::string longitude = twoDecimals(at.lon);
    if (latitude.empty() || longitude.empty())
        return std::nullopt;
    const auto body =
        requested(lookup, withQuery(lookup.endpoints.forecast, {{"latitude", latitude},
                                                                {"longitude", longitude},
                                                                {"current", "temperature_2m,weather_code"}}));
    // Checked here as well as in networkRequest, since a Lookup may carry any request function.
    if (!body || body->size() > bodyCap)
        return std::nullopt;
    try {
        return decodeWeather(*body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Only a decoded summary is cached. A failed request, an oversized body or bad JSON leaves the key
// as it was, so the next call tries again.
std::optional<PageSummary> fetchSummary(const std::string& title, Language language,
                                        const PlaceCache::Key& key, const Lookup& lookup) {
    if (!text::isValidUtf8(title))
        return std::nullopt;
    // The path's own characters minus "/", so a title with a slash stays one segment.
    const std::string url = lookup.endpoints.summaryOrigin(editionCode(language)) +
                            "/api/rest_v1/page/summary/" + percentEncoded(title, "!$&'()*+,;=:@");
    const auto body = requested(lookup, url, std::string(summaryLanguage(language)));
    if (!body || body->size() > bodyCap)
        return std::nullopt;
    try {
        PageSummary summary = decodeSummary(*body, lookup.endpoints);
        remember(lookup, key, summary);
        return summary;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Keeps failure and absence apart: a malformed body throws, while a missing entity, sitelink list
// or site returns an empty string. fetchPlace caches only the absence.
std::optional<std::string> decodeSitelinkTitle(std::string_view body, const std::string& entity,
                                               std::string_view site) {
    // Every entity and sitelink is checked, as the answer is taken whole or not at all.
    struct Sitelink {
        std::string title;
        static Sitelink fromJson(const Json& json, const JsonPath& path) {
            return {JsonObjectReader(json, path).required<std::string>("title")};
        }
    };
    struct Entity {
        std::optional<std::map<std::string, Sitelink>> sitelinks;
        static Entity fromJson(const Json& json, const JsonPath& path) {
            return {JsonObjectReader(json, path).optional<std::map<std::string, Sitelink>>("sitelinks")};
        }
    };
    const Json json = parseJson(body);
    const auto entities =
        JsonObjectReader(json, JsonPath{}).required<std::map<std::string, Entity>>("entities");
    const auto found = entities.find(entity);
    if (found == entities.end() || !found->second.sitelinks)
        return std::string();
    const auto link = found->second.sitelinks->find(std::string(site));
    return link == found->second.sitelinks->end() ? std::string() : link->second.title;
}

// Tries the cheapest source first: the cache, then the title the city itself carries, then the
// structured data service, which costs an extra request just to learn the title.
std::optional<PageSummary> fetchPlace(const City& city, Language language, const Lookup& lookup) {
    if (!lookup.endpoints.readsPlaces())
        return std::nullopt;
    const PlaceCache::Key key{city.id, language};
    // A cached summary is returned at once, a cached title skips the entity lookup but still
    // fetches its summary, and Missing ends here without a request.
    if (const auto known = cached(lookup, key)) {
        if (const auto* summary = std::get_if<PageSummary>(&*known))
            return *summary;
        if (const auto* title = std::get_if<CachedTitle>(&*known))
            return fetchSummary(title->title, language, key, lookup);
        return std::nullopt;
    }
    const auto title = city.wikipedia.find(std::string(rawValue(language)));
    if (title != city.wikipedia.end() && !title->second.empty())
        return fetchSummary(title->second, language, key, lookup);
    if (!city.wikidata)
        return std::nullopt;

    // The answer is searched for this exact key, and Wikidata writes its identifiers with a
    // capital letter, so q90 must become Q90 to be found.
    const std::string entity = text::uppercased(*city.wikidata);
    const auto body =
        requested(lookup, withQuery(lookup.endpoints.structuredData, {{"action", "wbgetentities"},
                                                                      {"ids", entity},
                                                                      {"props", "sitelinks"},
                                                                      {"sitefilter", "zhwiki|enwiki"},
                                                                      {"format", "json"}}));
    if (!body || body->size() > bodyCap)
        return std::nullopt;
    std::optional<std::string> sitelink;
    try {
        sitelink = decodeSitelinkTitle(*body, entity, std::string(editionCode(language)) + "wiki");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (sitelink->empty()) {
        // Reached only after a well-formed answer. The key includes the language, so the city's
        // other edition can still be looked up.
        remember(lookup, key, Missing{});
        return std::nullopt;
    }
    // Stored before the summary is fetched: should that fail, the next call starts from the title.
    // On success fetchSummary replaces it with the summary.
    remember(lookup, key, CachedTitle{*sitelink});
    return fetchSummary(*sitelink, language, key, lookup);
}

}  // namespace

Endpoints Endpoints::publicServices() {
    return {.forecast = "https://api.open-meteo.com/v1/forecast",
            .structuredData = "https://www.wikidata.org/w/api.php",
            .editionOrigin = "https://{edition}.wikipedia.org",
            .encyclopaediaDomain = std::string(ShareCardComposer::encyclopaediaDomain),
            .imageHost = "upload.wikimedia.org",
            .redirectDomains = {"open-meteo.com", "wikipedia.org", "wikidata.org", "upload.wikimedia.org"}};
}

// An absent variable keeps the public service. One that is set but unusable, an empty one
// included, clears the service's endpoints and redirect domains instead of falling back.
Endpoints Endpoints::configured(const std::map<std::string, std::string>& environment) {
    Endpoints endpoints = publicServices();
    // Each service's redirect domain follows the service, in the public order: forecast, encyclopaedia,
    // structured data, images.
    std::vector<std::string> domains[2] = {{"open-meteo.com"},
                                           {"wikipedia.org", "wikidata.org", "upload.wikimedia.org"}};
    if (const auto setting = environment.find("TALLY_ROAM_FORECAST_URL"); setting != environment.end()) {
        const auto moved = originOf(setting->second);
        endpoints.forecast = moved ? moved->text + "/v1/forecast" : std::string();
        domains[0] = moved ? std::vector{moved->host} : std::vector<std::string>{};
    }
    if (const auto setting = environment.find("TALLY_ROAM_PLACES_URL"); setting != environment.end()) {
        const auto moved = originOf(setting->second);
        endpoints.structuredData = moved ? moved->text + "/w/api.php" : std::string();
        // One origin serves both editions, so the edition becomes the first segment of the path.
        endpoints.editionOrigin = moved ? moved->text + "/{edition}" : std::string();
        // The one host now stands for page links and images too, so decodeSummary checks links
        // against it and fetch takes photos from it alone.
        endpoints.encyclopaediaDomain = moved ? moved->host : std::string();
        endpoints.imageHost = moved ? moved->host : std::string();
        domains[1] = moved ? std::vector{moved->host} : std::vector<std::string>{};
    }
    // Rebuilt from the groups without repeats: two settings naming one host leave one entry, while
    // moving only the forecast gives its host followed by the three public place domains.
    endpoints.redirectDomains.clear();
    for (const auto& group : domains)
        for (const auto& domain : group)
            if (std::find(endpoints.redirectDomains.begin(), endpoints.redirectDomains.end(), domain) ==
                endpoints.redirectDomains.end())
                endpoints.redirectDomains.push_back(domain);
    return endpoints;
}

// The placeholder may sit in the host or in the path, so it is replaced wherever it first occurs;
// an origin without it comes back unchanged.
std::string Endpoints::summaryOrigin(std::string_view edition) const {
    std::string origin = editionOrigin;
    if (const auto at = origin.find("{edition}"); at != std::string::npos)
        origin.replace(at, std::string_view("{edition}").size(), edition);
    return origin;
}

// Returns a copy made under the lock, so a store from another thread can't change a value the
// caller is still reading.
std::optional<CachedPlace> PlaceCache::find(const Key& key) const {
    std::lock_guard guard(lock_);
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

void PlaceCache::store(const Key& key, CachedPlace value) {
    std::lock_guard guard(lock_);
    // Overwrites, because a title stored for a key is later replaced by its summary.
    values_.insert_or_assign(key, std::move(value));
}

Lookup Lookup::network(std::shared_ptr<HttpClient> client, Endpoints endpoints) {
    return network(std::move(client), std::move(endpoints), requestTimeout);
}

Lookup Lookup::network(std::shared_ptr<HttpClient> client, Endpoints endpoints,
                       std::chrono::milliseconds timeout) {
    // The endpoints are copied into the request here and moved only in the next statement; the
    // other way round, the request would check hosts against a moved-from object.
    Request request = networkRequest(std::move(client), endpoints, timeout);
    return {.endpoints = std::move(endpoints), .request = std::move(request)};
}

Enrichment fetch(const Query& query, const Lookup& lookup) {
    Enrichment answer;
    if (query.city.isPlaceholder())
        return answer;
    std::future<std::optional<std::pair<std::int64_t, std::int64_t>>> weather;
    // The weather runs on its own thread, so lookup.request must bear two calls at once. The
    // captured references stay valid because a future from std::async waits for its task when
    // destroyed, even if the lines below throw.
    if (query.includeWeather && lookup.endpoints.readsWeather())
        weather = std::async(std::launch::async, [&] { return fetchWeather(query.coordinate, lookup); });
    std::optional<PageSummary> summary;
    // The photo's URL comes from the summary, so a photo alone needs the page too.
    if (query.includePlace || query.includePhoto)
        summary = fetchPlace(query.city, query.language, lookup);
    if (weather.valid()) {
        if (const auto reading = weather.get()) {
            answer.weatherCode = reading->first;
            answer.temperatureC = reading->second;
        }
    }
    // Without an extract no place is written, yet the photo below may still be taken from the same
    // summary.
    if (summary && query.includePlace && summary->extract && !summary->extract->empty()) {
        // The extract is cut by graphemes, so no visible character is split. Cleaning comes after
        // the cut, so dropped control characters shorten the text and are not made up for.
        answer.place.emplace(
            std::string(rawValue(query.language)),
            Letter::Place{.title = plainText(summary->title),
                          .summary = plainText(text::graphemePrefix(*summary->extract, summaryLength)),
                          .url = summary->page});
    }
    if (summary && query.includePhoto && summary->thumbnail) {
        const auto source = SafeLink::url(*summary->thumbnail);
        // The thumbnail's URL comes from a server's answer, so it is fetched only if its host
        // equals the image host; a subdomain does not pass.
        if (source && source->host == text::lowercased(lookup.endpoints.imageHost)) {
            if (auto photo = requested(lookup, source->text); photo && photo->size() <= imageBodyCap)
                answer.photoData = std::move(*photo);
        }
    }
    return answer;
}

// Runs the weather lookup on the calling thread and drops the temperature; none covers both a
// failed request and an unusable reading.
std::optional<std::int64_t> currentWeatherCode(Coordinate coordinate, const Lookup& lookup) {
    const auto reading = fetchWeather(coordinate, lookup);
    return reading ? std::optional(reading->first) : std::nullopt;
}

Request networkRequest(std::shared_ptr<HttpClient> client, Endpoints endpoints,
                       std::chrono::milliseconds timeout) {
    // Shared by the returned function, its copies and each request's redirect check, which keep it
    // alive after this call returns.
    auto shared = std::make_shared<const Endpoints>(std::move(endpoints));
    return [client = std::move(client), shared, timeout](const std::string& url,
                                                         const std::optional<std::string>& language) {
        HttpRequest request;
        request.url = url;
        request.timeout = timeout;
        request.headers = {{"User-Agent", std::string(userAgent)}};
        if (language)
            request.headers.emplace_back("Accept-Language", *language);
        // The cap follows the URL asked for, never a redirect target.
        const auto target = SafeLink::url(url);
        request.maxBodyBytes =
            target && target->host == text::lowercased(shared->imageHost) ? imageBodyCap : bodyCap;
        request.maxRedirects = redirectHops;
        request.redirectAllowed = [shared](const std::string& next) { return allowsRedirect(next, *shared); };
        HttpResponse response = client->send(request);
        // Any other status, even another 2xx, counts as a failure; requested() turns the throw
        // into an empty item.
        if (response.status != 200)
            throw HttpError(HttpError::Kind::transport, "The server's answer was not usable.");
        return std::move(response.body);
    };
}

// A URL that SafeLink refuses is turned down before the domains are looked at. One matching domain
// is enough, and with an empty list nothing passes.
bool allowsRedirect(std::string_view url, const Endpoints& endpoints) {
    const auto safe = SafeLink::url(url);
    if (!safe)
        return false;
    for (const auto& domain : endpoints.redirectDomains) {
        if (SafeLink::host(safe->host, text::lowercased(domain)))
            return true;
    }
    return false;
}

// Bad JSON or a missing field throws, while a temperature out of range returns none; fetchWeather
// treats both as no reading.
std::optional<std::pair<std::int64_t, std::int64_t>> decodeWeather(std::string_view body) {
    struct Current {
        double temperature = 0;
        std::int64_t code = 0;
        static Current fromJson(const Json& json, const JsonPath& path) {
            const JsonObjectReader r(json, path);
            return {r.required<double>("temperature_2m"), r.required<std::int64_t>("weather_code")};
        }
    };
    struct Response {
        Current current;
        static Response fromJson(const Json& json, const JsonPath& path) {
            return {JsonObjectReader(json, path).required<Current>("current")};
        }
    };
    const auto current = decodeJsonText<Response>(body).current;
    // A reading that no 64-bit integer holds once rounded is no reading.
    const double rounded = std::round(current.temperature);
    // The bounds sit just inside the 64-bit limit of about 9.22e18, as casting a double beyond it
    // is undefined. std::round takes halves away from zero: 21.5 gives 22 and -0.5 gives -1.
    if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18)
        return std::nullopt;
    return std::pair{current.code, static_cast<std::int64_t>(rounded)};
}

// Only the title must be there; without an extract, thumbnail or link the summary is still
// returned with that field empty, and fetch leaves out what depends on it.
PageSummary decodeSummary(std::string_view body, const Endpoints& endpoints) {
    struct Thumbnail {
        std::string source;
        static Thumbnail fromJson(const Json& json, const JsonPath& path) {
            return {JsonObjectReader(json, path).required<std::string>("source")};
        }
    };
    // The page key must be there whenever the desktop links are; its value may be null.
    struct Desktop {
        std::optional<std::string> page;
        static Desktop fromJson(const Json& json, const JsonPath& path) {
            return {JsonObjectReader(json, path).required<std::optional<std::string>>("page")};
        }
    };
    struct ContentUrls {
        std::optional<Desktop> desktop;
        static ContentUrls fromJson(const Json& json, const JsonPath& path) {
            return {JsonObjectReader(json, path).optional<Desktop>("desktop")};
        }
    };
    const Json json = parseJson(body);
    const JsonObjectReader r(json, JsonPath{});
    PageSummary summary;
    summary.title = r.required<std::string>("title");
    summary.extract = r.optional<std::string>("extract");
    if (const auto thumbnail = r.optional<Thumbnail>("thumbnail"))
        summary.thumbnail = thumbnail->source;
    const auto urls = r.optional<ContentUrls>("content_urls");
    if (urls && urls->desktop && urls->desktop->page) {
        const auto link = SafeLink::url(*urls->desktop->page);
        // This link ends up in the letter's place, so one outside the encyclopaedia's domain is
        // dropped while the rest of the summary is kept.
        if (link && SafeLink::host(link->host, text::lowercased(endpoints.encyclopaediaDomain)))
            summary.page = link->text;
    }
    return summary;
}

}  // namespace roam::app::Enricher
