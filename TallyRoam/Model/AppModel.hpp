#pragma once

// The application's one state container: the loaded journey and pet, the content, the settings, the
// save store with its recovery, and the main window's navigation. Views read it and call into it; it is
// the one writer of its state. It lives on the main thread.
//
// A property that a view or flow follows has a getter, a setter and a change signal that fires only when
// it changed; the scans', the enrichment's and the hub's bookkeeping is one value per group, with one
// entry and one signal each. What its readers only ask for has no signal (one nobody connects would hide
// what is really watched). A setting's setter also writes the setting back and carries out its side
// effects, on every assignment (the floating style alone does nothing when given its current value).
//
//     MemoryUserDefaults defaults;
//     AppModel model({.defaults = &defaults, .directory = folder, .applicationContent = content});
//     if (model.isLocked()) show(model.recoveryIssues());

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Remote/RemoteContentStore.hpp"
#include "RoamCore/Engines/Save/JourneyReadAhead.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/Care/BoxResult.hpp"
#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Records/Usage/WorkBreakObserver.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Rules/Pets/PetMoment.hpp"
#include "RoamCore/Rules/Usage/NightWorkObserver.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Model/AppError.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Model/ContentReadAhead.hpp"
#include "TallyRoam/Model/EnrichmentBook.hpp"
#include "TallyRoam/Model/EventResult.hpp"
#include "TallyRoam/Model/HubBook.hpp"
#include "TallyRoam/Model/JourneyDigest.hpp"
#include "TallyRoam/Model/LocalMetricsRecorder.hpp"
#include "TallyRoam/Model/ModelChange.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Model/SaveRecovery.hpp"
#include "TallyRoam/Model/SaveWriter.hpp"
#include "TallyRoam/Model/ScanBook.hpp"
#include "TallyRoam/Model/Settings.hpp"
#include "TallyRoam/Model/ViewRoot.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QObject>
#include <QTimer>

namespace roam::app {

enum class MainTab { home, journey, mail, collection, data };
enum class MailFilter { all, travel, postcards, weekly, serial, memory };
enum class HomePage { room, profile, box, arrangement, stray };
enum class CollectionTab { passport, bag, souvenirs, menus, friends, couriers, rides, memories };
enum class DataTab { dashboard, quota };
// The pet's answer to the last wish.
enum class WishReply { matched, unmatched, directionChanged };

// The pet performances that happen at most once a day; the raw value is part of the ledger's key.
enum class DailyBondPerformance { gift, goodNight, goodMorning, hatchAnniversary };
std::string_view rawValue(DailyBondPerformance kind);

// The first-run flow while it waits for the user: its seed and the day it opened.
struct OnboardingStart {
    std::uint32_t seed = 0;
    Instant today;
    bool operator==(const OnboardingStart&) const = default;
};

template <class T>
struct SettingDescription;

class AppModel : public QObject {
    Q_OBJECT

  public:
    using Clock = std::function<Instant()>;

    // Readers of the usage tool and the outside world; each may be called from any thread and throws
    // when it cannot read.
    struct OnboardingUsage {
        std::vector<DayDetail> days;
        std::vector<HourUsage> hours;
    };
    using OnboardingReader =
        std::function<OnboardingUsage(const std::string& since, const std::string& until)>;
    using UsageReader = std::function<std::vector<DayDetail>(const std::optional<std::string>& since,
                                                             const std::string& until)>;
    using HoursReader =
        std::function<std::vector<HourUsage>(const std::string& since, const std::string& until)>;
    using WeatherReader = std::function<std::optional<std::int64_t>(Coordinate)>;  // a weather code
    using WatcherRoots = std::function<std::vector<std::filesystem::path>()>;

