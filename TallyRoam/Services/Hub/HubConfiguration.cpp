/*
 * Maps the hub's flags and their kept copy to and from JSON, and loads and saves that copy for one
 * hub. A load goes from the file's capped bytes through decoding to a check of format, hub and
 * schema, and yields the copy only when all three agree. The fromJson and to_json pairs must use
 * the same keys, since what one run saves the next one loads. File-system and JSON failures end in
 * an ordinary return, so the caller simply carries on without a kept copy.
 */
#include "TallyRoam/Services/Hub/HubConfiguration.hpp"

#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/FileRead.hpp"

namespace roam::app {

HubConfig HubConfig::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // Braced initialisers run in the order written, so when several keys are bad the first one
    // listed here is the one that fails.
    return HubConfig{
        .schemaVersion = r.required<int>("schemaVersion"),
        .cityContentEnabled = r.required<bool>("cityContentEnabled"),
        .wishResolveEnabled = r.required<bool>("wishResolveEnabled"),
        .encountersEnabled = r.required<bool>("encountersEnabled"),
        .footprintsEnabled = r.optional<bool>("footprintsEnabled"),
        .sponsorContentEnabled = r.required<bool>("sponsorContentEnabled"),
        .scenesBaseUrl = r.optional<std::string>("scenesBaseUrl"),
        .strayLettersEnabled = r.optional<bool>("strayLettersEnabled"),
        .penPalsEnabled = r.optional<bool>("penPalsEnabled"),
        .transitEncountersEnabled = r.optional<bool>("transitEncountersEnabled"),
        .routeCouriersEnabled = r.optional<bool>("routeCouriersEnabled"),
        .sameRideEnabled = r.optional<bool>("sameRideEnabled"),
    };
}

void to_json(Json& json, const HubConfig& config) {
    JsonObjectWriter w(json);
    w.put("schemaVersion", config.schemaVersion);
    w.put("cityContentEnabled", config.cityContentEnabled);
    w.put("wishResolveEnabled", config.wishResolveEnabled);
    w.put("encountersEnabled", config.encountersEnabled);
    // An absent flag is left out, not written as false, so "the hub said nothing" survives a save
    // and a load.
    w.putIfPresent("footprintsEnabled", config.footprintsEnabled);
    w.put("sponsorContentEnabled", config.sponsorContentEnabled);
    w.putIfPresent("scenesBaseUrl", config.scenesBaseUrl);
    w.putIfPresent("strayLettersEnabled", config.strayLettersEnabled);
    w.putIfPresent("penPalsEnabled", config.penPalsEnabled);
    w.putIfPresent("transitEncountersEnabled", config.transitEncountersEnabled);
    w.putIfPresent("routeCouriersEnabled", config.routeCouriersEnabled);
    w.putIfPresent("sameRideEnabled", config.sameRideEnabled);
}

CachedHubConfig CachedHubConfig::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return CachedHubConfig{
        .version = r.required<int>("version"),
        .baseURL = r.required<std::string>("baseURL"),
        .lastAttempt = r.optional<Instant>("lastAttempt"),
        .config = r.required<HubConfig>("config"),
    };
}

void to_json(Json& json, const CachedHubConfig& cached) {
    JsonObjectWriter w(json);
    w.put("version", cached.version);
    w.put("baseURL", cached.baseURL);
    w.putIfPresent("lastAttempt", cached.lastAttempt);
    w.put("config", cached.config);
}

namespace HubConfigFile {

namespace {
// The document is a few hundred bytes; anything far larger was not written by us.
constexpr std::size_t fileByteCap = 64 * 1024;
}  // namespace

std::optional<CachedHubConfig> load(const std::filesystem::path& file, const std::string& baseURL) {
    try {
        const auto cached =
            decodeJsonText<CachedHubConfig>(readRegularFile(file, fileByteCap, "hub configuration"));
        // Two versions are compared: that of the file's own layout and that of the hub's document
        // inside it. The URL must match character for character, so a copy saved for a hub without
        // a trailing slash is not used once the slash is added.
        if (cached.version != CachedHubConfig::currentVersion || cached.baseURL != baseURL ||
            cached.config.schemaVersion != HubConfig::currentSchemaVersion)
            return std::nullopt;
        return cached;
    } catch (const std::system_error&) {
        return std::nullopt;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

void save(const CachedHubConfig& cached, const std::filesystem::path& file) {
    try {
        // Encoding comes before any file work, so a value that cannot be encoded leaves folder and
        // file untouched.
        const std::string text = encodeJsonText(cached);
        // The folder has to exist before the write can put a file in it.
        PrivateStorage::createDirectory(file.parent_path());
        PrivateStorage::writeReplacingAtomically(text, file);
    } catch (const std::system_error&) {
    } catch (const EncodingError&) {
    }
}

}  // namespace HubConfigFile

}  // namespace roam::app
