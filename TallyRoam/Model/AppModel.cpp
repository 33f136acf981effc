#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Model/FriendGiftDays.hpp"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/ContentReadAhead.hpp"
#include "TallyRoam/Model/DailyPerformanceHistory.hpp"
#include "TallyRoam/Model/SettingsTable.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

namespace roam::app {

namespace fs = std::filesystem;

namespace {

// How long the heap must stay quiet before what was freed goes back to the system.
constexpr int freedMemoryQuiet = 1500;  // ms

// Gives the system back the free pages of every thread's heap, on a worker: what threads free stays in
// their own pools, out of reach of the main thread's allocations, until it is trimmed.
void returnFreedMemory() {
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { ::malloc_trim(0); });
#endif
}

constexpr std::string_view startCity = "shanghai";
template <class Record>
std::optional<SaveRecoveryIssue> issueFor(SaveFile file, const SaveLoadResult<Record>& result) {
    using State = typename SaveLoadResult<Record>::State;
    switch (result.state()) {
        case State::loaded:
        case State::missing:
            return std::nullopt;
        case State::corrupted:
            return SaveRecoveryIssue{.file = file,
                                     .problem = SaveRecoveryIssue::Problem::corrupted,
                                     .detail = result.backup()->string(),
                                     .backups = {}};
        case State::tooNew:
            return SaveRecoveryIssue{.file = file,
                                     .problem = SaveRecoveryIssue::Problem::tooNew,
                                     .detail = {},
                                     .version = *result.tooNewVersion(),
                                     .backups = {}};
        case State::unreadable:
            return SaveRecoveryIssue{.file = file,
                                     .problem = result.failedWriting()
                                                    ? SaveRecoveryIssue::Problem::unwritable
                                                    : SaveRecoveryIssue::Problem::unreadable,
                                     .detail = *result.reason(),
                                     .version = 0,
                                     .backups = {}};
    }
    return std::nullopt;
}

}  // namespace

AppModel::AppModel(Options options)
    : savesInMemory_(options.savesInMemory),
      clockStandsStill_(options.clockStandsStill),
      outsideServices_(options.outsideServices),
      runtimeEnabled_(options.runtimeEnabled),
      clock_(options.now ? std::move(options.now) : Clock([] { return Instant::now(); })),
      onboardingSeed_(options.onboardingSeed),
      languageOverride_(options.languageOverride),
      appearanceOverride_(options.savesInMemory ? options.appearanceOverride : std::nullopt),
      systemScheme_(options.systemScheme),
      systemLanguages_(std::move(options.systemLanguages)),
      defaults_(options.defaults),
      writesStartInBackground_(options.writesStartInBackground),
      services_(options.services ? std::move(options.services) : std::make_shared<ModelServices>()) {
    Q_ASSERT(defaults_ != nullptr);
    // A child by its name, so a test can see whether a write started the wait.
    freedMemory_.setParent(this);
    freedMemory_.setObjectName(QStringLiteral("freedMemoryReturn"));
    freedMemory_.setSingleShot(true);
    freedMemory_.setInterval(freedMemoryQuiet);
    connect(&freedMemory_, &QTimer::timeout, this, &returnFreedMemory);
    dataDirectory_ = options.directory ? *options.directory : defaultDataDirectory(processEnvironment());
    // The journey is the largest file a start reads: it decodes on a worker while the content loads.
    std::optional<JourneyReadAhead> journeyAhead;
    if (!savesInMemory_)
        journeyAhead = options.journeyReadAhead ? std::move(options.journeyReadAhead)
                                                : JourneyReadAhead(dataDirectory_, JourneySave::codec(),
                                                                   JourneyState::currentVersion);
    for (void (AppModel::*changed)() :
         {&AppModel::languagePreferenceChanged, &AppModel::appearancePreferenceChanged,
          &AppModel::systemSchemeChanged, &AppModel::catalogChanged})
        connect(this, changed, this, &AppModel::refreshViewEnvironment);
    services_->makeDashboardStore(DayKey::string(Instant::now(), Calendar::current()));
    services_->makeWishEditor();
    if (const auto* file = dynamic_cast<const FileUserDefaults*>(defaults_); file && file->loadError())
        qWarning(
            "The settings file could not be read (%s); it is kept aside and the settings start at "
            "their defaults.",
            file->loadError()->c_str());
    // Every setting is read once and stored without writing back or side effects.
    settings_ = Settings::read(*defaults_, {.snapshot = savesInMemory_});
    services_->makeUpdater(!runtimeEnabled_, language());
    now_ = clock_();
    onboardingReader_ = std::move(options.onboardingReader);
    services_->makeQuotaRuntime(!outsideServices_);
    usageReader_ = std::move(options.usageReader);
    hoursReader_ = std::move(options.hoursReader);
    if (outsideServices_)
        weatherReader_ = options.weatherReader ? std::move(options.weatherReader)
                         : runtimeEnabled_     ? services_->defaultWeatherReader()
                                               : WeatherReader();
    wishTimeout_ = options.wishTimeout;
    lazyContentRetryDelay_ = options.lazyContentRetryDelay;
    watcherRoots_ = std::move(options.watcherRoots);
    floatingReactionDuration_ = options.floatingReactionDuration;
    services_->makeNotifications(runtimeEnabled_);
    services_->makeLoginItem(runtimeEnabled_);

    if (options.keepsLocalMetrics && runtimeEnabled_)
        localMetrics_ = std::make_unique<LocalMetricsRecorder>(
            dataDirectory_, now_,
            options.metricsWrite ? std::move(options.metricsWrite)
                                 : timerWrite(LocalMetricsRecorder::writeDelaySeconds));
    services_->makeDashboardDiskCache(dataDirectory_);

    const HubStart hub = services_->makeHubClient(!outsideServices_, dataDirectory_ / "hub-config.json");
    hubConfigured_ = outsideServices_ && hub.configured;
    hubBook_.hubEncountersAvailable = hub.encountersEnabled;
    if (hub.strayLettersEnabled)
        hubBook_.hubStrayLettersEnabled = *hub.strayLettersEnabled && hub.encountersEnabled;
    hubBook_.hubPenPalsEnabled = hub.penPalsEnabled;
    if (hub.encountersEnabled && hub.transitEncountersEnabled) {
        hubBook_.hubTransitEncountersEnabled = *hub.transitEncountersEnabled;
        hubBook_.hubRouteCouriersEnabled =
            hubBook_.hubTransitEncountersEnabled && hub.routeCouriersEnabled.value_or(false);
        hubBook_.hubSameRideEnabled =
            hubBook_.hubTransitEncountersEnabled && hub.sameRideEnabled.value_or(false);
    }
    if (!savesInMemory_)
        services_->makeSceneStore(dataDirectory_ / "scenes", hubConfigured_);

    loadContent(options, hubConfigured_);
    if (settings_.appearancePreference.kind == AppearancePreference::Kind::theme &&
        (!themes_ || !themes_->find(settings_.appearancePreference.themeID)))
        settings_.appearancePreference = {};  // in memory only; the stored id stays as it was
    refreshViewEnvironment();

    std::error_code noArchive;
    const bool remoteSouvenirsPending =
        remoteStart_.valid() &&
        fs::exists(dataDirectory_ / std::string(RemoteContentStore::fileName), noArchive);
    // The store's loaded journey is made in the model's own kind of value, so the model takes it as its
    // state without a copy (see `takeStoredState`).
    const auto holdLoadedJourney = [this](JourneyState&& journey) {
        std::shared_ptr<const std::optional<JourneyState>> holder = held(std::move(journey));
        loadedState_ = holder;
        return std::shared_ptr<const JourneyState>(holder, &**holder);
    };
    store_ = std::make_unique<SaveStore>(
        dataDirectory_,
        SaveStore::Options{.now = [] { return Instant::now(); },
                           .pets = catalog_ ? SavePetRules::from(catalog_->pets()) : SavePetRules{},
                           // Souvenirs of the remote content still being read would look unknown:
                           // room placements stay unchecked until the library comes with them.
                           .items = catalog_ && !remoteSouvenirsPending
                                        ? std::optional<ItemLibrary>(catalog_->items())
                                        : std::nullopt,
                           .journeyMigrations = catalog_ ? JourneyMigrations::saveMigrations(*catalog_)
                                                         : SaveMigrations(JourneyState::currentVersion),
                           .careMigrations = SaveMigrations(1),
                           .journeyCodec = journeyAhead ? journeyAhead->codec() : JourneySave::codec(),
                           .holdJourney = holdLoadedJourney});
    isLocked_ = true;
    recordMetricsRouteStrip();
    services_->updateDashboardToday(DayKey::string(now_, Calendar::current()));

    if (!catalog_ || contentFailed_) {
        recoveryIssues_ = {SaveRecoveryIssue{.file = SaveFile::journey,
                                             .problem = SaveRecoveryIssue::Problem::content,
                                             .detail = {},
                                             .version = 0,
                                             .backups = {}}};
        return;  // no save file is read, nothing starts
    }
    if (savesInMemory_) {
        // Fixtures are drawn over the content; the saves are never read.
        const L10n words(language());
        const std::optional<PetID> pet = catalog_->pets().defaultID();
        const std::string name =
            pet ? words.defaultPetName(pet->rawValue, catalog_->pets().find(*pet)) : std::string();
        if (std::optional<JourneyAndPet> examples = services_->homeExamples(*catalog_, now_, name)) {
            setState(std::move(examples->journey));
            setCare(std::move(examples->care));
        }
        setLocked(false);
        return;
    }
    openSaves();
    // The journey's text and the trees its letters were decoded from were freed in the decoding threads'
    // pools: given back before the letters are settled, the settling's new values do not come on top.
    returnFreedMemory();
    giveJourneyRemoteContentMap();
    refreshSaveStatus();
    if (!isLocked_ && !onboarding_)
        restoreDashboardCache();
    if (options.settlesLoadedLettersWhenAsked)
        loadedLettersPending_ = true;
    else
        processLoadedLetters();
    installNotificationOpenHandler();
    services_->schedulePetWeatherRefresh(std::nullopt);
}