    struct Options {
        // What the model lives on. The application's model reads and writes its data folder, its time
        // runs and it reaches the outside services; a model of fixtures (snapshot mode's, made by
        // `snapshotModelOptions` in Snapshot/) is handed the other side of each, and no runtime.
        //
        // Nothing in the data folder is read or written (saves, settings, caches, remote content, content
        // packs): the journey and pet start as the home examples and change only when set, every change
        // stays in memory, and what would settle or move them (letters, gifts, the scan's own journey
        // work, the flows) leaves them as handed.
        bool savesInMemory = false;
        // The clock is fixed: nothing animates, and no timer waits for time to pass.
        bool clockStandsStill = false;
        // False: no hub, weather, plan quotas or encounter work; their services are absent.
        bool outsideServices = true;
        std::optional<Language> languageOverride = {};
        // Kept only with the saves in memory: a forced scheme is for pictures, the user's model follows
        // the setting.
        std::optional<ThemeScheme> appearanceOverride = {};
        ThemeScheme systemScheme = ThemeScheme::light;
        UserDefaults* defaults = nullptr;                     // required; outlives the model
        std::optional<std::filesystem::path> directory = {};  // none: defaultDataDirectory of the environment
        // The journey file's read and decode, started by the host before its own start-up work; none:
        // the model starts it itself, so the file decodes while the content loads.
        std::optional<JourneyReadAhead> journeyReadAhead = {};
        // The content's load, started by the host the same way; none: the model loads the content itself.
        std::optional<ContentReadAhead> contentReadAhead = {};
        std::optional<CityCatalog> catalog = {};
        std::optional<std::filesystem::path> contentDirectory = {};  // used as given, with no fallback
        std::optional<ThemeCatalog> themes = {};
        Clock now = {};  // none: the system clock
        std::uint32_t onboardingSeed = 0;
        bool runtimeEnabled = true;
        // The application's own content; none: "Content" in the application's resources folder.
        std::optional<std::filesystem::path> applicationContent = {};
        std::function<std::vector<std::string>()> systemLanguages = {};  // none: none preferred (English)
        std::shared_ptr<ModelServices> services = {};                    // none: services that do nothing
        // The application's own model keeps the on-device metrics (never without the runtime or
        // the runtime); a model built by another host does not.
        bool keepsLocalMetrics = false;
        // What the start settled of the loaded letters is written on the save worker, as the
        // application's start has it, so its first window does not wait for a long journey to be
        // written; else it is written before the model is built.
        bool writesStartInBackground = false;
        // The loaded letters are settled when the host asks (`settleLoadedLetters`), not while the model
        // is built: the application's start draws its first window from the journey and the pet as
        // loaded and settles them right after, before its run loop starts.
        bool settlesLoadedLettersWhenAsked = false;
        std::unique_ptr<DelayedWrite> metricsWrite = {};  // none: the 60-second timer
        // None: the application shell's usage tool readers, which it passes in.
        OnboardingReader onboardingReader = {};
        UsageReader usageReader = {};
        HoursReader hoursReader = {};
        WeatherReader weatherReader = {};  // none: the enricher's weather with the runtime, else none
        WatcherRoots watcherRoots = {};
        double wishTimeout = 10;              // seconds
        double lazyContentRetryDelay = 20;    // seconds
        double floatingReactionDuration = 3;  // seconds
    };

    // Cannot fail: unusable content or saves end in a locked model with its recovery issues.
    explicit AppModel(Options options);
    ~AppModel() override;

    // "TALLY_ROAM_DATA_DIR" when set and not empty, else "$XDG_DATA_HOME/TallyRoam" (an absolute
    // XDG_DATA_HOME only), else "~/.local/share/TallyRoam". Creates nothing.
    static std::filesystem::path defaultDataDirectory(const std::map<std::string, std::string>& environment);
    static std::map<std::string, std::string> processEnvironment();
    // A journey from "shanghai" with the stored pet's species, else the catalog's default pet.
    static JourneyState newJourney(const SaveStore& store, const CityCatalog& catalog, Instant now);
    static std::string appVersion();

    // ---- constants
    bool savesInMemory() const { return savesInMemory_; }
    bool clockStandsStill() const { return clockStandsStill_; }
    bool outsideServices() const { return outsideServices_; }
    bool runtimeEnabled() const { return runtimeEnabled_; }
    bool contentFailed() const { return contentFailed_; }
    const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
    const std::filesystem::path& contentDirectory() const { return contentDirectory_; }
    const std::optional<CityCatalog>& bundledCatalog() const { return bundledCatalog_; }
    const std::optional<ThemeCatalog>& themes() const { return themes_; }
    const std::optional<ThemeScheme>& appearanceOverride() const { return appearanceOverride_; }
    const std::optional<Language>& languageOverride() const { return languageOverride_; }
    const SaveStore& store() const { return *store_; }
    UserDefaults& defaults() const { return *defaults_; }
    LocalMetricsRecorder* localMetrics() const { return localMetrics_.get(); }
    const OnboardingReader& onboardingReader() const { return onboardingReader_; }
    const UsageReader& usageReader() const { return usageReader_; }
    const HoursReader& hoursReader() const { return hoursReader_; }
    const WeatherReader& weatherReader() const { return weatherReader_; }  // none: no weather
    const Clock& clock() const { return clock_; }  // the time the model's own steps take
    // The services it was built with, as the shell filled them; flows made on the spot reach them here.
    ModelServices& services() const { return *services_; }
    const WatcherRoots& watcherRoots() const { return watcherRoots_; }
    double wishTimeout() const { return wishTimeout_; }
    double lazyContentRetryDelay() const { return lazyContentRetryDelay_; }
    double floatingReactionDuration() const { return floatingReactionDuration_; }
    // The hub client has an address (an unconfigured client never calls out).
    bool hubConfigured() const { return hubConfigured_; }
    // The store of hub-delivered city content; none with the saves in memory, without a catalog, or when the
    // content directory could not vouch for it. Waits for the start's read of it while that runs.
    RemoteContentStore* remoteContentStore();
    // The city content kept from earlier deliveries is read off the main thread at start and merged
    // into the catalog when it arrives; this takes it in now, waiting for the read if need be. For
    // whatever needs it before it arrives (an export, an import, a test).
    void waitForRemoteContent();
    // The start's read of the remote content has not been taken in yet.
    bool remoteContentPending() const { return remoteStart_.valid(); }
    // When the hub's vehicle roster was last checked. Untracked.
    const std::optional<Instant>& lastVehicleCheck() const { return lastVehicleCheck_; }
    void setLastVehicleCheck(std::optional<Instant> at) { lastVehicleCheck_ = at; }

