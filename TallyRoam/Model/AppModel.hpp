#pragma once

// The application's one state container: the loaded journey and pet, the content, the settings, the
// save store with its recovery, and the main window's navigation. Views read it and call into it; it is
// the one writer of its state. It lives on the main thread.
//
// Each tracked property has a getter, a setter and a change signal; the signal fires only when the value
// changed. A setting's setter also writes the setting back and carries out its side effects, on every
// assignment (the floating style alone does nothing when given its current value). Plain fields and
// constants have no signal.
//
//     MemoryUserDefaults defaults;
//     AppModel model({.defaults = &defaults, .directory = folder, .applicationContent = content});
//     if (model.isLocked()) show(model.recoveryIssues());

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Model/AppError.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Model/EventResult.hpp"
#include "TallyRoam/Model/LocalMetricsRecorder.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Model/SaveRecovery.hpp"
#include "TallyRoam/Model/Settings.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QObject>

namespace roam::app {

enum class MainTab { home, journey, mail, collection, data };
enum class MailFilter { all, travel, postcards, weekly, serial, memory };

// The first-run flow while it waits for the user: its seed and the day it opened.
struct OnboardingStart {
    std::uint32_t seed = 0;
    Instant today;
    bool operator==(const OnboardingStart&) const = default;
};

class AppModel : public QObject {
    Q_OBJECT

  public:
    using Clock = std::function<Instant()>;

    struct Options {
        bool isSnapshot = false;
        std::optional<Language> languageOverride = {};
        std::optional<ThemeScheme> appearanceOverride = {};  // kept only in snapshot mode
        ThemeScheme systemScheme = ThemeScheme::light;
        UserDefaults* defaults = nullptr;  // required; outlives the model
        std::optional<std::filesystem::path> directory = {};  // none: defaultDataDirectory of the environment
        std::optional<CityCatalog> catalog = {};
        std::optional<std::filesystem::path> contentDirectory = {};  // used as given, with no fallback
        std::optional<ThemeCatalog> themes = {};
        Clock now = {};  // none: the system clock
        std::uint32_t onboardingSeed = 0;
        bool runtimeEnabled = true;
        // The application's own content; none: "Content" in the application's resources folder.
        std::optional<std::filesystem::path> applicationContent = {};
        std::function<std::vector<std::string>()> systemLanguages = {};  // none: none preferred (English)
        std::shared_ptr<ModelServices> services = {};  // none: services that do nothing
        // The application's own model keeps the on-device metrics (never in snapshot mode or without
        // the runtime); a model built by another host does not.
        bool keepsLocalMetrics = false;
        std::unique_ptr<DelayedWrite> metricsWrite = {};  // none: the 60-second timer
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
    bool isSnapshot() const { return isSnapshot_; }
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

    // ---- loaded state (tracked)
    const std::optional<JourneyState>& state() const { return state_; }
    void setState(std::optional<JourneyState> state);
    const std::optional<CityCatalog>& catalog() const { return catalog_; }
    const std::optional<CareState>& care() const { return care_; }
    void setCare(std::optional<CareState> care);
    const std::optional<OnboardingStart>& onboarding() const { return onboarding_; }
    bool isLocked() const { return isLocked_; }
    const std::vector<SaveRecoveryIssue>& recoveryIssues() const { return recoveryIssues_; }
    // The last failed save (an AppError of kind save); cleared by a recovery that resumes.
    const std::exception_ptr& lastError() const { return lastError_; }
    void setLastError(std::exception_ptr error);
    const std::optional<AppError>& recoveryError() const { return recoveryError_; }
    const std::exception_ptr& archiveError() const { return archiveError_; }
    std::int64_t backgroundGeneration() const { return backgroundGeneration_; }
    // Raised whenever the journey or the pet's record changes; an event's result carries the revision
    // its inputs were taken at, so that a result that arrives late is recognised. Untracked.
    std::uint64_t revision() const { return revision_; }

    // ---- events
    // The one way in for the core's work on an event: a result of the current revision replaces the
    // journey (and the pet's record when it carries one) and is saved when the saves changed; see
    // EventOutcome for what else can happen.
    EventOutcome applyEventResult(EventResult result);

    // ---- settings (tracked; each assignment writes the setting back)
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
    // The theme in force: the snapshot's forced scheme, else the preference over the themes; a theme id
    // the themes lack gives the standard theme of the system's scheme; no themes, no definition.
    AppTheme theme() const;
    // The platform's appearance changed; a report of the scheme already in force does nothing.
    void systemAppearanceChanged(ThemeScheme scheme);