void AppModel::restoreDashboardCache() {
    std::optional<DashboardCacheSnapshot> cached = services_->loadDashboardDiskCache();
    if (!cached)
        return;
    updateScanBook([&](ScanBook& book) {
        book.dashboardInputUpdatedAt = cached->updatedAt;
        book.dashboardLoadedAt = cached->historyReadAt;
        book.todayHoursLoadedAt = cached->todayHoursReadAt;
        book.monthHoursLoadedAt = cached->monthHoursReadAt;
        book.monthDaysReadAt = cached->monthDaysReadAt.value_or(std::map<std::string, Instant>{});
        book.monthHours = std::move(cached->monthHours);
        book.todayHours = std::move(cached->todayHours);
        book.dashboardDays = std::move(cached->days);
    });
    services_->updateDashboardInput();
    const AppTheme current = theme();
    services_->restoreDashboard(current.definition ? current.definition->series.size() : 1);
}

void AppModel::installNotificationOpenHandler() {
    // The service may outlive the model; a click after the model is gone does nothing.
    services_->setNotificationOpenHandler(
        [model = QPointer<AppModel>(this)](std::optional<std::int64_t> letter) {
            if (!model)
                return;
            model->openNotificationLetter(letter);
            if (model && model->onNotificationOpen)
                model->onNotificationOpen();
        });
}

AppModel::~AppModel() = default;

void AppModel::loadContent(const Options& options, bool hubConfigured) {
    const fs::path own =
        options.applicationContent ? *options.applicationContent : applicationContentFolder();
    std::optional<ContentPackStore> packs;
    if (!options.contentDirectory && !savesInMemory_)
        packs.emplace(dataDirectory_ / "content", own);
    if (packs && hubConfigured)
        services_->makeContentPackUpdater(*packs, dataDirectory_ / "content-pack-check.json", appVersion());
    // A read-ahead knows only the packs and the own content: given content is loaded here.
    std::optional<LoadedContent> loaded;
    if (options.contentReadAhead && packs && !options.themes && !options.catalog)
        loaded = options.contentReadAhead->take(dataDirectory_, own);
    if (!loaded)
        loaded = roam::app::loadContent({.own = own,
                                         .packs = packs,
                                         .appVersion = appVersion(),
                                         .fixed = options.contentDirectory,
                                         .themes = options.themes,
                                         .catalog = options.catalog});
    contentDirectory_ = std::move(loaded->directory);
    themes_ = std::move(loaded->themes);
    bundledCatalog_ = loaded->catalog;
    catalog_ = std::move(loaded->catalog);
    if (catalog_) {
        if (std::optional<CachedVehicles> cached = services_->cachedVehicles(dataDirectory_, *catalog_)) {
            catalog_ = catalog_->withVehicles(std::move(cached->roster));
            lastVehicleCheck_ = cached->checkedAt;
        }
    }
    loadRemoteContent();
    contentFailed_ = !usableContent(themes_, bundledCatalog_);
}

void AppModel::loadRemoteContent() {
    if (savesInMemory_ || !catalog_)
        return;
    // Vouching for a large archive reads every content file and judges every entry: it must not hold
    // up the first window. The catalog goes out by value (shared immutable storage), so the worker
    // reads nothing of the model.
    auto read = std::make_shared<std::packaged_task<RemoteStart()>>(
        [directory = contentDirectory_, catalog = *catalog_,
         file = dataDirectory_ / std::string(RemoteContentStore::fileName)] {
            return readRemoteContent(directory, catalog, file);
        });
    remoteStart_ = read->get_future();
    runOffMainThread(
        this,
        [read] {
            (*read)();
            return true;
        },
        [generation = ++remoteStartGeneration_](AppModel& self, bool) { self.takeRemoteStart(generation); });
}

AppModel::RemoteStart AppModel::readRemoteContent(const fs::path& contentDirectory,
                                                  const CityCatalog& catalog, const fs::path& file) {
    RemoteStart start;
    try {
        RemoteContentValidator validator(contentDirectory, catalog);
        RemoteCityContent content = RemoteContentStore::load(file, validator);
        if (!content.ids().empty())
            start.merged = content.merging(catalog, validator.pictures);
        start.pictures = validator.pictures;
        start.store = std::make_unique<RemoteContentStore>(file, std::move(validator), std::move(content));
    } catch (const std::exception&) {
        // Content that cannot vouch for remote entries takes none; the catalog stays as loaded.
        start = RemoteStart{};
    }
    return start;
}

void AppModel::takeRemoteStart(std::uint64_t generation) {
    if (generation != remoteStartGeneration_ || !remoteStart_.valid())
        return;  // an earlier read, or one already taken in by a wait
    RemoteStart start = remoteStart_.get();
    remoteContentStore_ = std::move(start.store);
    souvenirPictures_ = std::move(start.pictures);
    if (start.merged && catalog_) {
        // A roster fetched from the hub while the read ran outlives the merge.
        CityCatalog merged = start.merged->withVehicles(catalog_->vehicles());
        if (store_)
            store_->updateItemLibrary(merged.items());
        setCatalog(std::move(merged));
    } else if (store_ && catalog_) {
        store_->updateItemLibrary(catalog_->items());
    }
    returnFreedMemorySoon();
}