    // ---- loaded state
    // The journey is held as a value that never changes in place: each change puts a new one in. A
    // reference to it stays good until the event being handled returns (the one it replaced is let go
    // on a worker after that), and `sharedState` hands the same value to a worker without a copy.
    const std::optional<JourneyState>& state() const { return *state_; }
    std::shared_ptr<const JourneyState> sharedState() const;
    // A change that moves the pet's weather city asks for a weather refresh.
    void setState(std::optional<JourneyState> state);
    // The same, for a caller that already knows the new journey differs from the one held (a worker
    // compared them), which spares the main thread the comparison.
    void replaceState(JourneyState state);
    const std::optional<CityCatalog>& catalog() const { return catalog_; }
    // The pet's record is held as the journey is: a new value for each change, `sharedCare` handing it
    // to a worker without a copy.
    const std::optional<CareState>& care() const { return *care_; }
    std::shared_ptr<const CareState> sharedCare() const;
    void setCare(std::optional<CareState> care);
    const std::optional<OnboardingStart>& onboarding() const { return onboarding_; }
    bool isLocked() const { return isLocked_; }
    const std::vector<SaveRecoveryIssue>& recoveryIssues() const { return recoveryIssues_; }
    // The last failed save (an AppError of kind save); cleared by a recovery that resumes.
    const std::exception_ptr& lastError() const { return lastError_; }
    void setLastError(std::exception_ptr error);
    const std::optional<AppError>& recoveryError() const { return recoveryError_; }
    const std::exception_ptr& archiveError() const { return archiveError_; }
    void setArchiveError(std::exception_ptr error);
    std::int64_t backgroundGeneration() const { return backgroundGeneration_; }
    // Background work started before this call drops its result when it finishes.
    void raiseBackgroundGeneration();
    // Raised whenever the journey or the pet's record changes; an event's result carries the revision
    // its inputs were taken at, so that a result that arrives late is recognised. Untracked.
    std::uint64_t revision() const { return revision_; }
    // The journey's mail as the pet's surfaces show it, counted again only when the journey changes or
    // a delivery comes; `digestChanged` after every change it records.
    const JourneyDigest& digest() const { return digest_; }

    // ---- derived
    // The pet's name: the pet record's; else the Simplified Chinese name of the journey's species (its
    // id when the catalog has no such name); else empty.
    std::string petName() const;
    // Shared rides may be matched: encounters, shared rides and the hub's shared rides all on.
    bool canMatchSameRide() const;
    // True the first time on `day` for this kind, journey and pet; false with the saves in memory, while
    // locked and without a journey or a pet record (then nothing is written).
    bool takeDailyBondPerformance(DailyBondPerformance kind, const std::string& day);

    // The usage observers the scan drives; fresh ones after a recovery. Untracked.
    NightWorkObserver& nightWorkObserver() { return nightWorkObserver_; }
    WorkBreakObserver& workBreak() { return workBreak_; }

    // ---- letters, the first run and navigation
    // Sponsor content may be shown: the user's setting and the hub's flag both on.
    bool sponsorContentAllowed() const;
    // Runs the mail pipeline once over copies of the journey and the pet's record and settles the
    // wardrobe; takes them, and saves with `persistChanges`, only when something changed. Nothing
    // while locked, during the first run or without a journey, a pet record or a catalog.
    void processLetters(bool persistChanges, bool weeklyMail);
    // After a load or a recovery: brings an old wish up to date, processes the letters, and settles
    // the bond and the wardrobe against the loaded letters, saving what changed.
    void processLoadedLetters();
    // What a model built to settle its loaded letters when asked left for later: settles them now, once;
    // afterwards, and for any other model, nothing.
    void settleLoadedLetters();
    // The loaded letters wait for `settleLoadedLetters`.
    bool loadedLettersPending() const { return loadedLettersPending_; }
    // The start has not yet settled: its loaded letters wait, or what settling them changed is still
    // being written. Work done ahead of the user that copies the journey waits for it: a copy now would
    // stand beside the loaded journey, the settled one and the write's.
    bool startSettling() const;
    // The first-run flow departed: writes its journey and pet on the save worker and shows them once
    // written; a failed write is reported in `lastError` and keeps the flow open.
    void completeOnboarding();
    // Every tab switch: closes every open page, sheet, box, stray letter, moment card and ritual
    // letter first.
    void navigate(MainTab tab);
    // A clicked morning-letter notification: the mail tab with that letter, when the journey has it.
    void openNotificationLetter(std::optional<std::int64_t> letterID);

