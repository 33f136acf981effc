/*
 * Builds requests under the hub's base URL, sends them and keeps the hub's configuration.
 * makeRequest and jsonRequest shape a request, send performs it and turns a status outside 2xx
 * into an error, and sendSigned puts signed headers on it before going through send. cached_ and
 * privateKey_ are shared between threads under lock_, which refreshConfig and deviceKey release
 * while the network or the key loader is at work. A filled cached_ is how refreshConfig knows that
 * there is a hub, so the constructor sets it whenever a base URL is given. hubDate stands apart
 * and turns the hub's date texts into instants.
 */
#include "TallyRoam/Services/Hub/HubClient.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "RoamCore/Support/UrlReference.hpp"
#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

namespace roam::app {

namespace {

// The result is a view into the caller's text, which must outlive it; text that is all blank gives
// an empty view.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Changes A to Z only, whatever the locale, which is enough to compare URL schemes.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// The parts of an absolute URL this client builds on: scheme and authority as written, and the path.
struct BaseParts {
    std::string origin;  // "https://hub.example:8443"
    std::string path;    // percent-encoded, possibly empty
};

std::optional<BaseParts> splitBase(std::string_view url) {
    const auto parts = UrlReference::parse(url);
    if (!parts || !parts->scheme || !parts->host)
        return std::nullopt;
    const std::size_t authorityEnd =
        url.size() - parts->path.size() - (parts->query ? parts->query->size() + 1 : 0);
    return BaseParts{std::string(url.substr(0, authorityEnd)), std::string(parts->path)};
}

// Query items are written with every character outside the unreserved set escaped, so a value never
// changes what the query says.
std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, so "é" in UTF-8 becomes "%C3%A9". They must be unsigned: a negative char
    // would make c >> 4 an index outside the hex table.
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HubRequest hubRequestOf(const HttpRequest& request) {
    HubRequest out{.method = request.method, .url = request.url};
    for (const auto& [name, value] : request.headers)
        out.headers.push_back({name, value});
    if (!request.body.empty())
        out.body = request.body;
    return out;
}

}  // namespace

HubClient::HubClient(HubClientOptions options)
    : baseURL_(std::move(options.baseURL)),
      configFile_(std::move(options.configFile)),
      http_(options.http ? std::move(options.http) : std::make_shared<CurlHttpClient>()),
      keyLoader_(std::move(options.keyLoader)),
      clock_(options.clock ? std::move(options.clock) : std::function<Instant()>(&Instant::now)),
      requestTimeout_(options.requestTimeout),
      wishTimeout_(options.wishTimeout) {
    if (!baseURL_)
        return;
    if (configFile_) {
        if (auto kept = HubConfigFile::load(*configFile_, *baseURL_)) {
            // initialConfig() hands out a reference without taking the lock, so this value must
            // not change once the client is shared.
            initialConfig_ = kept->config;
            cached_ = std::move(kept);
            return;
        }
    }
    cached_ = CachedHubConfig{.baseURL = *baseURL_};
}

std::optional<std::string> HubClient::configuredBaseURL(const std::map<std::string, std::string>& environment,
                                                        const Json& info) {
    std::string value;
    if (const auto it = environment.find("TALLY_ROAM_HUB_URL"); it != environment.end())
        value = it->second;
    else if (info.is_object() && info.contains("RoamHubURL") && info["RoamHubURL"].is_string())
        value = info["RoamHubURL"].get<std::string>();
    const std::string_view text = trimmed(value);
    if (text.find('#') != std::string_view::npos)
        return std::nullopt;
    const auto parts = UrlReference::parse(text);
    if (!parts || !parts->scheme || !parts->host || parts->host->empty() || parts->query)
        return std::nullopt;
    const std::string scheme = lowered(*parts->scheme);
    if (scheme != "https" && scheme != "http")
        return std::nullopt;
    // A parsed host means "://" follows the scheme, hence the 3. The authority ends at the first
    // slash, so an "@" in the path is still accepted.
    const std::string_view afterScheme = text.substr(parts->scheme->size() + 3);
    const std::string_view authority = afterScheme.substr(0, afterScheme.find('/'));
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    return scheme + std::string(text.substr(parts->scheme->size()));
}

std::function<HubRequestSigner::DeviceKey()> HubClient::deviceKeyLoader(SecretPlaces places) {
    // Nothing is read or created here; the store is touched when the returned function runs, which
    // deviceKey does on first need.
    return [places = std::move(places)] { return HubDeviceKey::loadOrCreate(places); };
}

std::function<HubRequestSigner::DeviceKey()> HubClient::deviceKeyLoader(std::shared_ptr<SecretStore> store) {
    return deviceKeyLoader(SecretPlaces{.files = std::move(store)});
}

HubConfig HubClient::currentConfig() const {
    const std::lock_guard guard(lock_);
    return cached_ ? cached_->config : HubConfig::defaults();
}

bool HubClient::hasCachedConfig() const {
    const std::lock_guard guard(lock_);
    return cached_.has_value();
}

// refreshConfig calls this with lock_ held, so it must not take that mutex itself. Without a
// configuration file nothing is kept on disk.
void HubClient::persist(const CachedHubConfig& cached) const {
    if (configFile_)
        HubConfigFile::save(cached, *configFile_);
}

HubConfig HubClient::refreshConfig(Instant now) {
    {
        const std::lock_guard guard(lock_);
        if (!cached_)
            return HubConfig::defaults();
        // An attempt in the future counts as recent: a clock set back does not fetch at every tick.
        if (cached_->lastAttempt && now.since(*cached_->lastAttempt) < HubConfigFile::refreshInterval)
            return cached_->config;
        // Set under the same lock as the check above, so a second caller arriving during the fetch
        // finds a recent attempt and returns the old configuration without waiting.
        cached_->lastAttempt = now;
        persist(*cached_);
    }
    std::optional<HubConfig> fetched;
    try {
        const std::string body = send(makeRequest("/v1/config"));
        fetched = decodeJsonText<HubConfig>(body);
    } catch (const std::exception&) {
        // Any failure leaves the configuration in force; the next attempt is a day away.
    }
    const std::lock_guard guard(lock_);
    // An answer that decodes but carries another schema version is dropped like a failed fetch,
    // and the configuration in force stays.
    if (fetched && fetched->schemaVersion == HubConfig::currentSchemaVersion) {
        cached_->config = *fetched;
        persist(*cached_);
    }
    return cached_->config;
}

HttpRequest HubClient::makeRequest(std::string_view path, const std::vector<QueryItem>& query,
                                   std::optional<std::chrono::milliseconds> timeout) const {
    if (!baseURL_)
        throw HubClientError(HubClientError::Kind::disabled);
    const auto base = splitBase(*baseURL_);
    if (!base)
        throw HubClientError(HubClientError::Kind::disabled);
    std::string_view prefix = base->path;
    while (!prefix.empty() && prefix.front() == '/')
        prefix.remove_prefix(1);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.remove_suffix(1);
    std::string url = base->origin;
    if (!prefix.empty()) {
        url += '/';
        url += prefix;
    }
    url += path;
    if (!query.empty()) {
        url += '?';
        for (std::size_t i = 0; i < query.size(); ++i) {
            if (i > 0)
                url += '&';
            // Name and value are escaped here, while the path is appended as given, so its caller
            // must have escaped it.
            url += percentEncoded(query[i].name) + '=' + percentEncoded(query[i].value);
        }
    }
    if (path.empty() || path.front() != '/' || !UrlReference::parse(url))
        throw HubClientError(HubClientError::Kind::invalidRequest);
    HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    request.headers = {{"Accept", "application/json"}, {"Cache-Control", "no-cache"}};
    request.timeout = timeout.value_or(requestTimeout_);
    request.maxBodyBytes = answerByteCap;
    return request;
}

HttpRequest HubClient::jsonRequest(std::string_view path, std::string_view method, const Json& body) const {
    HttpRequest request = makeRequest(path);
    request.method = std::string(method);
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = dumpJson(body, {.sortKeys = true});
    return request;
}

std::string HubClient::send(HttpRequest request, const std::optional<Cancellation>& cancellation) const {
    // A cancellation already set on the request stays in place when none is passed.
    if (cancellation) {
        cancellation->check();
        request.cancellation = cancellation;
    }
    HttpResponse response = http_->send(request);
    if (response.status < 200 || response.status > 299)
        throw HubClientError::httpStatusError(response.status);
    return std::move(response.body);
}

HubRequestSigner::DeviceKey HubClient::deviceKey() {
    {
        // The lock covers only the look at the kept key and is taken again to store a new one. If
        // the loader or the key check throws, privateKey_ stays empty and the next call loads
        // again.
        const std::lock_guard guard(lock_);
        if (privateKey_)
            return *privateKey_;
    }
    if (!keyLoader_)
        throw HubClientError(HubClientError::Kind::invalidRequest);
    // Loaded outside the lock: a slow secret store holds up no other operation. Two first loads give
    // the same key, and the later one is kept.
    const HubRequestSigner::DeviceKey key = keyLoader_();
    HubRequestSigner::devicePublicKey(key);  // refuses bytes that are no key before they are kept
    const std::lock_guard guard(lock_);
    privateKey_ = key;
    return key;
}

std::string HubClient::sendSigned(HttpRequest request, const std::optional<Cancellation>& cancellation) {
    // Checked before the key is loaded, which may be slow; send checks again before the request
    // goes out.
    if (cancellation)
        cancellation->check();
    const HubRequestSigner::DeviceKey key = deviceKey();
    const double unixSeconds = clock_().unix();
    // Before 1970 signs as 0; the upper bound only keeps a broken clock from overflowing the conversion.
    const auto timestamp = static_cast<std::int64_t>(std::clamp(std::floor(unixSeconds), 0.0, 1e15));
    const HubRequest signedRequest = HubRequestSigner::signedRequest(hubRequestOf(request), key, timestamp);
    request.method = signedRequest.method;
    // The signer was given a copy of the original headers, and its list replaces them outright;
    // appending without clearing could repeat them. The URL and body are sent as they were in the
    // request.
    request.headers.clear();
    for (const auto& header : signedRequest.headers)
        request.headers.emplace_back(header.name, header.value);
    return send(std::move(request), cancellation);
}

Instant hubDate(std::string_view text) {
    const auto fail = [] { return HubClientError(HubClientError::Kind::invalidResponse); };
    // One reading position shared by the helpers below: each moves it past what it accepted and
    // throws invalidResponse at the first mismatch or at the end of the text.
    std::size_t at = 0;
    // Takes exactly count digits, so "5" is no valid month, "05" is. With at most 4 digits the int
    // cannot overflow.
    const auto digits = [&](std::size_t count) {
        int value = 0;
        for (std::size_t i = 0; i < count; ++i, ++at) {
            if (at >= text.size() || text[at] < '0' || text[at] > '9')
                throw fail();
            value = value * 10 + (text[at] - '0');
        }
        return value;
    };
    const auto expect = [&](char c) {
        if (at >= text.size() || text[at] != c)
            throw fail();
        ++at;
    };
    const int year = digits(4);
    expect('-');
    const int month = digits(2);
    expect('-');
    const int day = digits(2);
    if (at >= text.size() || (text[at] != 'T' && text[at] != 't'))
        throw fail();
    ++at;
    const int hour = digits(2);
    expect(':');
    const int minute = digits(2);
    expect(':');
    const int second = digits(2);
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        double scale = 0.1;
        const std::size_t start = at;
        // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01. Any number
        // of digits is accepted, but a bare "." is refused below.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start)
            throw fail();
    }
    int offsetMinutes = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        const int hours = digits(2);
        expect(':');
        const int minutes = digits(2);
        if (hours > 23 || minutes > 59)
            throw fail();
        // The sign covers hours and minutes together: "-03:30" is -210, not -150.
        offsetMinutes = sign * (hours * 60 + minutes);
    } else {
        throw fail();
    }
    // Anything left after the zone, even a space, refuses the whole text.
    if (at != text.size())
        throw fail();
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // ok() refuses days the calendar lacks, such as 2023-02-29. Second 60 is let through for leap
    // seconds and counts as the first second of the next minute.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60)
        throw fail();
    const double days = std::chrono::sys_days(date).time_since_epoch().count();
    // The offset is subtracted because local time runs ahead of UTC by that much:
    // "1970-01-02T01:30:00+01:30" gives 86400 + 3600 + 1800 - 5400 = 86400.
    const double unixSeconds =
        days * 86400 + hour * 3600 + minute * 60 + second + fraction - offsetMinutes * 60.0;
    return Instant::fromUnix(unixSeconds);
}

}  // namespace roam::app
