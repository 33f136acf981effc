#include "TallyRoam/Shell/HubServices.hpp"

#include "TallyRoam/Flows/Common/HubTasks.hpp"
#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterClaimFlow.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterForwardFlow.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"
#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Content/ContentPackUpdater.hpp"
#include "TallyRoam/Services/Encounters/EncounterWork.hpp"
#include "TallyRoam/Services/Encounters/HubEncounterAdapters.hpp"
#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QThreadPool>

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

std::optional<std::array<std::uint8_t, 32>> configuredContentPublicKey(
    const std::map<std::string, std::string>& environment, const Json& info) {
    if (const auto setting = environment.find("TALLY_ROAM_CONTENT_PUBLIC_KEY"); setting != environment.end())
        return ContentPackUpdater::configuredPublicKey(Json{{"RoamContentPublicKey", setting->second}});
    return ContentPackUpdater::configuredPublicKey(info);
}

HubServices::HubServices(Options options)
    : options_(std::move(options)),
      http_(options_.http),
      tasks_(std::make_unique<HubTaskTable>()),
      receiver_(std::make_unique<QObject>()) {}

HubServices::~HubServices() {
    packsCancellation_.cancel();  // a check still running ends at its next wait or request
    packThread_.reset();
    // The settings page must not reach the work once it is gone.
    if (options_.settings != nullptr)
        options_.settings->encounters = EncounterControls{};
    penPals_.reset();
    forwards_.reset();
    claims_.reset();
    participation_.reset();
    encounters_.reset();
    transit_.reset();
    footprints_.reset();
}

std::shared_ptr<HttpClient> HubServices::http() {
    if (!http_)
        http_ = std::make_shared<CurlHttpClient>();
    return http_;
}

HubStart HubServices::makeClient(bool absent, const std::filesystem::path& configFile) {
    HubClientOptions client{.http = http(), .requestTimeout = options_.hubRequestTimeout};
    if (!absent) {
        client.baseURL = HubClient::configuredBaseURL(options_.environment, options_.info);
        client.configFile = configFile;
    }
    if (options_.secrets.files)
        client.keyLoader = HubClient::deviceKeyLoader(options_.secrets);
    client_ = std::make_shared<HubClient>(std::move(client));
    return hubStartOf(client_->isConfigured(), client_->initialConfig());
}

void HubServices::makeSceneStore(const std::filesystem::path& folder, bool hubConfigured) {
    scenes_ = std::make_shared<EncounterSceneStore>(EncounterSceneStore::Options{
        .cacheDirectory = folder,
        .baseURL = EncounterSceneStore::configuredBaseURL(options_.environment, options_.info, hubConfigured),
        .v2BaseURL = EncounterSceneStore::configuredV2BaseURL(options_.environment, hubConfigured),
        .fallbackHubURL = HubClient::configuredBaseURL(options_.environment, options_.info),
        .download = EncounterSceneStore::httpDownload(http())});
}

void HubServices::makeContentPackUpdater(const ContentPackStore& store,
                                         const std::filesystem::path& stateFile,
                                         const std::string& appVersion) {
    const std::optional<ContentPackUpdater::PublicKey> key =
        configuredContentPublicKey(options_.environment, options_.info);
    if (!key || !client_ || !client_->isConfigured())
        return;
    packs_ = std::make_shared<ContentPackUpdater>(
        ContentPackUpdater::Options{.store = store,
                                    .publicKey = *key,
                                    .appVersion = appVersion,
                                    .stateFile = stateFile,
                                    .download = ContentPackUpdater::httpDownload(http()),
                                    .cancellation = packsCancellation_});
}

void HubServices::checkContentPack(Instant now) {
    if (!packs_ || !client_)
        return;
    // The check may wait minutes between its attempts, so it keeps a thread of its own rather than one of
    // the shared pool's; the pack it installs is used from the next start.
    if (!packThread_) {
        packThread_ = std::make_unique<QThreadPool>();
        packThread_->setMaxThreadCount(1);
    }
    packThread_->start([packs = packs_, client = client_, now] { (void)packs->checkIfDue(*client, now); });
}

void HubServices::run(AppModel& model, LetterEnrichment* letters) {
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
        model, hub ? std::make_shared<HubEncounterAdapter>(hub) : std::shared_ptr<EncounterHub>(), scenes_,
        letters);
    encounters_->attach(footprints_.get(), transit_.get());
    if (hub) {
        makeCorrespondence(model);
        // Each save still asks the hub only while wish resolution is switched on.
        WishEditor::of(model).setResolver(WishFlows::hubResolver(hub));
    }

    if (options_.settings == nullptr)
        return;
    EncounterWork* work = encounters_.get();
    EncounterControls& controls = options_.settings->encounters;
    controls.available = [work] { return work->encountersAvailable(); };
    controls.requestEnabled = [work](bool on) { work->requestEncountersEnabled(on); };
    controls.confirmConsent = [this] { confirmEncounterConsent(); };
    controls.disable = [this](bool deleteRecords) { disableEncounters(deleteRecords); };
    if (participation_)
        controls.setStrayLettersParticipating = [flow = participation_.get()](bool on) {
            flow->setParticipating(on);
        };
}