    // ---- events
    // The one way in for the core's work on an event: a result of the current revision replaces the
    // journey (and the pet's record when it carries one) and is saved when the saves changed; see
    // EventOutcome for what else can happen.
    EventOutcome applyEventResult(EventResult result);
    // The same, with the saves written off the main thread (`persistInBackground`): `saved` gets
    // `applied` or `saveFailed` once they are on disk, or the outcome at once when nothing is written.
    void applyEventResult(EventResult result, std::function<void(EventOutcome)> saved);
    // The one way in for a flow's change (a tap, a hub answer, an enrichment): takes the journey and
    // the pet's record it carries at once and writes them on the save worker, after the writes asked
    // for before. `saved` (none: nobody waits) hears true once they are on disk, or false once the
    // write failed: `lastError` says why and the model holds what the files hold (the journey the
    // store has, else the one before this change; likewise the pet's record). With the saves in memory it
    // writes nothing and hears true at once; a model that takes no saves (locked, first run) is put back at
    // once and hears false.
    void change(ModelChange change, std::function<void(bool)> saved = {});
    // For a flow whose answer tells the user the change was kept: writes the journey and the pet's
    // record it carries first, after the writes asked for before, and only then takes them. False when
    // the model takes no saves (locked, first run) or the write failed; then `lastError` says why and
    // the model holds what the files hold (a journey written for a pet record whose write failed is put
    // back first, so they hold nothing of this change unless that too failed).
    // With the saves in memory it writes nothing and takes the change.
    bool changeOnceSaved(ModelChange change);

    // ---- settings (each assignment writes the setting back)
    LanguagePreference languagePreference() const { return settings_.languagePreference; }
    void setLanguagePreference(LanguagePreference value);
    const AppearancePreference& appearancePreference() const { return settings_.appearancePreference; }
    void setAppearancePreference(AppearancePreference value);
    bool notchEnabled() const { return settings_.notchEnabled; }
    void setNotchEnabled(bool value);
    bool floatingEnabled() const { return settings_.floatingEnabled; }
    void setFloatingEnabled(bool value);
    FloatingScale floatingScale() const { return settings_.floatingScale; }
    void setFloatingScale(FloatingScale value);
    FloatingStyle floatingStyle() const { return settings_.floatingStyle; }
    void setFloatingStyle(FloatingStyle value);
    RoadStripPosition roadStripPosition() const { return settings_.roadStripPosition; }
    void setRoadStripPosition(RoadStripPosition value);
    RoadStripWidth roadStripWidth() const { return settings_.roadStripWidth; }
    void setRoadStripWidth(RoadStripWidth value);
    RoadStripHeight roadStripHeight() const { return settings_.roadStripHeight; }
    void setRoadStripHeight(RoadStripHeight value);
    bool hasShownRoadStripHint() const { return settings_.hasShownRoadStripHint; }
    void setHasShownRoadStripHint(bool value);
    bool morningNotificationsEnabled() const { return settings_.morningNotificationsEnabled; }
    void setMorningNotificationsEnabled(bool value);
    DeliveryTime deliveryTime() const { return settings_.deliveryTime; }
    void setDeliveryTime(DeliveryTime value);
    bool cityContentEnabled() const { return settings_.cityContentEnabled; }
    void setCityContentEnabled(bool value);
    bool sponsorContentEnabled() const { return settings_.sponsorContentEnabled; }
    void setSponsorContentEnabled(bool value);
    bool wishResolveEnabled() const { return settings_.wishResolveEnabled; }
    void setWishResolveEnabled(bool value);
    bool encountersEnabled() const { return settings_.encountersEnabled; }
    void setEncountersEnabled(bool value);
    bool sameRideEnabled() const { return settings_.sameRideEnabled; }
    void setSameRideEnabled(bool value);
    const std::optional<StrayLetterChoice>& strayLetterChoice() const { return settings_.strayLetterChoice; }
    void setStrayLetterChoice(std::optional<StrayLetterChoice> value);
    JourneyMapScope journeyMapScope() const { return settings_.journeyMapScope; }
    void setJourneyMapScope(JourneyMapScope value);
    const Settings& settings() const { return settings_; }

