#pragma once

// What keeps the model going in the running application, made in the order the model needs it: the
// dashboard's store, its disk copy and the link the run loop fills them through (the model's
// construction reads the disk copy through the link), and the model's hooks; then, once the model
// exists, the plan-quota link and the run loop, attached to the hooks. The loop's quota timer, its start
// and a wake read the plan quotas; the link's own timer is never started.
//
//     ModelRuntime runtime(dataFolder);
//     AppModel model({..., .services = runtime.hooks()});
//     runtime.run(model, {.clock = &clock, .sessionEvents = &events});
//     runtime.loop().start();

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"
#include "TallyRoam/Platform/LoginItem.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Scanning/RunLoopHooks.hpp"
#include "TallyRoam/Services/Dashboard/DashboardDiskCache.hpp"
#include "TallyRoam/Services/Dashboard/DashboardLink.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Shell/EnrichmentServices.hpp"
#include "TallyRoam/Shell/HubServices.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

namespace roam::app {

class AppUpdater;
class LetterNotifications;

// The usage dashboard is the page on screen: the main window shows the dashboard of the data tab, with
// neither the settings nor the accounts over it, no letter open in the reading ritual and no pet moment.
bool dashboardVisible(const AppModel& model);

// The model's services and the run loop's, as the shell fills them. The model reaches the loop through
// the hooks it derives from; what the loop sets off goes to the links named here.
class ShellHooks final : public RunLoopHooks, public RunLoopServices {
  public:
    // Each outlives its use here or is cleared first.
    AppModel* model = nullptr;
    DashboardLink* dashboard = nullptr;
    QuotaLink* quota = nullptr;
    LetterNotifications* notifications = nullptr;
    WidgetWriter* widgets = nullptr;
    WardrobeFlows* wardrobe = nullptr;
    HubServices* hub = nullptr;
    EnrichmentServices* enrichment = nullptr;
    AppUpdater* updater = nullptr;
    std::function<void(std::optional<std::int64_t>)> openLetter;

    // ---- the model's
    std::optional<DashboardCacheSnapshot> loadDashboardDiskCache() override;
    void restoreDashboard(std::size_t seriesLimit) override;
    void setNotificationOpenHandler(std::function<void(std::optional<std::int64_t>)> open) override;
    // Start at login: the desktop's autostart entry for this executable; none outside a normal run.
    std::unique_ptr<XdgAutostart> autostart;
    std::unique_ptr<LoginItemSetting> loginItem;
    SettingsRuntime* settings = nullptr;  // where the login item is handed on; none: nowhere
    void makeLoginItem(bool systemManaged) override;
    // A snapshot model starts from the home fixture.
    std::optional<JourneyAndPet> homeExamples(const CityCatalog& catalog, Instant now,
                                              const std::string& petName) override;
    // The first run's saves come from its flow, which lives with the model.
    std::optional<JourneyAndPet> onboardingSaves(Instant now, Language language) override;
    bool onboardingAtDeparture() override;
    // The widget files: after every save, and on the loop's start and tick.
    void refreshWidget() override;
    void refreshPostcardWidget() override;
    void writePostcardWidget() override;
    // The hub client and the scene store, from the cache files in the data folder.
    HubStart makeHubClient(bool absent, const std::filesystem::path& configFile) override;
    void makeSceneStore(const std::filesystem::path& folder, bool hubConfigured) override;
    void makeContentPackUpdater(const ContentPackStore& store, const std::filesystem::path& state,
                                const std::string& appVersion) override;
    void stopFootprints() override;
    void cancelTransitEncounter() override;
    bool canUseHubStrayLetters() override;
    // A language change reaches the update feed's query; shared rides switched off drop the invitation.
    void setUpdaterLanguage(Language language) override;
    void cancelPendingRideInvitation() override;
    // The forecast's weather, from construction on; the pet's weather once the runtime runs.
    std::function<std::optional<std::int64_t>(Coordinate)> defaultWeatherReader() override;
    std::optional<std::string> petWeatherCityID(const JourneyState& journey) override;
    void schedulePetWeatherRefresh(std::optional<Instant> at) override;
    // The departed trips' city content: after the model's mail, the first run and a saved scan or tick.
    void beginDepartureContent() override;
    // A new start on the first day: the old start's content stops, and the trip's footprints follow.
    void cancelDepartureContent() override;
    void refreshTripFootprints() override;
    // The newest letter's weather, photo and place: after a new start, and at the end of a scan.
    void enrichLatest() override;
    // The hub's vehicle roster as kept for this hub, checked against the catalog again.
    std::optional<CachedVehicles> cachedVehicles(const std::filesystem::path& dataDirectory,
                                                 const CityCatalog& catalog) override;
    // A dashboard refresh on navigation only while the dashboard shows.
    std::function<bool()> isDashboardShown;
    bool isDashboardVisible() override;

    // ---- the loop's
    void refreshQuotas() override;
    void checkNotifications() override;
    void receiveWardrobeDeliveries(Instant at) override;
    void refreshHubConfiguration() override;
    void checkContentPack(Instant now) override;
    void beginEncounterWork(const JourneyState& previous) override;
    void beginTransitEncounterWork() override;
    void refreshHomeWeather(Instant at) override;
};

class ModelRuntime {
  public:
    struct Options {
        RunLoopClock* clock = nullptr;           // required; outlives the runtime
        SessionEvents* sessionEvents = nullptr;  // none: no wake handler
        UsageReaders readers = {};               // none: the usage tool as the application finds it
        std::optional<std::vector<std::string>> watcherRoots = {};
        FileWatcherOptions watcherOptions = {};
        QuotaRuntime::Options quota = {};  // its defaults and disabled fields come from the model
        std::function<bool()> isDashboardVisible = {};
        WidgetWriter::Options widgets = {};
    };

    // The dashboard's store for today and its disk copy in `dataDirectory`, the hub's services (their
    // addresses from `hub`), the weather and the other outside facts (their addresses from
    // `enrichment`), and the hooks.
    explicit ModelRuntime(const std::filesystem::path& dataDirectory, HubServices::Options hub = {},
                          EnrichmentServices::Options enrichment = {});
    ~ModelRuntime();
    ModelRuntime(const ModelRuntime&) = delete;
    ModelRuntime& operator=(const ModelRuntime&) = delete;

    // What the model is built with.
    const std::shared_ptr<ShellHooks>& hooks() const { return hooks_; }
    // The quota link and the loop over the model, which outlives the runtime; the loop is not started.
    void run(AppModel& model, Options options);

    RunLoop& loop() const { return *loop_; }
    QuotaLink& quota() const { return *quota_; }
    DashboardStore& dashboardStore() { return store_; }
    DashboardLink& dashboard() { return link_; }
    HubServices& hub() { return hub_; }
    // What the settings page, the bar and the recovery screen reach; the login item and the encounter
    // switches are filled in here, the rest by the host.
    SettingsRuntime& settings() { return settings_; }
    EnrichmentServices& enrichment() { return enrichment_; }

  private:
    DashboardStore store_;
    DashboardDiskCache cache_;
    DashboardLink link_;
    SettingsRuntime settings_;  // before the hub's services, which take their switches out of it when they go
    HubServices hub_;
    EnrichmentServices enrichment_;
    std::shared_ptr<ShellHooks> hooks_ = std::make_shared<ShellHooks>();
    std::unique_ptr<QuotaLink> quota_;
    std::unique_ptr<WidgetWriter> widgets_;
    std::unique_ptr<WardrobeFlows> wardrobe_;
    std::unique_ptr<RunLoop> loop_;
};

}  // namespace roam::app