void HubServices::makeCorrespondence(AppModel& model) {
    followModel(model);
    const auto clock = [&model] { return model.now(); };
    participation_ = std::make_unique<StrayLetterParticipationFlow>(
        model, facts_, client_, *tasks_, clock,
        StrayLetterParticipationFlow::Hooks{
            .beginExchanges = [this] { beginExchanges(); },
            .withdraw =
                [this] {
                    tasks_->cancel(StrayLetterClaimFlow::taskKey);
                    tasks_->cancel(StrayLetterForwardFlow::forwardTaskKey);
                    tasks_->cancel(StrayLetterForwardFlow::receiptTaskKey);
                    penPals_->closeForWithdrawal();
                    claims_->settleUnavailable();
                },
            // The hub has switched stray letters off: the pet keeps the letter it found itself.
            .settleClaimLocally =
                [this] {
                    if (model_->state() && model_->state()->pendingStrayLetterClaim)
                        claims_->finish(model_->state()->pendingStrayLetterClaim->id, std::nullopt);
                }});
    // The first showing of the window may come before the loop's refresh: the kept switch holds till then.
    participation_->configurationKept(client_->initialConfig());
    claims_ = std::make_unique<StrayLetterClaimFlow>(model, *participation_, client_, *tasks_, clock,
                                                     options_.strayClaimWatchdog);
    forwards_ = std::make_unique<StrayLetterForwardFlow>(model, facts_, *participation_, *claims_, client_,
                                                         *tasks_, clock);
    penPals_ =
        std::make_unique<PenPalFlow>(model, facts_, *participation_, *claims_, client_, *tasks_, clock);
    // The consent sheet is the model's to show; the flow decides when.
    QObject::connect(participation_.get(), &StrayLetterParticipationFlow::changed, receiver_.get(),
                     [this] { model_->setShowingStrayLetterConsent(participation_->showingConsent()); });
    // The deletion of the user's hub records holds every correspondence request back until it ends,
    // and goes out itself only once the correspondence requests in flight have ended.
    QObject::connect(encounters_.get(), &EncounterWork::taskStarted, receiver_.get(),
                     [this](const QString& key) {
                         if (key == QLatin1String(StrayLetterParticipationFlow::deleteTaskKey))
                             tasks_->start(StrayLetterParticipationFlow::deleteTaskKey);
                     });
    encounters_->waitForOutsideTasks([tasks = tasks_.get()] {
        return tasks->isRunningBesides(StrayLetterParticipationFlow::deleteTaskKey);
    });
    tasks_->observeEnds([this](const std::string& key) {
        if (key == StrayLetterParticipationFlow::deleteTaskKey)
            return;
        // After the flow has handled its answer, not in the middle of it.
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this] {
                if (encounters_)
                    encounters_->outsideTaskEnded();
            },
            Qt::QueuedConnection);
    });
    QObject::connect(encounters_.get(), &EncounterWork::taskEnded, receiver_.get(),
                     [this](const QString& key) {
                         if (key == QLatin1String(StrayLetterParticipationFlow::deleteTaskKey))
                             deletionEnded();
                     });
    if (encounters_->isRunning(StrayLetterParticipationFlow::deleteTaskKey))
        tasks_->start(StrayLetterParticipationFlow::deleteTaskKey);
}

void HubServices::followModel(AppModel& model) {
    const auto update = [this, &model] {
        facts_.hubEncountersAvailable = model.hubBook().hubEncountersAvailable;
        facts_.snapshotEncountersAvailable = model.hubBook().snapshotEncountersAvailable;
        facts_.mainWindowPresented = model.mainWindowPresented();
        facts_.hubPenPalsEnabled = model.hubBook().hubPenPalsEnabled;
        facts_.hubSameRideEnabled = model.hubBook().hubSameRideEnabled;
        facts_.encounterGeneration = model.hubBook().encounterGeneration;
    };
    update();
    QObject* receiver = receiver_.get();
    QObject::connect(&model, &AppModel::hubBookChanged, receiver, update);
    QObject::connect(&model, &AppModel::mainWindowPresentedChanged, receiver, update);
    // After the facts above: the flows read them.
    QObject::connect(&model, &AppModel::mainWindowPresentedChanged, receiver, [this, &model] {
        if (model.mainWindowPresented())
            mainWindowShown();
    });
    // A stray letter forwarded at the door is reported at once, not at the next showing of the window.
    QObject::connect(&model, &AppModel::presentedStrayLetterChanged, receiver, [this, &model] {
        const std::optional<StrayLetter>& letter = model.presentedStrayLetter();
        if (letter && letter->forwardedDate && letter->letterId && forwards_)
            forwards_->beginForwardReports();
    });
}