    // ---- appearance
    ThemeScheme systemScheme() const { return systemScheme_; }
    // The theme in force: the forced scheme (saves in memory only), else the preference over the themes; a
    // theme id the themes lack gives the standard theme of the system's scheme; no themes, no definition.
    AppTheme theme() const;
    // The preference's theme over `themes` when the desktop is in `system`'s scheme, as `theme` takes it.
    static AppTheme preferredTheme(const AppearancePreference& preference,
                                   const std::optional<ThemeCatalog>& themes, ThemeScheme system);
    // The platform's appearance changed; a report of the scheme already in force does nothing.
    void systemAppearanceChanged(ThemeScheme scheme);

    // The language in force: the override, else the preference resolved against the system's.
    Language language() const;

    // ---- the view root
    // Which screen the main window shows; `rootScreenChanged` when that changes.
    RootScreen rootScreen() const;
    // The words, locale, theme, pets and scheme every view tree is drawn with; `viewEnvironmentChanged`
    // when the language preference, the appearance or the catalog changed what it holds.
    ViewEnvironment viewEnvironment() const;

    // ---- navigation and time
    MainTab tab() const { return tab_; }
    void setTab(MainTab tab);
    MailFilter mailFilter() const { return mailFilter_; }
    void setMailFilter(MailFilter filter);  // also forgets the route filter
    // Untracked: it is set along with the filter and the selection, which are tracked.
    const std::optional<std::string>& mailRouteFilterID() const { return mailRouteFilterID_; }
    void setMailRouteFilterID(std::optional<std::string> id);
    const std::optional<std::int64_t>& selectedLetterID() const { return selectedLetterID_; }
    void setSelectedLetterID(std::optional<std::int64_t> id);
    Instant now() const { return now_; }
    void setNow(Instant now);

    // ---- main window: pages, sheets and what is on screen
    bool showingStrayLetterConsent() const { return showingStrayLetterConsent_; }
    void setShowingStrayLetterConsent(bool value);
    bool showingEncounterConsent() const { return showingEncounterConsent_; }
    void setShowingEncounterConsent(bool value);
    bool showingEncounterOptOut() const { return showingEncounterOptOut_; }
    void setShowingEncounterOptOut(bool value);
    bool isSavingWish() const { return isSavingWish_; }
    void setIsSavingWish(bool value);
    const std::optional<WishReply>& wishReply() const { return wishReply_; }
    void setWishReply(std::optional<WishReply> value);
    std::int64_t wishSaveGeneration() const { return wishSaveGeneration_; }
    void setWishSaveGeneration(std::int64_t value);
    HomePage homePage() const { return homePage_; }
    void setHomePage(HomePage value);
    const std::optional<PetMoment>& displayedPetMoment() const { return displayedPetMoment_; }
    void setDisplayedPetMoment(std::optional<PetMoment> value);
    const std::optional<std::string>& presentedBoxID() const { return presentedBoxID_; }
    void setPresentedBoxID(std::optional<std::string> value);
    const std::optional<BoxResult>& boxResult() const { return boxResult_; }
    void setBoxResult(std::optional<BoxResult> value);
    const std::optional<StrayLetter>& presentedStrayLetter() const { return presentedStrayLetter_; }
    void setPresentedStrayLetter(std::optional<StrayLetter> value);
    bool mainWindowPresented() const { return mainWindowPresented_; }
    void setMainWindowPresented(bool value);
    bool floatingReaction() const { return floatingReaction_; }
    void setFloatingReaction(bool value);
    bool floatingJump() const { return floatingJump_; }
    void setFloatingJump(bool value);
    std::int64_t reactionIndex() const { return reactionIndex_; }
    void setReactionIndex(std::int64_t value);
    CollectionTab collectionTab() const { return collectionTab_; }
    void setCollectionTab(CollectionTab value);
    DataTab dataTab() const { return dataTab_; }
    void setDataTab(DataTab value);
    const std::optional<std::int64_t>& ritualLetterID() const { return ritualLetterID_; }
    void setRitualLetterID(std::optional<std::int64_t> value);
    const std::optional<std::int64_t>& deferredReplyLetterID() const { return deferredReplyLetterID_; }
    void setDeferredReplyLetterID(std::optional<std::int64_t> value);
    bool showingSettings() const { return showingSettings_; }
    void setShowingSettings(bool value);
    bool showingAccounts() const { return showingAccounts_; }
    void setShowingAccounts(bool value);

