#pragma once

// The application's client of the hub, the system's own web service that speaks JSON over HTTPS. One
// object per process, made by the application model at start-up. Every operation sends at most one
// request and never retries: when to call again is the business of the flow that called.
//
//     HubClient hub({.baseURL = HubClient::configuredBaseURL(environment, info),
//                    .configFile = dataFolder / HubConfigFile::fileName,
//                    .keyLoader = HubClient::deviceKeyLoader(secrets)});
//     const HubConfig config = hub.refreshConfig(Instant::now());
//
// Operations block while they wait for the hub: call them off the main thread. They may run on several
// threads at once; the client's own state (the cached configuration, the device key once loaded) is
// guarded inside. Requests that carry the user's state are signed with the device key; the key and the
// signatures never leave the request, and nothing here is logged.
//
// Every answer is outside input: its body is capped while it streams in, read by the strict JSON layer
// with its nesting limit, and identifiers handed in are checked before a path is built from them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterClaim.hpp"
#include "RoamCore/Records/Correspondence/WishResolveOutput.hpp"
#include "RoamCore/Records/Encounters/EncounterStay.hpp"
#include "RoamCore/Records/Encounters/TransitPassage.hpp"
#include "RoamCore/Records/Hub/HubRequestSigner.hpp"
#include "RoamCore/Records/Packs/ContentPackRelease.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Platform/SecretStore.hpp"
#include "TallyRoam/Services/Hub/HubClientError.hpp"
#include "TallyRoam/Services/Hub/HubConfiguration.hpp"
#include "TallyRoam/Services/Hub/HubCorrespondence.hpp"
#include "TallyRoam/Services/Hub/HubEncounters.hpp"

namespace roam::app {

struct HubClientOptions {
    std::optional<std::string> baseURL{};  // none: no hub, every operation that would send is disabled
    std::optional<std::filesystem::path> configFile{};         // "hub-config.json" in the data folder
    std::shared_ptr<HttpClient> http{};                        // none: a CurlHttpClient of its own
    std::function<HubRequestSigner::DeviceKey()> keyLoader{};  // none: signed requests fail invalidRequest
    std::function<Instant()> clock = &Instant::now;            // the time signatures carry
    std::chrono::milliseconds requestTimeout{2500};            // every request but the wish resolution
    std::chrono::milliseconds wishTimeout{10'000};
};

class HubClient {
  public:
    explicit HubClient(HubClientOptions options);
    HubClient(const HubClient&) = delete;
    HubClient& operator=(const HubClient&) = delete;

    // The hub's base URL from "TALLY_ROAM_HUB_URL" in the environment (even when empty, which means no
    // hub), else the info record's "RoamHubURL" when it is text. Accepted after trimming when it is an
    // http or https URL with a host and without user, password, query or fragment; a path is kept as a
    // prefix under which the hub lives.
    static std::optional<std::string> configuredBaseURL(const std::map<std::string, std::string>& environment,
                                                        const Json& info);
    // Loads the device key from the store, or makes it there, at the first signed request.
    static std::function<HubRequestSigner::DeviceKey()> deviceKeyLoader(SecretPlaces places);
    // One place only, which also holds the key's record.
    static std::function<HubRequestSigner::DeviceKey()> deviceKeyLoader(std::shared_ptr<SecretStore> store);

    bool isConfigured() const { return baseURL_.has_value(); }
    const std::optional<std::string>& baseURL() const { return baseURL_; }
    // The configuration known when the client was made: the kept copy for this hub, else the defaults.
    const HubConfig& initialConfig() const { return initialConfig_; }

    // The configuration in force, fetched first when the last attempt is a day old or more. The attempt
    // is recorded before the request goes out, so a failed fetch still waits a day and two refreshes at
    // once send one request. Never fails.
    HubConfig refreshConfig(Instant now);
    // The configuration in force without asking the hub; the defaults without a hub.
    HubConfig currentConfig() const;

    // ---- content -------------------------------------------------------------------------------------
    // Each checks its gate first and fails with HubClientError disabled without sending; `enabled` is
    // the caller's own switch for the feature.

    // The wish's tags (only those allowed, first mention kept) and the places the hub read in it.
    WishResolveOutput resolveWish(std::string_view text, Language language,
                                  const std::vector<std::string>& allowedTags, bool enabled);

    // Hub-written content records for a city, each written again as compact JSON with sorted keys; the
    // envelope alone is checked here, the records by the remote content store.
    struct CityContentResult {
        std::vector<std::string> items;
        bool generating = false;  // the hub is still preparing content for the city
    };
    CityContentResult cityContentResult(std::string_view cityID, Language language, bool enabled);

    // The content packs on offer, in the hub's order. Unsigned.
    std::vector<ContentPackRelease> contentPacks(const std::optional<Cancellation>& cancellation = {});

    // The vehicle roster the hub sent last, as kept in "hub-vehicles.json" for this hub, checked against
    // the catalog again; nothing when missing, unreadable, of another hub or refused. Never fails.
    struct KeptVehicles {
        VehicleRoster roster;
        Instant checkedAt;
    };
    std::optional<KeptVehicles> cachedVehicles(const std::filesystem::path& dataFolder,
                                               const CityCatalog& catalog,
                                               const std::set<std::string>& symbols) const;
    // Fetches the roster, checks it against the catalog and keeps the answer; a refused answer leaves
    // the kept one as it was.
    VehicleRoster refreshVehicles(const std::filesystem::path& dataFolder, const CityCatalog& catalog,
                                  const std::set<std::string>& symbols, Instant now);
    static constexpr const char* vehiclesFileName = "hub-vehicles.json";

