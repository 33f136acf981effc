#pragma once

// Which of the hub's features are switched on, as the hub's own configuration document says, and the
// copy of it kept in "hub-config.json" so the application starts with the last known flags even when the
// hub cannot be reached. Until the hub's document has been fetched the defaults stand in for it, and they
// keep every encounter feature closed. An optional flag that is absent counts as off.
//
//     const HubConfig config = hubClient.refreshConfig(Instant::now());
//     if (config.encountersEnabled && isOn(config.strayLettersEnabled)) …
//
// Reading is lenient about keys it does not know and strict about the required ones: a document that
// lacks one, or holds null or another type there, is unreadable and leaves the configuration in force.

#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::app {

struct HubConfig {
    int schemaVersion = 1;  // only 1 is accepted
    bool cityContentEnabled = true;
    bool wishResolveEnabled = true;
    bool encountersEnabled = false;
    std::optional<bool> footprintsEnabled{};
    bool sponsorContentEnabled = false;
    std::optional<std::string> scenesBaseUrl{};  // handed on only when the URL check accepts it
    std::optional<bool> strayLettersEnabled{};
    std::optional<bool> penPalsEnabled{};
    std::optional<bool> transitEncountersEnabled{};
    std::optional<bool> routeCouriersEnabled{};
    std::optional<bool> sameRideEnabled{};

    static constexpr int currentSchemaVersion = 1;
    // What stands for the hub's configuration until a fetched one replaces it.
    static HubConfig defaults() { return {}; }

    static HubConfig fromJson(const Json& json, const JsonPath& path);
    bool operator==(const HubConfig&) const = default;
};
void to_json(Json& json, const HubConfig& config);

// An optional flag gates its feature only when the hub said true.
inline bool isOn(const std::optional<bool>& flag) {
    return flag.value_or(false);
}

// The configuration in force and when it was last asked for, as kept in "hub-config.json" for one hub.
struct CachedHubConfig {
    int version = 1;                       // the file's format, always 1
    std::string baseURL{};                 // the hub the copy belongs to, as its absolute text
    std::optional<Instant> lastAttempt{};  // when the last fetch was started; absent until the first
    HubConfig config{};

    static constexpr int currentVersion = 1;
    static CachedHubConfig fromJson(const Json& json, const JsonPath& path);
    bool operator==(const CachedHubConfig&) const = default;
};
void to_json(Json& json, const CachedHubConfig& cached);

namespace HubConfigFile {

// The file's name in the data folder.
inline constexpr const char* fileName = "hub-config.json";
// How long a fetch, failed or not, holds off the next one.
inline constexpr double refreshInterval = 86400;

// The copy kept for this hub, or nothing when the file is missing, unreadable, of another format or
// another schema version, or written for another hub. Never fails.
std::optional<CachedHubConfig> load(const std::filesystem::path& file, const std::string& baseURL);
// Replaces the file atomically, making its folder when missing; a failure leaves the old file and is
// not reported, since the copy only saves a fetch at the next start.
void save(const CachedHubConfig& cached, const std::filesystem::path& file);

}  // namespace HubConfigFile

}  // namespace roam::app
