// The hub client's content operations: wishes, city content, the content-pack list and the vehicles.

#include <algorithm>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

namespace {

using Kind = HubClientError::Kind;

// Throws when the condition is false. The default kind suits feature switches; checks of input or
// of an answer must name their own.
void require(bool condition, Kind kind = Kind::disabled) {
    if (!condition)
        throw HubClientError(kind);
}

// A city id goes into a path: letters, digits and "-" of ASCII only, so it needs no escaping and can
// never step out of its segment.
bool isPathID(std::string_view id) {
    // The empty test is needed because all_of is true for an empty range, which would let
    // "/v1/cities//content" through. "new-york2" passes, while "a/b", "a.b" and "" do not.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A missing list reads as an empty one, so callers need not tell the two apart.
std::vector<std::string> optionalTexts(const JsonObjectReader& reader, std::string_view key) {
    return reader.optional<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
}

// The file that refreshVehicles writes and cachedVehicles reads. It holds the answer's bytes as
// received, not the parsed roster, so a kept copy is matched again with the catalog and symbols of
// the current run.
struct KeptVehicleFile {
    std::string baseURL;
    Instant checkedAt;
    std::vector<std::uint8_t> data;

    static KeptVehicleFile fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        auto data = Base64::decode(r.required<std::string>("data"));
        // The dereference below relies on corrupted not returning.
        if (!data)
            r.corrupted("data", "The roster is not Base64.");
        return {r.required<std::string>("baseURL"), r.required<Instant>("checkedAt"), std::move(*data)};
    }
};

// The roster answer is capped at a megabyte by its own check; the file holds it in Base64.
constexpr std::size_t vehicleFileByteCap = 2 * 1024 * 1024;

}  // namespace

// Returns a copy made under the lock, so the caller tests its flag and sends its request without
// holding it. With no hub or no configuration in place it throws disabled, which callers see just
// like a switched-off feature.
HubConfig HubClient::requireConfig() const {
    require(isConfigured());
    const std::lock_guard guard(lock_);
    require(cached_.has_value());
    return cached_->config;
}

WishResolveOutput HubClient::resolveWish(std::string_view text, Language language,
                                         const std::vector<std::string>& allowedTags, bool enabled) {
    // The caller's own switch is tested first, so when it is off the lock is not taken and nothing
    // is sent.
    require(enabled);
    require(requireConfig().wishResolveEnabled);
    HttpRequest request = jsonRequest(
        "/v1/wishes/resolve", "POST",
        Json{{"allowedTags", allowedTags}, {"language", rawValue(language)}, {"text", std::string(text)}});
    request.timeout = wishTimeout_;
    const Json answer = parseJson(sendSigned(std::move(request)));
    const JsonObjectReader r(answer, JsonPath{});
    const auto tags = r.required<std::vector<std::string>>("tags");
    const auto source = r.required<std::string>("source");
    WishResolveOutput out;
    // Without "places", or with null there, the three place lists stay empty. The nested reader
    // gets its own path so that a decoding error points below "places".
    if (const Json* places = r.find("places"); places != nullptr && !places->is_null()) {
        const JsonPath root;
        const JsonPath placesPath = root.key("places");
        const JsonObjectReader p(*places, placesPath);
        out.cities = optionalTexts(p, "cities");
        out.countries = optionalTexts(p, "countries");
        out.continents = optionalTexts(p, "continents");
    }
    // Judged after the answer has been read, so a missing required key fails as a decoding error
    // before the source counts.
    require(source == "model" || source == "cache", Kind::wishUnavailable);
    const std::set<std::string> allowed(allowedTags.begin(), allowedTags.end());
    std::set<std::string> kept;
    // Keeps only tags that were offered, once each and in the hub's order: with a and b offered,
    // an answer of b, x, b, a gives b, a.
    for (const std::string& tag : tags)
        if (allowed.contains(tag) && kept.insert(tag).second)
            out.tags.push_back(tag);
    return out;
}