    // ---- encounters -----------------------------------------------------------------------------------
    // Each needs the hub's encounters on; `palette` holds the characters a courier's sprite may use.

    StayResponse registerStay(const EncounterStay& stay, const std::set<std::string>& palette, bool enabled);
    // The id must be a UUID text; it goes into the path as given.
    StayResponse stayStatus(std::string_view stayID, const std::set<std::string>& palette, bool enabled);
    // Also needs the footprints flag. Fails with disabled when the hub answers so.
    Footprints footprints(std::string_view cityID, bool enabled);
    // Needs the transit flag, and the same-ride flag for a passage on a vehicle. An "air" passage, or
    // a vehicle id outside [a-z0-9][a-z0-9-]{0,95}, is refused before anything else.
    PassageResponse registerPassage(const TransitPassage& passage);
    PassageResponse passageStatus(const Uuid& passageID);
    void syncCollection(const std::vector<std::string>& collection, bool enabled);

    // ---- stray letters --------------------------------------------------------------------------------
    // Claims, forwards, receipts and acknowledgements need the hub's encounters and stray letters on;
    // joining and leaving only a hub. A "disabled" answer is a result, not a failure, where it says so.

    StrayParticipationResult setStrayLetterParticipation(
        bool participating, std::int64_t choiceVersion, const std::optional<Cancellation>& cancellation = {});
    // A claim the hub refuses outright (a 4xx other than 408 and 429) or answers with no letter leaves
    // the claimant with its fallback; other failures are passed on so the claim is tried again.
    StrayClaimResult claimStrayLetter(const StrayLetterClaim& claim,
                                      const std::optional<Cancellation>& cancellation = {});
    StrayForwardResult forwardStrayLetter(const Uuid& letterId, const EncounterAppearance& appearance,
                                          const std::optional<Cancellation>& cancellation = {});
    // The receipts of the user's forwarded letters; nothing when the hub has switched them off.
    std::optional<std::vector<StrayReceipt>> strayLetterReceipts(
        const std::optional<Cancellation>& cancellation = {});
    // Fails with disabled unless the hub answers "ok".
    void ackStrayLetter(const Uuid& letterId, const std::optional<Cancellation>& cancellation = {});

    // ---- pen pals -------------------------------------------------------------------------------------
    // None looks at the configuration's pen-pal flag; that is the flows' business.

    // Fails with invalidResponse unless the hub answers "ok".
    PenPalInbox penPals(const std::optional<Cancellation>& cancellation = {});
    // Any status is a result, except "ok" without the relationship. A card to a passage needs the
    // same-ride flag of the cached configuration.
    PenPalWriteResult sendPenPalCard(const PenPalPendingCard& card,
                                     const std::optional<Cancellation>& cancellation = {});
    // Whether the hub answered "ok".
    bool acknowledgePenPalCard(const Uuid& cardId, const std::optional<Cancellation>& cancellation = {});
    // Fails with invalidResponse unless the hub answers "ok".
    void endPenPal(const Uuid& relationshipId, const std::optional<Cancellation>& cancellation = {});

    // ---- what the endpoint operations are built from -------------------------------------------------
    struct QueryItem {
        std::string name;
        std::string value;
    };
    // A request for the operation's path (already percent-encoded, starting with "/") under the base
    // URL's path. Throws HubClientError disabled (no hub) or invalidRequest.
    HttpRequest makeRequest(std::string_view path, const std::vector<QueryItem>& query = {},
                            std::optional<std::chrono::milliseconds> timeout = {}) const;
    // A request with a JSON body written with sorted keys, "/" unescaped.
    HttpRequest jsonRequest(std::string_view path, std::string_view method, const Json& body) const;
    // The body of a 2xx answer; any other status throws HubClientError httpStatus. A cancelled task
    // fails with CancellationError before anything is sent.
    std::string send(HttpRequest request, const std::optional<Cancellation>& cancellation = {}) const;
    // The same, signed with the device key (loaded on first use; a failed load is passed on and tried
    // again at the next signed request).
    std::string sendSigned(HttpRequest request, const std::optional<Cancellation>& cancellation = {});
    // Whether a cached configuration is held: always, once a base URL is set.
    bool hasCachedConfig() const;

    // The most an answer of the hub's JSON endpoints may hold.
    static constexpr std::size_t answerByteCap = 2 * 1024 * 1024;

  private:
    HubRequestSigner::DeviceKey deviceKey();
    // The cached configuration, or HubClientError disabled when no hub is configured.
    HubConfig requireConfig() const;
    // The gate of claims, forwards, receipts and acknowledgements.
    void requireStrayLetters() const;
    // The gate of the encounter operations: a hub, a cached configuration with encounters on.
    HubConfig requireEncounters(bool enabled) const;
    PassageResponse passageResponse(HttpRequest request, const HubConfig& config);
    void persist(const CachedHubConfig& cached) const;

    std::optional<std::string> baseURL_;
    std::optional<std::filesystem::path> configFile_;
    std::shared_ptr<HttpClient> http_;
    std::function<HubRequestSigner::DeviceKey()> keyLoader_;
    std::function<Instant()> clock_;
    std::chrono::milliseconds requestTimeout_;
    std::chrono::milliseconds wishTimeout_;
    HubConfig initialConfig_;

    mutable std::mutex lock_;
    std::optional<CachedHubConfig> cached_;
    std::optional<HubRequestSigner::DeviceKey> privateKey_;
};

// Reads an answer by the hub's date rule: an internet date-time with or without fractional seconds and
// with "Z" or a signed hours:minutes offset. Throws HubClientError invalidResponse otherwise.
Instant hubDate(std::string_view text);

}  // namespace roam::app