    // ---- bookkeeping of the scans, the enrichment and the hub
    // Each is one value changed through its `update…` entry, which hands the change the value in place
    // and then emits the group's signal when a part that views follow changed (see each value's header).
    const ScanBook& scanBook() const { return scanBook_; }
    void updateScanBook(const std::function<void(ScanBook&)>& change);
    const EnrichmentBook& enrichmentBook() const { return enrichmentBook_; }  // untracked
    void updateEnrichmentBook(const std::function<void(EnrichmentBook&)>& change);
    const HubBook& hubBook() const { return hubBook_; }
    void updateHubBook(const std::function<void(HubBook&)>& change);

    // ---- saves and recovery
    // Today's metrics: whether the road strip is in use (the floating pet on, drawn as the strip).
    void recordMetricsRouteStrip(std::optional<Instant> at = std::nullopt);
    // Today's metrics: the user interacted with the pet (petted it, greeted it, clicked the floating pet).
    void recordMetricsInteraction(std::optional<Instant> at = std::nullopt);
    // Today's metrics: the user opened the main window; only the first opening of a day is kept.
    void recordMetricsMainWindowOpen();
    // On every tick: today's record exists, and a ritual already timed is reopened by letters that
    // arrived later and are still unopened.
    void refreshMetricsDay(Instant at);

    // Writes the journey and, when it differs from the stored one, the pet's record. False, writing
    // nothing, while locked, during the first run, with the saves in memory or without a journey; false with
    // `lastError` set when a write failed (the files on disk are what they were).
    bool persist();
    // As `persist`, but the encoding and writing run on the save worker, after the writes asked for
    // before; `done` (none: nothing) gets whether they went through, on the main thread. A failure is
    // reported as `persist` reports it. False at once, writing nothing, where `persist` would be.
    bool persistInBackground(std::function<void(bool)> done = {});
    // Reads the usage dashboard again when it is on screen and the run loop has started; the refresh
    // itself skips what is still fresh.
    void refreshDashboardIfShown();
    // No write is queued or running.
    bool savesIdle() const { return store_.isIdle(); }
    // The journey's file is missing and no write is under way that would make it (a journey made new at
    // launch): asked without waiting for the writes in flight.
    bool journeyFileMissing() const;
    // Blocks until the writes asked for are done (the last moments of a session).
    void finishSaves() const { store_.waitIdle(); }
    // Copies the store's lock, issues and pet record into the model.
    void refreshSaveStatus();
    void restoreSave(const SaveBackup& backup);
    void restartSave(SaveFile file);
    void retryRecovery();
    // The catalog in use becomes `base` with hub-delivered city content added, and the saves take its
    // item library.
    void applyRemoteContent(const RemoteCityContent& content, const CityCatalog& base);
    // The catalog in use with the hub's vehicle roster in place of the one it has; nothing without one.
    void applyVehicleRoster(VehicleRoster roster);
    // Writes both saves, with the remote city content, into an archive at `to`; a failure lands in
    // `archiveError`.
    void exportSave(const std::filesystem::path& to);
    // Replaces both saves by a validated, confirmed archive and resumes over them. A failure lands in
    // `archiveError` and, as a failed restore, in `recoveryError`.
    bool importSave(const ValidatedSaveArchive& archive);
    // An archive the user picked was refused before anything was replaced: `archiveError` holds the
    // failure and `recoveryError` a failed restore carrying it.
    void reportRefusedArchive(std::exception_ptr error);
    // Creates the data folder privately; a failure lands in `archiveError`. True when it exists.
    bool prepareDataFolder();

    // ---- callbacks of the application shell (untracked)
    std::function<void()> onAppearanceChange;
    std::function<void()> onLockChange;
    std::function<void()> onLanguageChange;
    std::function<void()> onDisplayChange;
    std::function<void()> onNotificationOpen;