void AppModel::returnFreedMemorySoon() {
    freedMemory_.start();
}

void AppModel::waitForRemoteContent() {
    if (remoteStart_.valid())
        takeRemoteStart(remoteStartGeneration_);
}

RemoteContentStore* AppModel::remoteContentStore() {
    waitForRemoteContent();
    return remoteContentStore_.get();
}

fs::path AppModel::defaultDataDirectory(const std::map<std::string, std::string>& environment) {
    const auto variable = [&](const char* name) -> std::string {
        const auto found = environment.find(name);
        return found != environment.end() ? found->second : std::string();
    };
    if (const std::string own = variable("TALLY_ROAM_DATA_DIR"); !own.empty())
        return fs::path(own);
    if (const std::string xdg = variable("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return fs::path(xdg) / "TallyRoam";
    const std::string home = variable("HOME");
    return fs::path(!home.empty() && home.front() == '/' ? home : "/tmp") / ".local" / "share" / "TallyRoam";
}

std::map<std::string, std::string> AppModel::processEnvironment() {
    std::map<std::string, std::string> environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys())
        environment[key.toStdString()] = system.value(key).toStdString();
    return environment;
}

JourneyState AppModel::newJourney(const SaveStore& store, const CityCatalog& catalog, Instant now) {
    std::optional<PetID> pet;
    if (const CareState* care = store.care().record())
        pet = care->species;
    else
        pet = catalog.pets().defaultID();
    std::random_device random;
    const auto seed = static_cast<std::uint32_t>(random());
    return JourneyState::newJourney(seed, startCity, pet, DayKey::string(now, Calendar::current()), now,
                                    std::nullopt, std::nullopt, catalog);
}

std::string AppModel::appVersion() {
    return TALLYROAM_VERSION;
}

Language AppModel::language() const {
    if (languageOverride_)
        return *languageOverride_;
    const std::vector<std::string> preferred =
        systemLanguages_ ? systemLanguages_() : std::vector<std::string>{};
    return resolve(settings_.languagePreference, preferred);
}

// ---- the view root

RootScreen AppModel::rootScreen() const {
    if (isLocked_)
        return RootScreen::recovery;
    return onboarding_ ? RootScreen::onboarding : RootScreen::main;
}

ViewEnvironment AppModel::viewEnvironment() const {
    ViewEnvironment environment{.theme = theme(), .language = language(), .pets = std::nullopt};
    if (catalog_)
        environment.pets = catalog_->pets();
    return environment;
}

void AppModel::refreshViewEnvironment() {
    auto now = std::make_tuple(language(), theme(), catalog_ ? catalog_->generation() + 1 : 0);
    if (announcedEnvironment_ == now)
        return;
    const bool first = !announcedEnvironment_;
    announcedEnvironment_ = std::move(now);
    if (!first)
        emit viewEnvironmentChanged();
}

// ---- appearance

AppTheme AppModel::theme() const {
    if (appearanceOverride_) {
        if (!themes_)
            return {std::nullopt, *appearanceOverride_};
        const ThemeDefinition& standard = themes_->standard(*appearanceOverride_);
        return {standard, standard.scheme};
    }
    return preferredTheme(settings_.appearancePreference, themes_, systemScheme_);
}

AppTheme AppModel::preferredTheme(const AppearancePreference& preference,
                                  const std::optional<ThemeCatalog>& themes, ThemeScheme system) {
    using Kind = AppearancePreference::Kind;
    const ThemeScheme wanted = preference.kind == Kind::dark    ? ThemeScheme::dark
                               : preference.kind == Kind::light ? ThemeScheme::light
                                                                : system;
    if (!themes)
        return {std::nullopt, wanted};
    std::optional<ThemeDefinition> definition;
    if (preference.kind == Kind::theme)
        definition = themes->find(preference.themeID);
    if (!definition)
        definition = themes->standard(wanted);
    const ThemeScheme scheme = definition->scheme;
    return {std::move(definition), scheme};
}

void AppModel::systemAppearanceChanged(ThemeScheme scheme) {
    if (scheme == systemScheme_)
        return;
    systemScheme_ = scheme;
    emit systemSchemeChanged();
    if (settings_.appearancePreference.kind == AppearancePreference::Kind::system && onAppearanceChange)
        onAppearanceChange();
    if (scanBook_.hasStarted)
        services_->refreshPostcardWidget();
}

// ---- saves and recovery

void AppModel::openSaves() {
    store_->load();
    if (const JourneyState* journey = store_->journey().record()) {
        takeStoredState(*journey);
    } else if (!store_->isLocked()) {
        if (store_->care().state() == SaveLoadResult<CareState>::State::missing)
            setOnboarding(OnboardingStart{onboardingSeed_, clock_()});
        else
            setState(newJourney(*store_, *catalog_, clock_()));
    }
}

bool AppModel::persist() {
    if (isLocked_ || onboarding_ || savesInMemory_ || !state())
        return false;
    const auto fail = [this] {
        reportSaveFailure();
        return false;
    };
    try {
        // A file is written only when what it would hold differs from what it holds, so a start that
        // settles nothing new writes nothing and a save of what was just saved writes nothing again.
        if (const JourneyState* stored = store_->journey().record();
            stored == nullptr || (stored != &*state() && *stored != *state()))
            store_->save(sharedState());
    } catch (...) {
        return fail();
    }
    // From here on the widget files follow the journey just written, whatever the pet's record does.
    struct RefreshOnExit {
        AppModel& model;
        ~RefreshOnExit() { model.refreshWidget(); }
    } refresh{*this};
    if (!care())
        return true;
    if (const CareState* stored = store_->care().record(); stored != nullptr && *stored == *care())
        return true;
    try {
        store_->save(*care());
    } catch (...) {
        return fail();
    }
    return true;
}

bool AppModel::journeyFileMissing() const {
    return store_.isIdle() && store_->journey().state() == SaveLoadResult<JourneyState>::State::missing;
}

bool AppModel::persistInBackground(std::function<void(bool)> done) {
    if (isLocked_ || onboarding_ || savesInMemory_ || !state())
        return false;
    // The model's own shared values, which never change in place; the pet's record is written when it
    // differs from the stored one, which only the worker may look at now.
    auto journeyWritten = std::make_shared<bool>(false);
    store_.write(
        [journey = sharedState(), care = care_, journeyWritten](SaveStore& store) {
            if (const JourneyState* stored = store.journey().record();
                stored == nullptr || (stored != journey.get() && *stored != *journey))
                store.save(journey);
            *journeyWritten = true;
            if (!care->has_value())
                return;
            if (const CareState* stored = store.care().record(); stored != nullptr && *stored == **care)
                return;
            store.save(**care);
        },
        this,
        [this, done = std::move(done), journeyWritten](std::exception_ptr failure) {
            if (failure)
                reportSaveFailure(failure);
            // The widget files follow the journey just written, whatever the pet's record did.
            if (*journeyWritten) {
                refreshWidget();
                returnFreedMemorySoon();
            }
            if (done)
                done(failure == nullptr);
        });
    return true;
}

void AppModel::reportSaveFailure() {
    reportSaveFailure(std::current_exception());
}

void AppModel::reportSaveFailure(std::exception_ptr failure) {
    setLastError(std::make_exception_ptr(AppError(AppError::Kind::save, std::move(failure))));
    refreshSaveStatus();
}

void AppModel::refreshSaveStatus() {
    if (contentFailed_)
        return;
    const CareState* stored = store_->care().record();
    setCare(stored != nullptr ? std::optional<CareState>(*stored) : std::nullopt);
    const bool wasLocked = isLocked_;
    setLocked(store_->isLocked());
    if (!wasLocked && isLocked_)
        raiseBackgroundGeneration();

    std::vector<SaveRecoveryIssue> issues;
    const auto add = [&](std::optional<SaveRecoveryIssue> issue) {
        if (!issue)
            return;
        if (issue->problem == SaveRecoveryIssue::Problem::corrupted) {
            try {
                issue->backups = store_->restorableBackups(issue->file);
            } catch (...) {
                setRecoveryError(AppError(AppError::Kind::backups, std::current_exception()));
            }
        }
        issues.push_back(std::move(*issue));
    };
    add(issueFor(SaveFile::journey, store_->journey()));
    add(issueFor(SaveFile::care, store_->care()));
    setRecoveryIssues(std::move(issues));

    if (isLocked_) {
        services_->stopRunLoop();
        updateScanBook([](ScanBook& book) { book.hasStarted = false; });
    }
    if (wasLocked != isLocked_ && isLocked_) {
        refreshWidget();
        if (onLockChange)
            onLockChange();
    }
}

void AppModel::resumeAfterRecovery() {
    raiseBackgroundGeneration();
    services_->forgetRun();
    setDisplayedPetMoment(std::nullopt);
    setWishReply(std::nullopt);
    nightWorkObserver_ = NightWorkObserver();
    workBreak_ = WorkBreakObserver();
    forgetUsage();
    setRecoveryError(std::nullopt);
    refreshSaveStatus();
    if (isLocked_ || !catalog_)
        return;
    if (const JourneyState* journey = store_->journey().record()) {
        takeStoredState(*journey);
        setOnboarding(std::nullopt);
    } else if (store_->care().state() == SaveLoadResult<CareState>::State::missing) {
        setState(std::nullopt);
        if (!onboarding_)
            setOnboarding(OnboardingStart{onboardingSeed_, clock_()});
    } else {
        setOnboarding(std::nullopt);
        setState(newJourney(*store_, *catalog_, clock_()));
    }
    giveJourneyRemoteContentMap();
    updateEnrichmentBook([](EnrichmentBook& book) {
        book.enrichAttempts.clear();
        book.placeAttempts.clear();
    });
    setSelectedLetterID(std::nullopt);
    setMailRouteFilterID(std::nullopt);
    setRitualLetterID(std::nullopt);
    setDeferredReplyLetterID(std::nullopt);
    setLastError(nullptr);
    processLoadedLetters();
    services_->startRunLoop();
    if (scanBook_.hasStarted)
        services_->scheduleDashboardRefresh();
    if (onLockChange)
        onLockChange();
}

void AppModel::forgetUsage() {
    updateScanBook([](ScanBook& book) {
        book.dashboardInputUpdatedAt.reset();
        book.dashboardDays.reset();
        book.dashboardLoadedAt.reset();
        book.todayHoursLoadedAt.reset();
        book.monthHoursLoadedAt.reset();
        book.monthDaysReadAt.clear();
        book.monthHours.clear();
        book.todayHours.clear();
        book.dashboardError = nullptr;
        book.journeyScanPending = false;
        book.todayTotals.reset();
        book.history.clear();
        book.historyDate.reset();
        book.lastScan.reset();
        book.usageFailed = false;
    });
}

bool AppModel::sponsorContentAllowed() const {
    return settings_.sponsorContentEnabled && hubBook_.hubSponsorContentEnabled;
}

void AppModel::giveJourneyRemoteContentMap() {
    if (!hubConfigured_ || !state() || state()->remoteContentByTrip)
        return;
    JourneyState journey = *state();
    journey.remoteContentByTrip.emplace();
    setState(std::move(journey));
}

void AppModel::reconcileWardrobe(CareState& care, const std::vector<Letter>& letters, Instant at) const {
    const Calendar calendar = Calendar::current();
    const Calendar gregorian = Calendar::gregorian(calendar.timeZoneID());
    const std::set<std::string> friends = WardrobeRules::reconcile(
        care,
        {.letters = letters, .at = at, .catalog = *catalog_, .calendar = calendar, .gregorian = gregorian});
    // A friend's gift settled here (at launch, on a scan or a tick) dates the friend's note as well.
    if (!savesInMemory_ && !isLocked_ && state())
        FriendGiftDays::record(*defaults_, *state(), care, friends, at);
}

void AppModel::processLetters(bool persistChanges, bool weeklyMail) {
    if (isLocked_ || onboarding_ || !state() || !care() || !catalog_)
        return;
    services_->beginDepartureContent();
    if (!state() || !care())
        return;
    const JourneyState& before = *state();
    const CareState& careBefore = *care();
    JourneyState journey = before;
    CareState care = careBefore;
    const Instant at = clock_();
    const Calendar calendar = Calendar::current();
    MailWorkflow::process(journey, care,
                          {.catalog = *catalog_,
                           .at = at,
                           .calendar = calendar,
                           .weeklyMail = weeklyMail,
                           .sponsorContentEnabled = sponsorContentAllowed(),
                           .deliveryTime = settings_.deliveryTime});
    reconcileWardrobe(care, journey.letters, at);
    if (journey == before && care == careBefore)
        return;
    const auto fulfilled = [](const CareState& record) {
        return record.wishResolution ? record.wishResolution->fulfilledLetterId : std::nullopt;
    };
    if (fulfilled(care) != fulfilled(careBefore))
        setWishReply(std::nullopt);
    setState(std::move(journey));
    setCare(std::move(care));
    if (persistChanges)
        persist();
}

void AppModel::settleLoadedLetters() {
    if (!loadedLettersPending_)
        return;
    // The settling tells the views of each change as it makes it; a view that then asks for a copy of
    // the journey must find the start still settling, or its copy stands beside the settling's own.
    settledLettersWriting_ = true;
    processLoadedLetters();
}

bool AppModel::startSettling() const {
    if (loadedLettersPending_)
        return true;
    if (settledLettersWriting_ && store_.isIdle())
        settledLettersWriting_ = false;
    return settledLettersWriting_;
}

void AppModel::processLoadedLetters() {
    // The steps' changes are written together at the end, so a start writes each file at most once.
    const bool running = !isLocked_ && !onboarding_;
    const std::uint64_t journeyRevision = revision_;
    // Each change puts a new value in, and a change to an equal one none: a new value is a change.
    const std::shared_ptr<const std::optional<CareState>> careBefore = care_;
    if (!savesInMemory_ && running && state() && catalog_ && care()) {
        CareState care = *this->care();
        if (WishEngine::upgradeLegacy(care, state()->letters, *catalog_))
            setCare(std::move(care));
    }
    processLetters(false, false);
    if (!savesInMemory_ && running && state() && care()) {
        CareState care = *this->care();
        MailWorkflow::reconcileLoadedBond(care);
        if (catalog_)
            reconcileWardrobe(care, state()->letters, clock_());
        if (care != *this->care())
            setCare(std::move(care));
    }
    // A recovery's load settles what it loaded: what the start left for later is then settled too.
    // The letters count as waiting until their steps are done, so what the steps' changes set off
    // (a view asking for a reading copy, the day's mail) finds them not yet settled.
    loadedLettersPending_ = false;
    if (revision_ != journeyRevision || care_ != careBefore) {
        // A long journey takes a while to write: a start whose first window waits writes on the worker.
        if (writesStartInBackground_)
            persistInBackground();
        else
            persist();
    }
}

void AppModel::completeOnboarding() {
    if (isLocked_ || savesInMemory_ || !onboarding_)
        return;
    const Instant at = clock_();
    std::optional<JourneyAndPet> saves = services_->onboardingSaves(at, language());
    if (!saves)
        return;
    MemoryBook::backfill(saves->journey, saves->care);
    // The first run waits for its saves, off the main thread; the flow stays on screen meanwhile.
    store_.write(
        [journey = saves->journey, care = saves->care](SaveStore& store) {
            store.save(journey);
            store.save(care);
        },
        this,
        [this, saves = std::make_shared<JourneyAndPet>(std::move(*saves))](std::exception_ptr failure) {
            // A second departure while the first was written finds the first run over.
            if (!onboarding_)
                return;
            if (failure) {
                reportSaveFailure(failure);
                return;  // the flow stays open
            }
            JourneyState journey = std::move(saves->journey);
            if (hubConfigured_) {
                TripContentSnapshot first;
                first.cityID = journey.targetCityId;
                journey.remoteContentByTrip =
                    std::map<std::int64_t, TripContentSnapshot>{{1, std::move(first)}};
            }
            setState(std::move(journey));
            setCare(std::move(saves->care));
            setOnboarding(std::nullopt);
            services_->beginDepartureContent();
            persistInBackground();
            setLastError(nullptr);
            navigate(MainTab::home);
            services_->startRunLoop();
            if (onDisplayChange)
                onDisplayChange();
        });
}

void AppModel::navigate(MainTab tab) {
    setDisplayedPetMoment(std::nullopt);
    setRitualLetterID(std::nullopt);
    setHomePage(HomePage::room);
    setPresentedBoxID(std::nullopt);
    setBoxResult(std::nullopt);
    setPresentedStrayLetter(std::nullopt);
    setTab(tab);
    setShowingSettings(false);
    setShowingAccounts(false);
    refreshDashboardIfShown();
}

void AppModel::openNotificationLetter(std::optional<std::int64_t> letterID) {
    setNow(clock_());
    setMailFilter(MailFilter::all);
    const bool known =
        letterID && state() &&
        std::any_of(state()->letters.begin(), state()->letters.end(),
                    [&](const Letter& letter) { return letter.id == *letterID && letter.deliverAt <= now_; });
    setSelectedLetterID(known ? letterID : std::nullopt);
    navigate(MainTab::mail);
}

void AppModel::restoreSave(const SaveBackup& backup) {
    if (contentFailed_)
        return;
    try {
        store_->restore(backup);
    } catch (...) {
        setRecoveryError(AppError(AppError::Kind::restore, std::current_exception()));
        refreshSaveStatus();
        return;
    }
    resumeAfterRecovery();
}

void AppModel::restartSave(SaveFile file) {
    if (contentFailed_)
        return;
    try {
        store_->restart(file);
    } catch (...) {
        setRecoveryError(AppError(AppError::Kind::restart, std::current_exception()));
        refreshSaveStatus();
        return;
    }
    resumeAfterRecovery();
}

void AppModel::retryRecovery() {
    if (contentFailed_)
        return;
    store_->load();
    if (onboarding_ && services_->onboardingAtDeparture()) {
        refreshSaveStatus();
        completeOnboarding();
        return;
    }
    resumeAfterRecovery();
}

void AppModel::applyRemoteContent(const RemoteCityContent& content, const CityCatalog& base) {
    CityCatalog merged = content.merging(base, souvenirPictures_.value_or(SouvenirPictures{}));
    if (catalog_)  // a roster fetched from the hub outlives the merge over the bundled catalog
        merged = merged.withVehicles(catalog_->vehicles());
    store_->updateItemLibrary(merged.items());
    setCatalog(std::move(merged));
}

void AppModel::applyVehicleRoster(VehicleRoster roster) {
    if (catalog_)
        setCatalog(catalog_->withVehicles(std::move(roster)));
}

void AppModel::setCatalog(std::optional<CityCatalog> catalog) {
    catalog_ = std::move(catalog);
    digest_.record(JourneyDigest::catalog, *state_, now_, revision_);
    emit catalogChanged();  // catalogs have no cheap equality; every replacement is a change
    emit digestChanged();
}

void AppModel::exportSave(const fs::path& to) {
    try {
        std::optional<std::string> remote;
        if (RemoteContentStore* remoteStore = remoteContentStore())
            remote = remoteStore->exportArchiveData();
        store_->exportArchive(to, appVersion(),
                              remote ? std::optional<std::string_view>(*remote) : std::nullopt);
        setArchiveError(nullptr);
    } catch (...) {
        setArchiveError(std::current_exception());
    }
}

bool AppModel::importSave(const ValidatedSaveArchive& archive) {
    raiseBackgroundGeneration();
    waitForRemoteContent();
    if (archive.remoteContent && remoteContentStore_ && bundledCatalog_) {
        try {
            const RemoteCityContent merged = remoteContentStore_->mergeArchive(*archive.remoteContent);
            applyRemoteContent(merged, *bundledCatalog_);
        } catch (const std::exception&) {
            // Archived city content that cannot be taken in costs the city content only; the saves go on.
        }
    }
    try {
        store_->importArchive(archive);
    } catch (...) {
        setArchiveError(std::current_exception());
        setRecoveryError(AppError(AppError::Kind::restore, std::current_exception()));
        refreshSaveStatus();
        return false;
    }
    setArchiveError(nullptr);
    resumeAfterRecovery();
    return true;
}

void AppModel::reportRefusedArchive(std::exception_ptr error) {
    setArchiveError(error);
    setRecoveryError(AppError(AppError::Kind::restore, error));
}

bool AppModel::prepareDataFolder() {
    try {
        PrivateStorage::createDirectory(dataDirectory_);
        return true;
    } catch (...) {
        setArchiveError(std::current_exception());
        return false;
    }
}

// ---- derived

std::string_view rawValue(DailyBondPerformance kind) {
    switch (kind) {
        case DailyBondPerformance::gift:
            return "gift";
        case DailyBondPerformance::goodNight:
            return "goodNight";
        case DailyBondPerformance::goodMorning:
            return "goodMorning";
        case DailyBondPerformance::hatchAnniversary:
            return "hatchAnniversary";
    }
    return "gift";
}

std::string AppModel::petName() const {
    if (care())
        return care()->petName;
    if (!state())
        return {};
    if (catalog_) {
        if (const PetDefinition* pet = catalog_->pets().find(state()->pet)) {
            if (const auto name = pet->names.find("zh-Hans"); name != pet->names.end())
                return std::string(name->second);
        }
    }
    return state()->pet.rawValue;
}

bool AppModel::canMatchSameRide() const {
    return settings_.encountersEnabled && settings_.sameRideEnabled && hubBook_.hubSameRideEnabled;
}

bool AppModel::takeDailyBondPerformance(DailyBondPerformance kind, const std::string& day) {
    if (savesInMemory_ || isLocked_ || !state() || !care())
        return false;
    const std::string key = "bondPerformance." + std::to_string(state()->seed) + "." +
                            care()->species.rawValue + "." + care()->hatchedAt + "." +
                            std::string(rawValue(kind));
    try {
        return DailyPerformanceHistory::take(day, key, *defaults_);
    } catch (const std::exception& error) {
        // A ledger that cannot be written would let the performance repeat all day; it is skipped.
        qWarning("The once-a-day record \"%s\" could not be written: %s", key.c_str(), error.what());
        return false;
    }
}

// ---- events

bool AppModel::takeResult(EventResult result) {
    // The journey is compared once, here or on the worker that made the result.
    const bool journeyChanged = result.stateChanged.value_or(result.state != *state());
    const bool careChanged = result.care && result.care != care();
    if (journeyChanged)
        replaceState(std::move(result.state));
    if (careChanged)
        setCare(std::move(result.care));
    return result.savesChanged || journeyChanged || careChanged;
}

EventOutcome AppModel::applyEventResult(EventResult result) {
    if (result.revision != revision_)
        return EventOutcome::stale;
    if (isLocked_ || onboarding_ || savesInMemory_ || !state())
        return EventOutcome::refused;
    if (result.error) {
        setLastError(std::move(result.error));
        return EventOutcome::failed;
    }
    if (!takeResult(std::move(result)))
        return EventOutcome::applied;
    return persist() ? EventOutcome::applied : EventOutcome::saveFailed;
}

void AppModel::applyEventResult(EventResult result, std::function<void(EventOutcome)> saved) {
    if (result.revision != revision_ || isLocked_ || onboarding_ || savesInMemory_ || !state() ||
        result.error) {
        saved(applyEventResult(std::move(result)));
        return;
    }
    if (!takeResult(std::move(result))) {
        saved(EventOutcome::applied);
        return;
    }
    if (!persistInBackground(
            [saved](bool written) { saved(written ? EventOutcome::applied : EventOutcome::saveFailed); }))
        saved(EventOutcome::saveFailed);
}

void AppModel::change(ModelChange change, std::function<void(bool)> saved) {
    // Only needed when the write fails; shared with the worker's reply, which the model outlives. The
    // journey is the model's own shared value, not a copy.
    auto before = std::make_shared<const SavedBefore>(SavedBefore{.state = state_, .care = care_});
    if (change.state)
        setState(std::move(change.state));
    if (change.care)
        setCare(std::move(change.care));
    const auto tell = [saved = std::move(saved)](bool written) {
        if (saved)
            saved(written);
    };
    if (savesInMemory_)  // its changes live in memory only
        return tell(true);
    const bool queued = persistInBackground([this, before, tell](bool written) {
        if (!written)
            putBackSaved(*before);
        tell(written);
    });
    if (!queued) {
        putBackSaved(*before);
        tell(false);
    }
}

bool AppModel::changeOnceSaved(ModelChange change) {
    // Held as the model will hold it, so the store keeps this very journey rather than a copy.
    const std::shared_ptr<const std::optional<JourneyState>> journey =
        change.state ? held(std::move(change.state)) : nullptr;
    bool writesJourney = false;
    // Set when the model holds the very journey the store holds: the store's comparison with the
    // change then answers for the model's too, and two long journeys are compared once, not twice.
    bool heldIsStored = false;
    const auto take = [&] {
        if (journey && heldIsStored) {
            if (writesJourney)
                putState(journey);
        } else if (journey && **journey != *state()) {
            putState(journey);
        } else if (journey && writesJourney) {
            shareState(journey);
        }
        if (change.care)
            setCare(std::move(change.care));
    };
    if (savesInMemory_) {
        take();
        return true;
    }
    if (isLocked_ || onboarding_ || (!journey && !state()))
        return false;
    // Reading the store waits for the writes in flight, so what it holds is what the files hold.
    try {
        const JourneyState* storedJourney = journey ? store_->journey().record() : nullptr;
        const CareState* storedCare = change.care ? store_->care().record() : nullptr;
        heldIsStored = storedJourney != nullptr && state_->has_value() && &**state_ == storedJourney;
        writesJourney = journey && (storedJourney == nullptr || *storedJourney != **journey);
        const bool writesCare = change.care && (storedCare == nullptr || *storedCare != *change.care);
        const std::shared_ptr<const JourneyState> written(journey, journey ? &**journey : nullptr);
        // A journey drawn for this pet record (a wish's) is put back by the store should the record fail.
        if (writesJourney && writesCare)
            store_->save(written, *change.care);
        else if (writesJourney)
            store_->save(written);
        else if (writesCare)
            store_->save(*change.care);
    } catch (...) {
        // Nothing of the change was taken yet; the model takes what the files now hold.
        const SavedBefore before{.state = state_, .care = care_};
        reportSaveFailure();
        putBackSaved(before);
        if (writesJourney)
            refreshWidget();
        return false;
    }
    take();
    refreshWidget();
    return true;
}

void AppModel::putBackSaved(const SavedBefore& before) {
    // The journey is written first: when it went through and the pet's record did not, the store holds
    // the new journey and the old record, and so must the model. Reading the store waits for the writes
    // queued after the failed one, so what it holds is what the files hold.
    const JourneyState* storedJourney = store_->journey().record();
    const CareState* storedCare = store_->care().record();
    // The store holding the journey the change started from: any journey the model holds now was put
    // after it, as a change, so it is put back as one too (no comparison of two long journeys).
    if (storedJourney != nullptr && before.state->has_value() && storedJourney == &**before.state) {
        if (before.state != state_)
            putState(before.state);
    } else if (storedJourney != nullptr)
        takeStoredState(*storedJourney);
    else if (*before.state != *state_)
        putState(before.state);
    setCare(storedCare != nullptr ? std::optional<CareState>(*storedCare) : *before.care);
}

void AppModel::refreshWidget() {
    if (runtimeEnabled_)
        services_->refreshWidget();
}

// ---- tracked state

template <class T>
void AppModel::assignTracked(T& field, T value, void (AppModel::*changed)()) {
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
}

std::shared_ptr<const std::optional<JourneyState>> AppModel::held(std::optional<JourneyState> journey) {
    // Whoever lets go of a journey last, the main thread does not free it: a long journey's thousands
    // of letters take milliseconds to free, so a worker does that.
    return std::shared_ptr<const std::optional<JourneyState>>(
        new std::optional<JourneyState>(std::move(journey)), [](const std::optional<JourneyState>* gone) {
            const QCoreApplication* application = QCoreApplication::instance();
            QThreadPool* pool = QThreadPool::globalInstance();
            if (application == nullptr || pool == nullptr ||
                QThread::currentThread() != application->thread() || !gone->has_value()) {
                delete gone;
                return;
            }
            pool->start([gone] { delete gone; });
        });
}

std::shared_ptr<const JourneyState> AppModel::sharedState() const {
    if (!state_->has_value())
        return nullptr;
    return std::shared_ptr<const JourneyState>(state_, &**state_);
}

void AppModel::setState(std::optional<JourneyState> state) {
    if (state == *state_)
        return;
    putState(held(std::move(state)));
}

void AppModel::replaceState(JourneyState state) {
    putState(held(std::move(state)));
}

void AppModel::shareState(std::shared_ptr<const std::optional<JourneyState>> state) {
    if (state == state_)
        return;
    // What a caller read of the old journey stays good until the event it handles returns.
    QMetaObject::invokeMethod(
        this, [old = std::exchange(state_, std::move(state))] {}, Qt::QueuedConnection);
}

void AppModel::takeStoredState(const JourneyState& stored) {
    if (state_->has_value() && &**state_ == &stored)
        return;
    // A journey just read from the files is taken as a change: the one held, if any, is the one from
    // before a recovery, and telling whether the two are equal would compare every letter.
    if (std::shared_ptr<const std::optional<JourneyState>> loaded = loadedState_.lock();
        loaded != nullptr && loaded->has_value() && &**loaded == &stored) {
        putState(std::move(loaded));
        return;
    }
    setState(stored);
}

void AppModel::putState(std::shared_ptr<const std::optional<JourneyState>> state) {
    const auto weatherCity = [this](const std::optional<JourneyState>& journey) {
        return journey ? services_->petWeatherCityID(*journey) : std::nullopt;
    };
    const std::optional<std::string> before = weatherCity(*state_);
    std::shared_ptr<const std::optional<JourneyState>> old = std::exchange(state_, std::move(state));
    // What a caller read of the old journey stays good until the event it handles returns.
    QMetaObject::invokeMethod(
        this, [old = std::move(old)] {}, Qt::QueuedConnection);
    ++revision_;
    digest_.record(JourneyDigest::journey, *state_, now_, revision_);
    emit stateChanged();
    emit digestChanged();
    if (weatherCity(*state_) != before)
        services_->schedulePetWeatherRefresh(std::nullopt);
}

std::shared_ptr<const CareState> AppModel::sharedCare() const {
    if (!care_->has_value())
        return nullptr;
    return std::shared_ptr<const CareState>(care_, &**care_);
}

void AppModel::setCare(std::optional<CareState> care) {
    if (care == *care_)
        return;
    std::shared_ptr<const std::optional<CareState>> old =
        std::exchange(care_, std::make_shared<const std::optional<CareState>>(std::move(care)));
    // As with the journey: what a caller read of the old record stays good until its event returns.
    QMetaObject::invokeMethod(
        this, [old = std::move(old)] {}, Qt::QueuedConnection);
    ++revision_;
    digest_.record(JourneyDigest::care, *state_, now_, revision_);
    emit careChanged();
    emit digestChanged();
}

void AppModel::setOnboarding(std::optional<OnboardingStart> onboarding) {
    if (onboarding == onboarding_)
        return;
    const RootScreen before = rootScreen();
    onboarding_ = onboarding;
    emit onboardingChanged();
    if (rootScreen() != before)
        emit rootScreenChanged();
}

void AppModel::setLocked(bool locked) {
    if (locked == isLocked_)
        return;
    const RootScreen before = rootScreen();
    isLocked_ = locked;
    emit isLockedChanged();
    if (rootScreen() != before)
        emit rootScreenChanged();
}

void AppModel::setRecoveryIssues(std::vector<SaveRecoveryIssue> issues) {
    if (issues == recoveryIssues_)
        return;
    recoveryIssues_ = std::move(issues);
    emit recoveryIssuesChanged();
}

// An error is a new value each time it is set; clearing is a change only when one was there.
void AppModel::setLastError(std::exception_ptr error) {
    if (!error && !lastError_)
        return;
    lastError_ = std::move(error);
    emit lastErrorChanged();
}

void AppModel::setRecoveryError(std::optional<AppError> error) {
    if (!error && !recoveryError_)
        return;
    recoveryError_ = std::move(error);
    emit recoveryErrorChanged();
}

void AppModel::setArchiveError(std::exception_ptr error) {
    if (!error && !archiveError_)
        return;
    archiveError_ = std::move(error);
    emit archiveErrorChanged();
}

void AppModel::raiseBackgroundGeneration() {
    ++backgroundGeneration_;
}

void AppModel::setTab(MainTab tab) {
    if (tab == tab_)
        return;
    tab_ = tab;
    emit tabChanged();
}

void AppModel::setMailFilter(MailFilter filter) {
    const bool changed = filter != mailFilter_;
    mailFilter_ = filter;
    setMailRouteFilterID(std::nullopt);
    if (changed)
        emit mailFilterChanged();
}

void AppModel::setMailRouteFilterID(std::optional<std::string> id) {
    mailRouteFilterID_ = std::move(id);
}

void AppModel::setSelectedLetterID(std::optional<std::int64_t> id) {
    if (id == selectedLetterID_)
        return;
    selectedLetterID_ = id;
    emit selectedLetterIDChanged();
}

// main window: pages, sheets and what is on screen (tracked)

void AppModel::setShowingStrayLetterConsent(bool value) {
    assignTracked(showingStrayLetterConsent_, std::move(value), &AppModel::showingStrayLetterConsentChanged);
}

void AppModel::setShowingEncounterConsent(bool value) {
    assignTracked(showingEncounterConsent_, std::move(value), &AppModel::showingEncounterConsentChanged);
}

void AppModel::setShowingEncounterOptOut(bool value) {
    assignTracked(showingEncounterOptOut_, std::move(value), &AppModel::showingEncounterOptOutChanged);
}

void AppModel::setIsSavingWish(bool value) {
    assignTracked(isSavingWish_, std::move(value), &AppModel::isSavingWishChanged);
}

void AppModel::setWishReply(std::optional<WishReply> value) {
    assignTracked(wishReply_, std::move(value), &AppModel::wishReplyChanged);
}

void AppModel::setWishSaveGeneration(std::int64_t value) {
    wishSaveGeneration_ = std::move(value);
}

void AppModel::setHomePage(HomePage value) {
    assignTracked(homePage_, std::move(value), &AppModel::homePageChanged);
}

void AppModel::setDisplayedPetMoment(std::optional<PetMoment> value) {
    assignTracked(displayedPetMoment_, std::move(value), &AppModel::displayedPetMomentChanged);
}

void AppModel::setPresentedBoxID(std::optional<std::string> value) {
    assignTracked(presentedBoxID_, std::move(value), &AppModel::presentedBoxIDChanged);
}

void AppModel::setBoxResult(std::optional<BoxResult> value) {
    assignTracked(boxResult_, std::move(value), &AppModel::boxResultChanged);
}

void AppModel::setPresentedStrayLetter(std::optional<StrayLetter> value) {
    assignTracked(presentedStrayLetter_, std::move(value), &AppModel::presentedStrayLetterChanged);
}

void AppModel::setMainWindowPresented(bool value) {
    assignTracked(mainWindowPresented_, std::move(value), &AppModel::mainWindowPresentedChanged);
}

void AppModel::setFloatingReaction(bool value) {
    assignTracked(floatingReaction_, std::move(value), &AppModel::floatingReactionChanged);
}

void AppModel::setFloatingJump(bool value) {
    assignTracked(floatingJump_, std::move(value), &AppModel::floatingJumpChanged);
}

void AppModel::setReactionIndex(std::int64_t value) {
    assignTracked(reactionIndex_, std::move(value), &AppModel::reactionIndexChanged);
}

void AppModel::setCollectionTab(CollectionTab value) {
    assignTracked(collectionTab_, std::move(value), &AppModel::collectionTabChanged);
}

void AppModel::setDataTab(DataTab value) {
    assignTracked(dataTab_, std::move(value), &AppModel::dataTabChanged);
    refreshDashboardIfShown();
}

void AppModel::setRitualLetterID(std::optional<std::int64_t> value) {
    assignTracked(ritualLetterID_, std::move(value), &AppModel::ritualLetterIDChanged);
}

void AppModel::setDeferredReplyLetterID(std::optional<std::int64_t> value) {
    assignTracked(deferredReplyLetterID_, std::move(value), &AppModel::deferredReplyLetterIDChanged);
}

void AppModel::setShowingSettings(bool value) {
    assignTracked(showingSettings_, std::move(value), &AppModel::showingSettingsChanged);
    if (!value)
        refreshDashboardIfShown();
}

void AppModel::setShowingAccounts(bool value) {
    assignTracked(showingAccounts_, std::move(value), &AppModel::showingAccountsChanged);
    if (!value)
        refreshDashboardIfShown();
}

// Coming back to the dashboard (another section, or a page that covered it closing) brings its figures up
// to date; the refresh itself skips what is still fresh.
void AppModel::refreshDashboardIfShown() {
    if (scanBook_.hasStarted && services_->isDashboardVisible())
        services_->scheduleDashboardRefresh();
}

// the bookkeeping groups

// Only the watched part is copied and compared: the rest holds months of dashboard reads and every
// letter's attempts, and is written far more often than it is followed.
template <class Watched, class Book>
void AppModel::updateBook(Book& book, const std::function<void(Book&)>& change, void (AppModel::*changed)()) {
    const Watched before = book;
    change(book);
    if (static_cast<const Watched&>(book) != before)
        emit(this->*changed)();
}

void AppModel::updateScanBook(const std::function<void(ScanBook&)>& change) {
    updateBook<WatchedScan>(scanBook_, change, &AppModel::scanBookChanged);
}

void AppModel::updateEnrichmentBook(const std::function<void(EnrichmentBook&)>& change) {
    change(enrichmentBook_);
}

void AppModel::updateHubBook(const std::function<void(HubBook&)>& change) {
    updateBook<WatchedHub>(hubBook_, change, &AppModel::hubBookChanged);
}

void AppModel::setNow(Instant now) {
    const bool changed = now != now_;
    now_ = now;
    // The clock alone changes the mail only when a delivery comes.
    const bool delivered = digest_.stale(now_) && digest_.record(0, *state_, now_, revision_) != 0;
    services_->updateDashboardToday(DayKey::string(now_, Calendar::current()));
    services_->schedulePetWeatherRefresh(std::nullopt);
    if (changed)
        emit nowChanged();
    if (delivered)
        emit digestChanged();
}

// ---- settings

void AppModel::storeSetting(std::string_view key, std::optional<Json> stored) {
    if (savesInMemory_)
        return;
    try {
        if (stored)
            defaults_->set(key, std::move(*stored));
        else
            defaults_->remove(key);
    } catch (const std::exception& error) {
        // The value stays in force for this run; the next start reads what the file still holds.
        qWarning("The setting \"%.*s\" could not be %s: %s", static_cast<int>(key.size()), key.data(),
                 stored ? "written" : "removed", error.what());
    }
}

template <class T>
void AppModel::assignSetting(const SettingDescription<T>& setting, T value) {
    T& field = settings_.*setting.field;
    const bool differs = !(field == value);
    if (!differs && setting.currentValueDoesNothing)
        return;
    field = std::move(value);
    storeSetting(setting.key, setting.storedForm(field));
    if (setting.effect && setting.effectBeforeSignal)
        (this->*setting.effect)(differs);
    if (differs && setting.changed)
        emit(this->*setting.changed)();
    if (setting.effect && !setting.effectBeforeSignal)
        (this->*setting.effect)(differs);
}

bool AppModel::roadStripInUse() const {
    return settings_.floatingEnabled && settings_.floatingStyle == FloatingStyle::roadStrip;
}

void AppModel::recordMetricsRouteStrip(std::optional<Instant> at) {
    if (!localMetrics_)
        return;
    const bool inUse = roadStripInUse();
    localMetrics_->update(at.value_or(clock_()),
                          [inUse](DailyMetrics& day) { day.roadStripEnabled = inUse; });
}

void AppModel::recordMetricsInteraction(std::optional<Instant> at) {
    if (!localMetrics_)
        return;
    localMetrics_->update(at.value_or(clock_()), [](DailyMetrics& day) { day.interacted = true; });
}

void AppModel::recordMetricsMainWindowOpen() {
    if (!localMetrics_)
        return;
    const Instant now = clock_();
    localMetrics_->update(now, [now](DailyMetrics& day) {
        if (!day.firstMainWindowOpen)
            day.firstMainWindowOpen = now;
    });
}

void AppModel::refreshMetricsDay(Instant at) {
    if (!localMetrics_)
        return;
    recordMetricsRouteStrip(at);
    if (!state())
        return;
    const auto today = localMetrics_->days().find(DayKey::string(at, Calendar::current()));
    if (today != localMetrics_->days().end() && today->second.ritualMinutes &&
        localMetrics_->hasUnopenedLettersToday(*state(), at))
        localMetrics_->update(at, [](DailyMetrics& day) { day.ritualMinutes.reset(); });
}

void AppModel::setLanguagePreference(LanguagePreference value) {
    assignSetting(SettingsTable::languagePreference, value);
}

void AppModel::setAppearancePreference(AppearancePreference value) {
    assignSetting(SettingsTable::appearancePreference, std::move(value));
}

void AppModel::setNotchEnabled(bool value) {
    assignSetting(SettingsTable::notchEnabled, value);
}

void AppModel::setFloatingEnabled(bool value) {
    assignSetting(SettingsTable::floatingEnabled, value);
}

void AppModel::setFloatingStyle(FloatingStyle value) {
    assignSetting(SettingsTable::floatingStyle, value);
}

void AppModel::setFloatingScale(FloatingScale value) {
    assignSetting(SettingsTable::floatingScale, value);
}

void AppModel::setRoadStripPosition(RoadStripPosition value) {
    assignSetting(SettingsTable::roadStripPosition, value);
}

void AppModel::setRoadStripWidth(RoadStripWidth value) {
    assignSetting(SettingsTable::roadStripWidth, value);
}

void AppModel::setRoadStripHeight(RoadStripHeight value) {
    assignSetting(SettingsTable::roadStripHeight, value);
}

void AppModel::setHasShownRoadStripHint(bool value) {
    assignSetting(SettingsTable::hasShownRoadStripHint, value);
}

void AppModel::setMorningNotificationsEnabled(bool value) {
    assignSetting(SettingsTable::morningNotificationsEnabled, value);
}

void AppModel::setDeliveryTime(DeliveryTime value) {
    assignSetting(SettingsTable::deliveryTime, value);
}

void AppModel::setCityContentEnabled(bool value) {
    assignSetting(SettingsTable::cityContentEnabled, value);
}

void AppModel::setSponsorContentEnabled(bool value) {
    assignSetting(SettingsTable::sponsorContentEnabled, value);
}

void AppModel::setWishResolveEnabled(bool value) {
    assignSetting(SettingsTable::wishResolveEnabled, value);
}

void AppModel::setEncountersEnabled(bool value) {
    assignSetting(SettingsTable::encountersEnabled, value);
}

void AppModel::setSameRideEnabled(bool value) {
    assignSetting(SettingsTable::sameRideEnabled, value);
}

void AppModel::setStrayLetterChoice(std::optional<StrayLetterChoice> value) {
    assignSetting(SettingsTable::strayLetterChoice, std::move(value));
}

void AppModel::setJourneyMapScope(JourneyMapScope value) {
    assignSetting(SettingsTable::journeyMapScope, value);
}

void AppModel::languagePreferenceAssigned(bool) {
    services_->setUpdaterLanguage(language());
    if (onLanguageChange)
        onLanguageChange();
    if (runtimeEnabled_)
        services_->refreshPostcardWidget();
}

void AppModel::appearancePreferenceAssigned(bool) {
    if (onAppearanceChange)
        onAppearanceChange();
    if (runtimeEnabled_)
        services_->writePostcardWidget();
}

void AppModel::displayAssigned(bool) {
    if (onDisplayChange)
        onDisplayChange();
}

void AppModel::floatingEnabledAssigned(bool changed) {
    if (changed) {
        recordMetricsRouteStrip();
        if (settings_.floatingEnabled && state()) {
            const std::optional<std::string> city = services_->petWeatherCityID(*state());
            if (!city || *city != state()->homeCityId)
                services_->schedulePetWeatherRefresh(std::max(clock_(), now_));
        }
    }
    displayAssigned(changed);
}

// With the saves in memory (snapshot runs) the display and the metrics stay as the fixture set them.
void AppModel::floatingStyleAssigned(bool changed) {
    if (savesInMemory_)
        return;
    recordMetricsRouteStrip();
    displayAssigned(changed);
}

void AppModel::encountersEnabledAssigned(bool) {
    if (!settings_.encountersEnabled)
        services_->stopFootprints();
}

void AppModel::sameRideEnabledAssigned(bool) {
    if (outsideServices_ && !settings_.sameRideEnabled) {
        services_->cancelTransitEncounter();
        services_->cancelPendingRideInvitation();
    }
}

}  // namespace roam::app
