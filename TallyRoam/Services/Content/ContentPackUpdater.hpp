#pragma once

// Looks for a newer content pack on the hub at most once a day (once an hour while checks fail),
// downloads the best release this application may use and hands it to the pack store, which verifies
// the signature, the digest and the manifest before a byte is unpacked and switches only once the pack
// has been extracted and validated. A new pack is used from the next start. When it last tried, and
// whether that failed, is kept in "content-pack-check.json", so restarts do not multiply the checks.
//
//     ContentPackUpdater updater({.store = store, .publicKey = *key, .appVersion = AppModel::appVersion(),
//                                 .stateFile = dataFolder / ContentPackUpdater::stateFileName});
//     updater.checkIfDue(hub, Instant::now());  // the pack version installed, or nothing
//
// No error leaves the updater and nothing of it is shown: its only traces are its result and its file.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Records/Packs/ContentPackRelease.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class ContentPackUpdater {
  public:
    using PublicKey = std::array<std::uint8_t, 32>;
    // Fetches a URL, failing once more than the maximum number of bytes arrives.
    using Download = std::function<std::string(const std::string& url, std::int64_t maxBytes)>;
    // Waits; fails with CancellationError when the waiting task is cancelled.
    using Sleep = std::function<void(std::chrono::seconds)>;

    struct Options {
        ContentPackStore store;
        PublicKey publicKey{};
        std::string appVersion;
        std::filesystem::path stateFile;
        Download download{};  // none: a download over a CurlHttpClient of its own
        Sleep sleep{};        // none: a wait on the monotonic clock, ended by `cancellation`
        std::optional<Cancellation> cancellation{};
    };

    struct State {
        Instant lastAttempt;
        bool failed = false;

        static State fromJson(const Json& json, const JsonPath& path);
        bool operator==(const State&) const = default;
    };

    static constexpr const char* stateFileName = "content-pack-check.json";
    static constexpr double checkInterval = 86400;
    static constexpr double failedCheckInterval = 3600;
    // The waits before the second and the third attempt of one check.
    static constexpr std::array<std::chrono::seconds, 2> retryWaits{std::chrono::seconds(30),
                                                                    std::chrono::seconds(120)};

    explicit ContentPackUpdater(Options options);

    // Runs a check when one is due; the "packVersion" of a pack it installed, else nothing. Never fails.
    std::optional<std::int64_t> checkIfDue(HubClient& hub, Instant now);
    // The eligible release of the greatest pack version, the first listed among equals.
    std::optional<ContentPackRelease> candidate(const std::vector<ContentPackRelease>& releases) const;
    // Writes the state file, privately and atomically; a failure leaves the check due at the next start.
    void record(const State& state) const;

    // https to any host; http only to this machine.
    static bool isAllowedURL(std::string_view url);
    // A download of status 200 only, capped at the maximum while it streams, whose redirects are each
    // checked again (https, or http to this machine).
    static Download httpDownload(std::shared_ptr<HttpClient> http);
    // The key of "RoamContentPublicKey" in the info record: padded Base64 of exactly 32 bytes.
    static std::optional<PublicKey> configuredPublicKey(const Json& info);

  private:
    std::optional<State> readState() const;

    Options options_;
    std::mutex running_;  // one check at a time
};

void to_json(Json& json, const ContentPackUpdater::State& state);

}  // namespace roam::app