  signals:
    void stateChanged();
    // After the change that moved it (the journey's, the pet's, the content's or the clock's own signal).
    void digestChanged();
    void catalogChanged();
    void careChanged();
    void onboardingChanged();
    void isLockedChanged();
    void recoveryIssuesChanged();
    void lastErrorChanged();
    void recoveryErrorChanged();
    void archiveErrorChanged();
    void languagePreferenceChanged();
    void appearancePreferenceChanged();
    void notchEnabledChanged();
    void floatingEnabledChanged();
    void floatingScaleChanged();
    void floatingStyleChanged();
    void roadStripPositionChanged();
    void roadStripWidthChanged();
    void roadStripHeightChanged();
    void morningNotificationsEnabledChanged();
    void deliveryTimeChanged();
    void cityContentEnabledChanged();
    void sponsorContentEnabledChanged();
    void wishResolveEnabledChanged();
    void encountersEnabledChanged();
    void sameRideEnabledChanged();
    void strayLetterChoiceChanged();
    void journeyMapScopeChanged();
    void tabChanged();
    void mailFilterChanged();
    void selectedLetterIDChanged();
    void nowChanged();
    void systemSchemeChanged();
    void rootScreenChanged();
    void viewEnvironmentChanged();
    void showingStrayLetterConsentChanged();
    void showingEncounterConsentChanged();
    void showingEncounterOptOutChanged();
    void isSavingWishChanged();
    void wishReplyChanged();
    void homePageChanged();
    void displayedPetMomentChanged();
    void presentedBoxIDChanged();
    void boxResultChanged();
    void presentedStrayLetterChanged();
    void mainWindowPresentedChanged();
    void floatingReactionChanged();
    void floatingJumpChanged();
    void reactionIndexChanged();
    void collectionTabChanged();
    void dataTabChanged();
    void ritualLetterIDChanged();
    void deferredReplyLetterIDChanged();
    void showingSettingsChanged();
    void showingAccountsChanged();
    void scanBookChanged();
    void hubBookChanged();

  private:
    void loadContent(const Options& options, bool hubConfigured);
    // What the start's read of the remote content hands the main thread.
    struct RemoteStart {
        std::unique_ptr<RemoteContentStore> store;  // none when the content cannot vouch for remote entries
        std::optional<SouvenirPictures> pictures;
        std::optional<CityCatalog> merged;  // the catalog with the remote content; none when there is none
    };
    void loadRemoteContent();
    static RemoteStart readRemoteContent(const std::filesystem::path& contentDirectory,
                                         const CityCatalog& catalog, const std::filesystem::path& file);
    void takeRemoteStart(std::uint64_t generation);
    // The start's reads, a scan's steps and a journey's write free far more than stays in use, and
    // glibc keeps what a thread freed in that thread's arena for reuse: once the heap has been quiet
    // for a moment, that goes back to the system, on a worker, so no window waits for it.
    void returnFreedMemorySoon();
    void restoreDashboardCache();
    void giveJourneyRemoteContentMap();
    void refreshViewEnvironment();
    void reconcileWardrobe(CareState& care, const std::vector<Letter>& letters, Instant at) const;
    void installNotificationOpenHandler();
    void openSaves();
    void resumeAfterRecovery();
    // Inside a handler of a failed save: `lastError` wraps it, and the model shows what is on disk.
    void reportSaveFailure();
    void reportSaveFailure(std::exception_ptr failure);
    // After a flow's change failed to save: the journey and pet's record the store holds, else `before`.
    struct SavedBefore {
        std::shared_ptr<const std::optional<JourneyState>> state;
        std::shared_ptr<const std::optional<CareState>> care;
    };
    void putBackSaved(const SavedBefore& before);
    // The usage data and dashboard reads of the previous run, before a resume.
    void forgetUsage();
    void setOnboarding(std::optional<OnboardingStart> onboarding);
    void setCatalog(std::optional<CityCatalog> catalog);
    void setLocked(bool locked);
    void setRecoveryIssues(std::vector<SaveRecoveryIssue> issues);
    void setRecoveryError(std::optional<AppError> error);
    // Writes the stored form, or removes the key when there is none; nothing with the saves in memory.
    void storeSetting(std::string_view key, std::optional<Json> stored);
    bool roadStripInUse() const;
    void refreshWidget();
    template <class T>
    void assignTracked(T& field, T value, void (AppModel::*changed)());
    template <class Watched, class Book>
    void updateBook(Book& book, const std::function<void(Book&)>& change, void (AppModel::*changed)());
    // The one assignment every setting's setter goes through; see `SettingsTable`.
    template <class T>
    void assignSetting(const SettingDescription<T>& setting, T value);
    // What an assignment does besides storing and signalling, each told whether the value changed.
    void languagePreferenceAssigned(bool changed);
    void appearancePreferenceAssigned(bool changed);
    void displayAssigned(bool changed);
    void floatingEnabledAssigned(bool changed);
    void floatingStyleAssigned(bool changed);
    void encountersEnabledAssigned(bool changed);
    void sameRideEnabledAssigned(bool changed);
    friend struct SettingsTable;

