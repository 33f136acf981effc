/*
 * Passes what the model and the run loop ask for on to the links and services that do the work,
 * and owns those links. A forwarding hook whose target pointer is still null does nothing or gives
 * an empty or false answer, which lets the model be built against the hooks before the rest
 * exists. The runtime's constructor fills in the targets that need no model, `run()` makes the
 * ones that do and attaches the loop last. The destructor goes the other way: it detaches the loop
 * and clears the targets before the objects behind them are destroyed.
 */
#include "TallyRoam/Shell/ModelRuntime.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Services/Encounters/TripFootprints.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"
#include "TallyRoam/Shell/AppUpdater.hpp"
#include "TallyRoam/Shell/LetterNotifications.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QCoreApplication>

namespace roam::app {

// Every condition must hold at once: with the window up on the data tab's dashboard, opening the
// settings alone turns the answer to false, though both tab values stay as they were.
bool dashboardVisible(const AppModel& model) {
    return model.mainWindowPresented() && model.tab() == MainTab::data &&
           model.dataTab() == DataTab::dashboard && !model.showingSettings() && !model.showingAccounts() &&
           !model.ritualLetterID() && !petMoment(model);
}

// ---- the hooks

std::optional<DashboardCacheSnapshot> ShellHooks::loadDashboardDiskCache() {
    // The link is wired in the runtime's constructor, so this already answers while the model is
    // being constructed.
    return dashboard != nullptr ? dashboard->loadSnapshot() : std::nullopt;
}

void ShellHooks::restoreDashboard(std::size_t seriesLimit) {
    if (dashboard != nullptr)
        dashboard->restore(seriesLimit);
}

void ShellHooks::setNotificationOpenHandler(std::function<void(std::optional<std::int64_t>)> open) {
    // Only kept here, replacing an earlier handler; whoever handles a click on a notification
    // calls `openLetter`.
    openLetter = std::move(open);
}

void ShellHooks::makeLoginItem(bool systemManaged) {
    // The entry is made before the setting, which gets only a bare pointer to it; `autostart` is
    // also declared before `loginItem`, so it is destroyed after it. Without system management a
    // first call passes null.
    if (systemManaged)
        autostart = std::make_unique<XdgAutostart>(XdgAutostart::standardFolder(),
                                                   QCoreApplication::applicationFilePath().toStdString());
    loginItem = std::make_unique<LoginItemSetting>(autostart.get());
    // Settings hold a plain pointer as well: the hooks stay the owner of the login item.
    if (settings != nullptr)
        settings->loginItem = loginItem.get();
}

std::optional<JourneyAndPet> ShellHooks::homeExamples(const CityCatalog& catalog, Instant now,
                                                     const std::string& petName) {
    // Needs none of the hook pointers, only its arguments, so a snapshot model can ask for it
    // before `run()` has set `model`.
    Snapshots::FixturePair home = Snapshots::homeExamples(catalog, now, petName);
    return JourneyAndPet{std::move(home.journey), std::move(home.care)};
}

std::optional<JourneyAndPet> ShellHooks::onboardingSaves(Instant now, Language language) {
    // `model` is set at the start of `run()`; asked earlier, this has no first run to read from
    // and returns nothing.
    return model != nullptr ? OnboardingFlow::savesOf(*model, now, language) : std::nullopt;
}

bool ShellHooks::onboardingAtDeparture() {
    return model != nullptr && OnboardingFlow::isAtDeparture(*model);
}

void ShellHooks::refreshWidget() {
    if (widgets != nullptr)
        widgets->refreshWidget();
}

void ShellHooks::refreshPostcardWidget() {
    if (widgets != nullptr)
        widgets->refreshPostcardWidget();
}

void ShellHooks::writePostcardWidget() {
    if (widgets != nullptr)
        widgets->writePostcardWidget();
}

void ShellHooks::receiveWardrobeDeliveries(Instant at) {
    if (wardrobe != nullptr)
        wardrobe->receiveWardrobeDeliveries(at);
}

HubStart ShellHooks::makeHubClient(bool absent, const std::filesystem::path& configFile) {
    // Without hub services the caller gets a default `HubStart`, not an error.
    return hub != nullptr ? hub->makeClient(absent, configFile) : HubStart{};
}

void ShellHooks::makeSceneStore(const std::filesystem::path& folder, bool hubConfigured) {
    if (hub != nullptr)
        hub->makeSceneStore(folder, hubConfigured);
}

void ShellHooks::makeContentPackUpdater(const ContentPackStore& store, const std::filesystem::path& state,
                                        const std::string& appVersion) {
    if (hub != nullptr)
        hub->makeContentPackUpdater(store, state, appVersion);
}

void ShellHooks::checkContentPack(Instant now) {
    if (hub != nullptr)
        hub->checkContentPack(now);
}

void ShellHooks::stopFootprints() {
    if (hub != nullptr)
        hub->stopFootprints();
}

void ShellHooks::cancelTransitEncounter() {
    if (hub != nullptr)
        hub->cancelTransitEncounter();
}

void ShellHooks::setUpdaterLanguage(Language language) {
    if (updater != nullptr)
        updater->setLanguage(language);
}

void ShellHooks::cancelPendingRideInvitation() {
    // Two things can be missing, the hub services and their pen pal flow; the order of the tests
    // keeps `penPals()` from being called through a null `hub`.
    if (hub != nullptr && hub->penPals() != nullptr)
        hub->penPals()->cancelPendingRideInvitation();
}

bool ShellHooks::canUseHubStrayLetters() {
    return hub != nullptr && hub->canUseHubStrayLetters();
}

void ShellHooks::refreshHubConfiguration() {
    if (hub != nullptr)
        hub->refreshConfiguration();
    // Not tied to the hub test above: the vehicles are looked at even when there are no hub
    // services. Whether a refresh is due is decided by the callee.
    if (enrichment != nullptr)
        enrichment->refreshVehiclesIfDue();
}

void ShellHooks::beginEncounterWork(const JourneyState& previous) {
    if (hub != nullptr)
        hub->beginEncounterWork(previous);
}

void ShellHooks::beginTransitEncounterWork() {
    if (hub != nullptr)
        hub->beginTransitEncounterWork();
}

std::function<std::optional<std::int64_t>(Coordinate)> ShellHooks::defaultWeatherReader() {
    // The null becomes an empty function, and calling an empty `std::function` throws, so a caller
    // has to test the result before using it.
    return enrichment != nullptr ? enrichment->weatherReader() : nullptr;
}

std::optional<std::string> ShellHooks::petWeatherCityID(const JourneyState& journey) {
    // Worked out from the journey alone, so it gives the same answer with or without the
    // enrichment services.
    return PetWeather::petWeatherCityID(journey);
}

void ShellHooks::schedulePetWeatherRefresh(std::optional<Instant> at) {
    if (enrichment != nullptr)
        enrichment->schedulePetWeatherRefresh(at);
}

void ShellHooks::refreshHomeWeather(Instant at) {
    if (enrichment != nullptr)
        enrichment->refreshHomeWeather(at);
}

void ShellHooks::beginDepartureContent() {
    if (enrichment != nullptr)
        enrichment->beginDepartureContent();
}

void ShellHooks::cancelDepartureContent() {
    if (enrichment != nullptr)
        enrichment->cancelDepartureContent();
}

void ShellHooks::enrichLatest() {
    if (enrichment != nullptr)
        enrichment->enrichLatest();
}

void ShellHooks::refreshTripFootprints() {
    if (hub != nullptr && hub->footprints() != nullptr)
        hub->footprints()->refreshIfNeeded();
}

// Nothing comes back in three cases: no hub services, no client, or no kept roster for the client
// to return. The present catalog and its palette's sprite symbols go along, so a kept roster is
// read against today's content and not that of the day it was stored.
std::optional<CachedVehicles> ShellHooks::cachedVehicles(const std::filesystem::path& dataDirectory,
                                                         const CityCatalog& catalog) {
    if (hub == nullptr || !hub->client())
        return std::nullopt;
    std::optional<HubClient::KeptVehicles> kept =
        hub->client()->cachedVehicles(dataDirectory, catalog, catalog.pets().palette().spriteSymbols());
    if (!kept)
        return std::nullopt;
    // `kept` is a local copy, so its roster can be moved out; `checkedAt` goes along to tell the
    // caller how old the roster is.
    return CachedVehicles{.roster = std::move(kept->roster), .checkedAt = kept->checkedAt};
}

bool ShellHooks::isDashboardVisible() {
    // The first test asks whether a function was set at all. Until `run()` stores one, or when the
    // host's options carry none, the dashboard counts as hidden.
    return isDashboardShown && isDashboardShown();
}

void ShellHooks::refreshQuotas() {
    if (quota != nullptr)
        quota->triggerQuotas();
}

void ShellHooks::checkNotifications() {
    // The runtime does not fill in `notifications`; until the host does, a check ends here.
    if (notifications == nullptr || model == nullptr)
        return;
    // The letter flow says whether there is a journey to look at, and at which time of the model's clock.
    LetterFlows(*model, model->clock()).checkNotifications([this](const NotificationCheck& check) {
        // Time and calendar both come from the check, so the letters are judged by the model's
        // clock even where that differs from the system's.
        notifications->evaluate(check.now, check.calendar);
    });
}

// ---- the runtime

namespace {

// Overwrites whatever `settings` the caller's options held. Only the address is stored, which is
// why `settings_` is declared before `hub_`: it is constructed first and destroyed last.
HubServices::Options handingSwitchesTo(HubServices::Options options, SettingsRuntime& settings) {
    options.settings = &settings;
    return options;
}

}  // namespace

// Members are made in the order of their declaration, so the link finds its store and disk cache
// ready. The store's day comes from the system clock, because the loop's own clock arrives only
// with `run()`.
ModelRuntime::ModelRuntime(const std::filesystem::path& dataDirectory, HubServices::Options hub,
                           EnrichmentServices::Options enrichment)
    : store_(DayKey::string(Instant::now(), Calendar::current())),
      cache_(dataDirectory),
      link_(store_, cache_),
      hub_(handingSwitchesTo(std::move(hub), settings_)),
      enrichment_(std::move(enrichment)) {
    // The targets that exist without a model are wired here, since the model's constructor already
    // calls some of these hooks.
    hooks_->settings = &settings_;
    hooks_->dashboard = &link_;
    hooks_->hub = &hub_;
    hooks_->enrichment = &enrichment_;
}

ModelRuntime::~ModelRuntime() {
    // The model keeps its hooks a little longer; from here on they reach nothing.
    hooks_->attach(nullptr);
    // The hooks are shared with the model and may outlive this object, so the bare pointers are
    // emptied before anything they point to is destroyed.
    hooks_->settings = nullptr;
    hooks_->quota = nullptr;
    hooks_->dashboard = nullptr;
    hooks_->widgets = nullptr;
    hooks_->wardrobe = nullptr;
    hooks_->hub = nullptr;
    hooks_->enrichment = nullptr;
    hooks_->updater = nullptr;
    // The reverse of the order in `run()`: the loop goes first because it works with the others,
    // then wardrobe, widgets and quota. The dashboard link, hub and enrichment are plain members
    // and follow after this body.
    loop_.reset();
    wardrobe_.reset();
    widgets_.reset();
    quota_.reset();
}

// Call it once the model has been built with `hooks()`, and before `loop()` or `quota()`, which
// dereference pointers that are null until then.
void ModelRuntime::run(AppModel& model, Options options) {
    hooks_->model = &model;
    quota_ = std::make_unique<QuotaLink>(model, std::move(options.quota));
    // Each hook pointer is set as soon as its object exists, so a request made during the later
    // steps already finds it.
    hooks_->quota = quota_.get();
    widgets_ = std::make_unique<WidgetWriter>(model, std::move(options.widgets));
    hooks_->widgets = widgets_.get();
    wardrobe_ = std::make_unique<WardrobeFlows>(model);
    hooks_->wardrobe = wardrobe_.get();
    // The letters' enrichment first: the encounter work completes its photos' scenes in those letters.
    enrichment_.run(model, hub_.client(), hub_.sceneStore());
    hub_.run(model, enrichment_.letters());
    // A copy, because the same function is moved into the loop's options below; taken after that
    // move, the hooks might be left with an empty one.
    hooks_->isDashboardShown = options.isDashboardVisible;
    loop_ = std::make_unique<RunLoop>(RunLoop::Options{.model = &model,
                                                       .clock = options.clock,
                                                       .sessionEvents = options.sessionEvents,
                                                       .readers = std::move(options.readers),
                                                       .watcherRoots = std::move(options.watcherRoots),
                                                       .watcherOptions = options.watcherOptions,
                                                       .services = hooks_,
                                                       .dashboard = &link_,
                                                       .isDashboardVisible = std::move(options.isDashboardVisible)});
    // Last, so that the model cannot reach the loop before the links and services it calls on are
    // in place.
    hooks_->attach(loop_.get());
}

}  // namespace roam::app