HubClient::CityContentResult HubClient::cityContentResult(std::string_view cityID, Language language,
                                                          bool enabled) {
    require(enabled);
    require(requireConfig().cityContentEnabled);
    // Has to precede the request, because the id is joined into the path unescaped.
    require(isPathID(cityID), Kind::invalidRequest);
    const std::string code(rawValue(language));
    const std::string body =
        sendSigned(makeRequest("/v1/cities/" + std::string(cityID) + "/content", {{"lang", code}}));

    const Json answer = parseJson(body);
    const JsonObjectReader r(answer, JsonPath{});
    const auto schemaVersion = r.required<std::int64_t>("schemaVersion");
    const auto answeredCity = r.required<std::string>("cityId");
    const auto answeredLanguage = r.required<std::string>("language");
    const bool disabled = r.required<bool>("disabled");
    const bool generating = r.optional<bool>("generating").value_or(false);
    // The answer must name the very city and language asked for, so content for another city or
    // language is not passed on as this one's.
    require(schemaVersion == 1 && answeredCity == cityID && answeredLanguage == code, Kind::invalidResponse);
    const Json* items = r.find("items");
    // Tested before the disabled flag: an answer that says disabled but has no items array fails
    // as invalidResponse, not as disabled.
    require(items != nullptr && items->is_array(), Kind::invalidResponse);
    require(!disabled);

    CityContentResult out{.items = {}, .generating = generating};
    for (const Json& item : *items) {
        // A bad record costs only itself; the remaining items are still returned.
        if (!item.is_object())
            continue;
        try {
            // Sorted keys make the text independent of the order the hub used: {"b":1,"a":2} and
            // {"a":2,"b":1} give the same string.
            out.items.push_back(dumpJson(item, {.sortKeys = true}));
        } catch (const EncodingError&) {
            // A record that cannot be written again is skipped like one that is no object.
        }
    }
    return out;
}

std::vector<ContentPackRelease> HubClient::contentPacks(const std::optional<Cancellation>& cancellation) {
    // No feature flag is consulted here, unlike in the wish, city and vehicle operations.
    const Json answer = parseJson(send(makeRequest("/v1/content-packs"), cancellation));
    const JsonObjectReader r(answer, JsonPath{});
    // The version is settled before the list is decoded, so packs of another schema are refused as
    // invalidResponse whatever their shape.
    require(r.required<std::int64_t>("schemaVersion") == 1, Kind::invalidResponse);
    return r.required<std::vector<ContentPackRelease>>("packs");
}

std::optional<HubClient::KeptVehicles> HubClient::cachedVehicles(const std::filesystem::path& dataFolder,
                                                                 const CityCatalog& catalog,
                                                                 const std::set<std::string>& symbols) const {
    if (!baseURL_)
        return std::nullopt;
    try {
        const auto kept = decodeJsonText<KeptVehicleFile>(
            readRegularFile(dataFolder / vehiclesFileName, vehicleFileByteCap, "hub vehicles"));
        if (kept.baseURL != *baseURL_)
            return std::nullopt;
        // A view into kept.data, not a copy, so it must not be used after kept is gone.
        const std::string_view data(reinterpret_cast<const char*>(kept.data.data()), kept.data.size());
        return KeptVehicles{VehicleRoster::updated(data, catalog, symbols), kept.checkedAt};
    } catch (const std::exception&) {
        // A missing file, bad Base64 and a roster that fails to parse all count as having no copy.
        return std::nullopt;
    }
}

VehicleRoster HubClient::refreshVehicles(const std::filesystem::path& dataFolder, const CityCatalog& catalog,
                                         const std::set<std::string>& symbols, Instant now) {
    // Vehicles have no flag of their own and follow the city content one.
    require(requireConfig().cityContentEnabled);
    const std::string body = send(makeRequest("/v1/vehicles"));
    // Parsed before anything is written, so an answer that fails here leaves the previously kept
    // file in place.
    VehicleRoster roster = VehicleRoster::updated(body, catalog, symbols);
    Json file;
    {
        JsonObjectWriter w(file);
        w.put("baseURL", *baseURL_);
        w.put("checkedAt", now);
        // Base64 turns 3 bytes into 4 characters, so 1,048,576 bytes become 1,398,104, which
        // leaves room for the other keys under the 2 MiB cap used when reading.
        w.put("data",
              Base64::encode(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));
    }
    // Unlike the configuration's save, an exception from these file steps reaches the caller, who
    // then gets no roster.
    PrivateStorage::createDirectory(dataFolder);
    PrivateStorage::writeReplacingAtomically(dumpJson(file), dataFolder / vehiclesFileName);
    PrivateStorage::secureFile(dataFolder / vehiclesFileName);
    return roster;
}

}  // namespace roam::app
