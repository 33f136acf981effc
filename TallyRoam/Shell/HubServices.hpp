#pragma once

// The application's outside services around the hub: the hub client, the encounter scene store, and,
// once the model exists, the encounter, transit and footprints work over them, and, with a hub
// configured, the correspondence flows (the stray-letter choice, claims, forwards and receipts, pen pals).
// The client and the store are made during the model's construction (through its hooks), from the cache files
// in the data folder; nothing here sends a request before the run loop asks for one.
//
//     HubServices hub({.environment = AppModel::processEnvironment(), .secrets = places});
//     HubStart start = hub.makeClient(false, dataFolder / "hub-config.json");   // the model's hook
//     hub.makeSceneStore(dataFolder / "scenes", start.configured);
//     hub.run(model, {});        // the work, and the settings page's encounter switches
//
// Where the hub lives is a setting: "TALLY_ROAM_HUB_URL" in the environment, else the application's
// info record. The device key stays in the secret store and is never logged.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Flows/Hub/CorrespondenceModel.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Platform/NetworkMonitor.hpp"
#include "TallyRoam/Platform/SecretStore.hpp"
#include "TallyRoam/Services/Hub/HubConfiguration.hpp"

#include <QObject>
#include <QThreadPool>

namespace roam::app {

struct SettingsRuntime;

class AppModel;
class ContentPackUpdater;
class EncounterSceneStore;
class EncounterWork;
class HubClient;
class HubTaskTable;
class LetterEnrichment;
class PenPalFlow;
class StrayLetterClaimFlow;
class StrayLetterForwardFlow;
class StrayLetterParticipationFlow;
class TransitEncounterWork;
class TripFootprints;

class HubServices {
  public:
    struct Options {
        std::map<std::string, std::string> environment = {};  // the hub's and the scene servers' addresses
        Json info = Json::object();                           // the application's info record
        std::shared_ptr<HttpClient> http = {};                // none: the platform's HTTPS
        SecretPlaces secrets = {};                            // no files: signed requests fail
        // A new network monitor for the footprints; none: the connection manager's.
        std::function<std::unique_ptr<NetworkMonitor>()> networkMonitors = {};
        // How long a stray-letter claim is waited for before it goes out again at the next trigger.
        std::chrono::milliseconds strayClaimWatchdog = std::chrono::milliseconds(2500);
        // How long an ordinary hub request is waited for (the record deletion keeps its own).
        std::chrono::milliseconds hubRequestTimeout = std::chrono::milliseconds(2500);
        // Where the settings page's encounter switches are put; none: nowhere. Outlives the services.
        SettingsRuntime* settings = nullptr;
    };

    explicit HubServices(Options options);
    ~HubServices();
    HubServices(const HubServices&) = delete;
    HubServices& operator=(const HubServices&) = delete;

    // ---- during the model's construction
    // Unconfigured when `absent` (a model without outside services); the flags are those of the
    // configuration kept for this hub.
    HubStart makeClient(bool absent, const std::filesystem::path& configFile);
    void makeSceneStore(const std::filesystem::path& folder, bool hubConfigured);
    // Over the model's pack store; none without a configured hub or a usable content key.
    void makeContentPackUpdater(const ContentPackStore& store, const std::filesystem::path& stateFile,
                                const std::string& appVersion);

    // ---- once the model exists, which outlives this object
    // The work over the hub, and the settings page's encounter and stray-letter switches reach it;
    // `letters` (none: no scene is completed) are where an encounter photo's scene is put into its letter.
    void run(AppModel& model, LetterEnrichment* letters = nullptr);

    // The run loop's: the hub's configuration when a day old, taken up by the model on the main thread.
    void refreshConfiguration();
    // A content-pack check when one is due, off the main thread; its result is taken up at the next start.
    void checkContentPack(Instant now);
    void beginEncounterWork(const JourneyState& previous);
    void beginTransitEncounterWork();
    void stopFootprints();
    void cancelTransitEncounter();
    // The stray-letter exchange's gate; false without a hub.
    bool canUseHubStrayLetters() const;

    const std::shared_ptr<HubClient>& client() const { return client_; }
    const std::shared_ptr<EncounterSceneStore>& sceneStore() const { return scenes_; }
    EncounterWork* encounters() const { return encounters_.get(); }
    TripFootprints* footprints() const { return footprints_.get(); }
    TransitEncounterWork* transit() const { return transit_.get(); }
    ContentPackUpdater* contentPacks() const { return packs_.get(); }
    // None while no hub is configured.
    StrayLetterParticipationFlow* participation() const { return participation_.get(); }
    StrayLetterClaimFlow* strayClaims() const { return claims_.get(); }
    StrayLetterForwardFlow* strayForwards() const { return forwards_.get(); }
    PenPalFlow* penPals() const { return penPals_.get(); }

  private:
    std::shared_ptr<HttpClient> http();
    void makeCorrespondence(AppModel& model);
    void followModel(AppModel& model);
    // Claims, forward reports, receipts and the pen-pal sync, each under its own conditions.
    void beginExchanges();
    // The encounter consent and opt-out as the settings page reaches them.
    void confirmEncounterConsent();
    void disableEncounters(bool deleteRecords);
    void deletionEnded();
    void mainWindowShown();
    // The configuration the hub client answered with, on the main thread.
    void configurationRead(const HubConfig& config);

    Options options_;
    AppModel* model_ = nullptr;
    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<HubClient> client_;
    // Shared with the fetches still running when these services end.
    std::shared_ptr<EncounterSceneStore> scenes_;
    std::shared_ptr<ContentPackUpdater> packs_;
    Cancellation packsCancellation_;           // ends a check's waits when these services end
    std::unique_ptr<QThreadPool> packThread_;  // the checks, one at a time
    std::unique_ptr<TripFootprints> footprints_;
    std::unique_ptr<TransitEncounterWork> transit_;
    std::unique_ptr<EncounterWork> encounters_;
    // What the correspondence flows know beside the model, kept in step with it.
    CorrespondenceFacts facts_;
    std::unique_ptr<HubTaskTable> tasks_;  // the correspondence flows' running requests
    std::unique_ptr<StrayLetterParticipationFlow> participation_;
    std::unique_ptr<StrayLetterClaimFlow> claims_;
    std::unique_ptr<StrayLetterForwardFlow> forwards_;
    std::unique_ptr<PenPalFlow> penPals_;
    std::unique_ptr<QObject> receiver_;  // where the configuration's answers come back; gone with this
};

// The key content packs are signed with: "TALLY_ROAM_CONTENT_PUBLIC_KEY" in the environment when it is set
// at all (blank: none), else the info record's "RoamContentPublicKey"; padded Base64 of exactly 32 bytes.
std::optional<std::array<std::uint8_t, 32>> configuredContentPublicKey(
    const std::map<std::string, std::string>& environment, const Json& info);

// The model's hub flags from a configuration of the hub, as construction derives them.
HubStart hubStartOf(bool configured, const HubConfig& config);

}  // namespace roam::app
