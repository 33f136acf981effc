#include "TallyRoam/Shell/HubServices.hpp"

#include "TallyRoam/Flows/Hub/HubTasks.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Encounters/EncounterSceneStore.hpp"
#include "TallyRoam/Services/Encounters/EncounterWork.hpp"
#include "TallyRoam/Services/Encounters/HubEncounterAdapters.hpp"
#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

namespace roam::app {

HubStart hubStartOf(bool configured, const HubConfig& config) {
    return HubStart{.configured = configured,
                    .encountersEnabled = config.encountersEnabled,
                    .strayLettersEnabled = config.strayLettersEnabled,
                    .penPalsEnabled = config.penPalsEnabled,
                    .transitEncountersEnabled = config.transitEncountersEnabled,
                    .routeCouriersEnabled = config.routeCouriersEnabled,
                    .sameRideEnabled = config.sameRideEnabled};
}

HubServices::HubServices(Options options)
    : options_(std::move(options)), http_(options_.http), receiver_(std::make_unique<QObject>()) {}

HubServices::~HubServices() {
    // The settings page must not reach the work once it is gone.
    settingsRuntime().encounters = EncounterControls{};
    encounters_.reset();
    transit_.reset();
    footprints_.reset();
}

std::shared_ptr<HttpClient> HubServices::http() {
    if (!http_)
        http_ = std::make_shared<CurlHttpClient>();
    return http_;
}

HubStart HubServices::makeClient(bool snapshot, const std::filesystem::path& configFile) {
    HubClientOptions client{.http = http()};
    if (!snapshot) {
        client.baseURL = HubClient::configuredBaseURL(options_.environment, options_.info);
        client.configFile = configFile;
    }
    if (options_.secrets)
        client.keyLoader = HubClient::deviceKeyLoader(options_.secrets);
    client_ = std::make_shared<HubClient>(std::move(client));
    return hubStartOf(client_->isConfigured(), client_->initialConfig());
}

void HubServices::makeSceneStore(const std::filesystem::path& folder, bool hubConfigured) {
    scenes_ = std::make_unique<EncounterSceneStore>(EncounterSceneStore::Options{
        .cacheDirectory = folder,
        .baseURL = EncounterSceneStore::configuredBaseURL(options_.environment, options_.info, hubConfigured),
        .v2BaseURL = EncounterSceneStore::configuredV2BaseURL(options_.environment, hubConfigured),
        .fallbackHubURL = HubClient::configuredBaseURL(options_.environment, options_.info),
        .download = EncounterSceneStore::httpDownload(http())});
}

void HubServices::run(AppModel& model) {
    model_ = &model;
    if (!client_)  // the model was made without its hooks reaching here
        makeClient(true, {});
    const std::shared_ptr<HubClient> hub = client_->isConfigured() ? client_ : nullptr;
    auto monitors = options_.networkMonitors;
    if (!monitors)
        monitors = [] { return std::unique_ptr<NetworkMonitor>(std::make_unique<NetworkManagerMonitor>()); };
    footprints_ = std::make_unique<TripFootprints>(
        model,
        [client = client_](const std::string& cityID) {
            // The work asks only while the user's encounters are on.
            return client->footprints(cityID, true);
        },
        std::move(monitors));
    transit_ = std::make_unique<TransitEncounterWork>(
        model, hub ? std::make_shared<HubTransitAdapter>(hub) : std::shared_ptr<TransitHub>());
    encounters_ = std::make_unique<EncounterWork>(
        model, hub ? std::make_shared<HubEncounterAdapter>(hub) : std::shared_ptr<EncounterHub>(), scenes_.get(),
        nullptr);
    encounters_->attach(footprints_.get(), transit_.get());

    EncounterWork* work = encounters_.get();
    EncounterControls& controls = settingsRuntime().encounters;
    controls.available = [work] { return work->encountersAvailable(); };
    controls.requestEnabled = [work](bool on) { work->requestEncountersEnabled(on); };
    controls.confirmConsent = [work] { work->confirmEncounterConsent(); };
    controls.disable = [work](bool deleteRecords) { work->disableEncounters(deleteRecords); };
}

void HubServices::refreshConfiguration() {
    if (!client_ || !client_->isConfigured() || model_ == nullptr)
        return;
    runHubCall<HubConfig>(
        receiver_.get(), [client = client_] { return client->refreshConfig(Instant::now()); },
        [this](HubCallOutcome<HubConfig> outcome) {
            const auto* config = std::get_if<HubConfig>(&outcome);
            if (config == nullptr || model_ == nullptr)
                return;  // refreshConfig never fails; a failed fetch keeps the configuration in force
            const HubStart start = hubStartOf(true, *config);
            model_->setHubEncountersAvailable(start.encountersEnabled);
            if (start.strayLettersEnabled)
                model_->setHubStrayLettersEnabled(*start.strayLettersEnabled && start.encountersEnabled);
            model_->setHubPenPalsEnabled(start.penPalsEnabled);
            const bool transit = start.encountersEnabled && isOn(start.transitEncountersEnabled);
            model_->setHubTransitEncountersEnabled(transit);
            model_->setHubRouteCouriersEnabled(transit && isOn(start.routeCouriersEnabled));
            model_->setHubSameRideEnabled(transit && isOn(start.sameRideEnabled));
            model_->setHubFootprintsAvailable(start.encountersEnabled && isOn(config->footprintsEnabled));
            model_->setHubSponsorContentEnabled(config->sponsorContentEnabled);
        });
}

void HubServices::beginEncounterWork(const JourneyState& previous) {
    if (encounters_)
        encounters_->begin(previous, Calendar::current());
}

void HubServices::beginTransitEncounterWork() {
    if (transit_)
        transit_->begin();
}

void HubServices::stopFootprints() {
    if (footprints_)
        footprints_->stop();
}

void HubServices::cancelTransitEncounter() {
    if (transit_)
        transit_->cancel();
}

}  // namespace roam::app