    bool savesInMemory_ = false;
    bool clockStandsStill_ = false;
    bool outsideServices_ = true;
    bool runtimeEnabled_ = true;
    bool contentFailed_ = false;
    Clock clock_;
    std::uint32_t onboardingSeed_ = 0;
    std::optional<Language> languageOverride_;
    std::optional<ThemeScheme> appearanceOverride_;
    ThemeScheme systemScheme_ = ThemeScheme::light;
    std::function<std::vector<std::string>()> systemLanguages_;
    UserDefaults* defaults_ = nullptr;
    bool writesStartInBackground_ = false;
    bool loadedLettersPending_ = false;
    mutable bool settledLettersWriting_ = false;  // until the saves are idle after the settling
    std::shared_ptr<ModelServices> services_;
    std::filesystem::path dataDirectory_;
    std::filesystem::path contentDirectory_;
    std::optional<CityCatalog> bundledCatalog_;
    std::optional<ThemeCatalog> themes_;
    // Every use waits for the saves being written on its worker.
    SaveWriter store_;
    std::unique_ptr<LocalMetricsRecorder> localMetrics_;
    OnboardingReader onboardingReader_;
    UsageReader usageReader_;
    HoursReader hoursReader_;
    WeatherReader weatherReader_;
    WatcherRoots watcherRoots_;
    double wishTimeout_ = 10;
    double lazyContentRetryDelay_ = 20;
    double floatingReactionDuration_ = 3;
    bool hubConfigured_ = false;
    // What the view environment was last announced as: language, theme and catalog generation.
    std::optional<std::tuple<Language, AppTheme, std::uint64_t>> announcedEnvironment_;
    std::unique_ptr<RemoteContentStore> remoteContentStore_;
    // The read running on a worker; the worker keeps its own copy of everything it reads and writes
    // only into this shared state, so a model gone before it ends leaves it nothing to touch.
    std::future<RemoteStart> remoteStart_;
    std::uint64_t remoteStartGeneration_ = 0;           // a result of an earlier read is dropped
    std::optional<SouvenirPictures> souvenirPictures_;  // of the content directory, for remote souvenirs
    std::optional<Instant> lastVehicleCheck_;
    QTimer freedMemory_;

    // Puts a new journey in without comparing; see `state`.
    void putState(std::shared_ptr<const std::optional<JourneyState>> state);
    // Takes a journey the save store holds, equal to the held one, quietly in place of the old, so the
    // store and the model keep one journey, not two. A different one goes through `putState`.
    void shareState(std::shared_ptr<const std::optional<JourneyState>> state);
    // The save store's journey as the state, shared when the model holds it already or the store's last
    // load made it, copied only otherwise.
    void takeStoredState(const JourneyState& stored);
    // Takes an event's journey and pet record where they differ from the held ones; true when the
    // saves have something to write.
    bool takeResult(EventResult result);

    static std::shared_ptr<const std::optional<JourneyState>> held(std::optional<JourneyState> journey);

    std::shared_ptr<const std::optional<JourneyState>> state_ = held(std::nullopt);
    // The journey the save store's last load made (the store holds it), until the model takes it.
    std::weak_ptr<const std::optional<JourneyState>> loadedState_;
    NightWorkObserver nightWorkObserver_;
    WorkBreakObserver workBreak_;
    std::optional<CityCatalog> catalog_;
    std::shared_ptr<const std::optional<CareState>> care_ =
        std::make_shared<const std::optional<CareState>>();
    std::optional<OnboardingStart> onboarding_;
    bool isLocked_ = true;
    std::vector<SaveRecoveryIssue> recoveryIssues_;
    std::exception_ptr lastError_;
    std::optional<AppError> recoveryError_;
    std::exception_ptr archiveError_;
    std::int64_t backgroundGeneration_ = 0;
    std::uint64_t revision_ = 0;
    Settings settings_;
    MainTab tab_ = MainTab::home;
    MailFilter mailFilter_ = MailFilter::all;
    std::optional<std::string> mailRouteFilterID_;
    std::optional<std::int64_t> selectedLetterID_;
    Instant now_;
    JourneyDigest digest_;
    bool showingStrayLetterConsent_ = false;
    bool showingEncounterConsent_ = false;
    bool showingEncounterOptOut_ = false;
    bool isSavingWish_ = false;
    std::optional<WishReply> wishReply_;
    std::int64_t wishSaveGeneration_ = 0;
    HomePage homePage_ = HomePage::room;
    std::optional<PetMoment> displayedPetMoment_;
    std::optional<std::string> presentedBoxID_;
    std::optional<BoxResult> boxResult_;
    std::optional<StrayLetter> presentedStrayLetter_;
    bool mainWindowPresented_ = false;
    bool floatingReaction_ = false;
    bool floatingJump_ = false;
    std::int64_t reactionIndex_ = -1;
    CollectionTab collectionTab_ = CollectionTab::passport;
    DataTab dataTab_ = DataTab::dashboard;
    std::optional<std::int64_t> ritualLetterID_;
    std::optional<std::int64_t> deferredReplyLetterID_;
    bool showingSettings_ = false;
    bool showingAccounts_ = false;
    ScanBook scanBook_;
    EnrichmentBook enrichmentBook_;
    HubBook hubBook_;
};

}  // namespace roam::app