    // The language in force: the override, else the preference resolved against the system's.
    Language language() const;

    // ---- navigation and time (tracked)
    MainTab tab() const { return tab_; }
    void setTab(MainTab tab);
    MailFilter mailFilter() const { return mailFilter_; }
    void setMailFilter(MailFilter filter);  // also forgets the route filter
    const std::optional<std::string>& mailRouteFilterID() const { return mailRouteFilterID_; }
    void setMailRouteFilterID(std::optional<std::string> id);
    const std::optional<std::int64_t>& selectedLetterID() const { return selectedLetterID_; }
    void setSelectedLetterID(std::optional<std::int64_t> id);
    Instant now() const { return now_; }
    void setNow(Instant now);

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
    // nothing, while locked, during the first run, in snapshot mode or without a journey; false with
    // `lastError` set when a write failed (the files on disk are what they were).
    bool persist();
    // Copies the store's lock, issues and pet record into the model.
    void refreshSaveStatus();
    void restoreSave(const SaveBackup& backup);
    void restartSave(SaveFile file);
    void retryRecovery();
    // Writes both saves into an archive at `to`; a failure lands in `archiveError`. The remote city
    // content joins the archive once its store exists.
    void exportSave(const std::filesystem::path& to);
    // Replaces both saves by a validated, confirmed archive and resumes over them. A failure lands in
    // `archiveError` and, as a failed restore, in `recoveryError`.
    bool importSave(const ValidatedSaveArchive& archive);
    // Creates the data folder privately; a failure lands in `archiveError`. True when it exists.
    bool prepareDataFolder();

    // ---- callbacks of the application shell (untracked)
    std::function<void()> onAppearanceChange;
    std::function<void()> onLockChange;
    std::function<void()> onLanguageChange;
    std::function<void()> onDisplayChange;

  signals:
    void stateChanged();
    void catalogChanged();
    void careChanged();
    void onboardingChanged();
    void isLockedChanged();
    void recoveryIssuesChanged();
    void lastErrorChanged();
    void recoveryErrorChanged();
    void archiveErrorChanged();
    void backgroundGenerationChanged();
    void languagePreferenceChanged();
    void appearancePreferenceChanged();
    void notchEnabledChanged();
    void floatingEnabledChanged();
    void floatingScaleChanged();
    void floatingStyleChanged();
    void roadStripPositionChanged();
    void roadStripWidthChanged();
    void roadStripHeightChanged();
    void hasShownRoadStripHintChanged();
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
    void mailRouteFilterIDChanged();
    void selectedLetterIDChanged();
    void nowChanged();
    void systemSchemeChanged();

  private:
    void loadContent(const Options& options);
    void openSaves();
    void resumeAfterRecovery();
    void setOnboarding(std::optional<OnboardingStart> onboarding);
    void setLocked(bool locked);
    void setRecoveryIssues(std::vector<SaveRecoveryIssue> issues);
    void setRecoveryError(std::optional<AppError> error);
    void setArchiveError(std::exception_ptr error);
    void raiseBackgroundGeneration();
    void writeSetting(std::string_view key, Json value);
    void removeSetting(std::string_view key);
    bool roadStripInUse() const;
    void refreshWidget();
    template <class T>
    void assignSetting(T& field, T value, std::string_view key, Json stored, void (AppModel::*changed)());

    bool isSnapshot_ = false;
    bool runtimeEnabled_ = true;
    bool contentFailed_ = false;
    Clock clock_;
    std::uint32_t onboardingSeed_ = 0;
    std::optional<Language> languageOverride_;
    std::optional<ThemeScheme> appearanceOverride_;
    ThemeScheme systemScheme_ = ThemeScheme::light;
    std::function<std::vector<std::string>()> systemLanguages_;
    UserDefaults* defaults_ = nullptr;
    std::shared_ptr<ModelServices> services_;
    std::filesystem::path dataDirectory_;
    std::filesystem::path contentDirectory_;
    std::optional<CityCatalog> bundledCatalog_;
    std::optional<ThemeCatalog> themes_;
    std::unique_ptr<SaveStore> store_;
    std::unique_ptr<LocalMetricsRecorder> localMetrics_;

    std::optional<JourneyState> state_;
    std::optional<CityCatalog> catalog_;
    std::optional<CareState> care_;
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
    bool hasStarted_ = false;
};

}  // namespace roam::app