void HubServices::beginExchanges() {
    claims_->begin();
    forwards_->beginForwardReports();
    forwards_->beginReceiptPull();
    penPals_->beginSync();
}

void HubServices::mainWindowShown() {
    participation_->showConsentIfNeeded();
    claims_->settleUnavailable();
    // After the companion mail the showing runs next, so a stray letter it finds is claimed at once.
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this] {
            if (!model_ || !model_->mainWindowPresented())
                return;
            participation_->sync(true);
            beginExchanges();
        },
        Qt::QueuedConnection);
}

bool HubServices::canUseHubStrayLetters() const {
    return participation_ && participation_->canUseHubStrayLetters();
}

void HubServices::confirmEncounterConsent() {
    if (!encounters_ || model_ == nullptr)
        return;
    const bool asked = model_->showingEncounterConsent() && encounters_->encountersAvailable();
    encounters_->confirmEncounterConsent();
    // Consenting to encounters is consenting to the stray-letter exchange too.
    if (asked && model_->encountersEnabled() && participation_)
        participation_->setParticipating(true);
}

void HubServices::disableEncounters(bool deleteRecords) {
    if (!encounters_)
        return;
    // Leaving first: the choice is recorded and the exchanges stop while encounters are still on.
    if (participation_)
        participation_->endParticipation();
    encounters_->disableEncounters(deleteRecords);
    if (!participation_)
        return;
    if (encounters_->isRunning(StrayLetterParticipationFlow::deleteTaskKey)) {
        if (!tasks_->isRunning(StrayLetterParticipationFlow::deleteTaskKey))
            tasks_->start(StrayLetterParticipationFlow::deleteTaskKey);
        return;  // the leave, if one is still owed, goes out once the deletion has ended
    }
    participation_->sync(true);
}

void HubServices::deletionEnded() {
    // Whether the hub deleted the records or not, the ordinary leave may go now; a deletion that
    // failed is tried again by the encounter work on its own.
    tasks_->finish(StrayLetterParticipationFlow::deleteTaskKey);
    participation_->sync(true);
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
            configurationRead(*config);
        });
}

void HubServices::configurationRead(const HubConfig& config) {
    const bool strayLettersWereOn = model_->hubBook().hubStrayLettersEnabled == true;
    const HubStart start = hubStartOf(true, config);
    const bool transit = start.encountersEnabled && isOn(start.transitEncountersEnabled);
    model_->updateHubBook([&](HubBook& book) {
        book.hubEncountersAvailable = start.encountersEnabled;
        // None stays none: the hub has not said, which the stray-letter choice tells from a "no".
        book.hubStrayLettersEnabled =
            start.strayLettersEnabled
                ? std::optional<bool>(*start.strayLettersEnabled && start.encountersEnabled)
                : std::nullopt;
        book.hubPenPalsEnabled = start.penPalsEnabled;
        book.hubTransitEncountersEnabled = transit;
        book.hubRouteCouriersEnabled = transit && isOn(start.routeCouriersEnabled);
        book.hubSameRideEnabled = transit && isOn(start.sameRideEnabled);
        book.hubSponsorContentEnabled = config.sponsorContentEnabled;
        book.hubFootprintsAvailable = start.encountersEnabled && isOn(config.footprintsEnabled);
    });
    if (footprints_) {
        if (model_->hubBook().hubFootprintsAvailable)
            footprints_->refreshIfNeeded();
        else
            footprints_->stop();
    }
    // A scene server the hub names replaces the store's only when it is one the client may reach;
    // a later configuration without one keeps the last.
    if (scenes_ && config.scenesBaseUrl && ContentPackUpdater::isAllowedURL(*config.scenesBaseUrl))
        scenes_->setBaseURL(*config.scenesBaseUrl);
    if (!participation_) {
        if (transit_ && !model_->scanBook().scanOwner)
            transit_->begin();
        return;
    }
    claims_->settleUnavailable();
    participation_->configurationRefreshed(config);
    if (!strayLettersWereOn && model_->hubBook().hubStrayLettersEnabled == true &&
        model_->mainWindowPresented()) {
        claims_->begin();
        forwards_->beginForwardReports();
        forwards_->beginReceiptPull();
        penPals_->beginSync();
    }
    // Every refresh: the sync keeps its own pace and conditions.
    penPals_->beginSync();
    if (transit_ && !model_->scanBook().scanOwner)
        transit_->begin();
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
