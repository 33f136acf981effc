#pragma once

// What the model asks of the services around it: the software-update wrapper, the plan-quota
// runtime, the notifications, the login item, the hub client and its caches, the dashboard store and
// its disk cache, the widget files, the weather reader, the encounter and shared-ride work, the
// snapshot fixtures and the run loop. Each service fills its part as it is built; until then the
// model calls these, which do nothing, and tests put a recording stand-in in their place to see what
// construction, a setting or a save set off.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::app {

// The hub client's configuration as construction finds it (from its cache file): whether the client
// has an address at all, and the feature flags of its last configuration; a missing flag is none.
struct HubStart {
    bool configured = false;
    bool encountersEnabled = false;
    std::optional<bool> strayLettersEnabled;
    std::optional<bool> penPalsEnabled;
    std::optional<bool> transitEncountersEnabled;
    std::optional<bool> routeCouriersEnabled;
    std::optional<bool> sameRideEnabled;
};

// The hub's vehicle roster as last fetched, and when it was checked.
struct CachedVehicles {
    VehicleRoster roster;
    Instant checkedAt;
};

// What the dashboard's disk cache held from the previous run.
struct DashboardCacheSnapshot {
    std::optional<Instant> updatedAt;
    std::optional<Instant> historyReadAt;
    std::optional<Instant> todayHoursReadAt;
    std::optional<Instant> monthHoursReadAt;
    std::optional<std::map<std::string, Instant>> monthDaysReadAt;
    std::vector<HourUsage> monthHours;
    std::vector<HourUsage> todayHours;
    std::vector<DayDetail> days;
};

// A journey with its pet's record: the snapshot mode's home fixtures, or what the first-run flow made.
struct JourneyAndPet {
    JourneyState journey;
    CareState care;
};

class ModelServices {
  public:
    virtual ~ModelServices() = default;

    // ---- made at construction, in this order
    // The dashboard's presentation store for today (a day key of the system date), and the wish
    // card's editor, empty.
    virtual void makeDashboardStore(const std::string& /*today*/) {}
    virtual void makeWishEditor() {}
    // The update wrapper, disabled without the runtime; `language` is resolved.
    virtual void makeUpdater(bool /*disabled*/, Language /*language*/) {}
    // The plan-quota runtime, disabled without the outside services.
    virtual void makeQuotaRuntime(bool /*disabled*/) {}
    // The weather at a place for the floating pet; none: the model has no weather.
    virtual std::function<std::optional<std::int64_t>(Coordinate)> defaultWeatherReader() { return {}; }
    // The morning-letter notifications; `deliver` false: nothing is posted (no runtime).
    virtual void makeNotifications(bool /*deliver*/) {}
    // The start-at-login switch; `systemManaged` false: a switch that manages nothing.
    virtual void makeLoginItem(bool /*systemManaged*/) {}
    // "dashboard-cache.json" in the data folder.
    virtual void makeDashboardDiskCache(const std::filesystem::path& /*dataDirectory*/) {}
    // The hub client: unconfigured when `absent` (no outside services), else configured from the
    // process and the cache file "hub-config.json" in the data folder.
    virtual HubStart makeHubClient(bool /*absent*/, const std::filesystem::path& /*configFile*/) {
        return {};
    }
    // The encounter scene cache in the folder "scenes" of the data folder (never with the saves in memory).
    virtual void makeSceneStore(const std::filesystem::path& /*folder*/, bool /*hubConfigured*/) {}
    // The content-pack updater over the pack store, with its state file "content-pack-check.json";
    // made only with a content-pack store and a configured hub.
    virtual void makeContentPackUpdater(const ContentPackStore& /*store*/,
                                        const std::filesystem::path& /*state*/,
                                        const std::string& /*appVersion*/) {}
    // The vehicle roster last cached by the hub client for this content, if any.
    virtual std::optional<CachedVehicles> cachedVehicles(const std::filesystem::path& /*dataDirectory*/,
                                                         const CityCatalog&) {
        return std::nullopt;
    }
    // The journey and pet a model with its saves in memory starts with: snapshot mode's home fixtures.
    virtual std::optional<JourneyAndPet> homeExamples(const CityCatalog&, Instant /*now*/,
                                                      const std::string& /*petName*/) {
        return std::nullopt;
    }
    // The previous run's dashboard as its disk cache holds it; the dashboard store then takes it up
    // (with as many chart series as the theme has colours) after the model has restored its inputs.
    virtual std::optional<DashboardCacheSnapshot> loadDashboardDiskCache() { return std::nullopt; }
    virtual void updateDashboardInput() {}
    virtual void restoreDashboard(std::size_t /*seriesLimit*/) {}
    // The notification service calls `open` with the letter of a clicked notification.
    virtual void setNotificationOpenHandler(std::function<void(std::optional<std::int64_t>)> /*open*/) {}

    // ---- while running
    // The first-run flow's journey and pet once it stands at its departure, made at `now` with the
    // pet's texts in `language`; none while it does not.
    virtual std::optional<JourneyAndPet> onboardingSaves(Instant /*now*/, Language /*language*/) {
        return std::nullopt;
    }
    // The first-run flow stands at its departure step.
    virtual bool onboardingAtDeparture() { return false; }
    // A dashboard refresh, once the run loop runs.
    virtual void scheduleDashboardRefresh() {}
    // The transit-encounter work with the hub, for the journey under way.
    virtual void beginTransitEncounterWork() {}
    // The usage dashboard is the page on screen.
    virtual bool isDashboardVisible() { return false; }
    // The update wrapper's language: a resolved language, never "system".
    virtual void setUpdaterLanguage(Language) {}
    // The journey's widget files, then the postcard widget.
    virtual void refreshWidget() {}
    virtual void refreshPostcardWidget() {}
    // The postcard widget's files after an appearance change; a failure is the service's to ignore.
    virtual void writePostcardWidget() {}
    // The city whose weather the floating pet shows for this journey; none when it has none.
    virtual std::optional<std::string> petWeatherCityID(const JourneyState&) { return std::nullopt; }
    virtual void schedulePetWeatherRefresh(std::optional<Instant> /*at*/) {}
    // Cancels the footprints fetch and its network watch, and forgets the trip's footprints.
    virtual void stopFootprints() {}
    // Cancels the transit encounter work and the ride invitation waiting for an answer.
    virtual void cancelTransitEncounter() {}
    virtual void cancelPendingRideInvitation() {}
    // The hub's stray letters can be used now, so a stray letter the pet finds opens a hub claim.
    virtual bool canUseHubStrayLetters() { return false; }
    // The dashboard store's today.
    virtual void updateDashboardToday(const std::string& /*dayKey*/) {}
    // The departure content work for the trip under way (it may change the model's journey).
    virtual void beginDepartureContent() {}
    // Stops the departure content work, so that an answer for a start the journey left drops its result.
    virtual void cancelDepartureContent() {}
    // The footprints of the trip's destination, fetched again when the trip changed.
    virtual void refreshTripFootprints() {}
    // The newest letter's weather, photo and place; it runs on the main thread.
    virtual void enrichLatest() {}
    // After a saved immediate departure, with the journey before it: the encounter work.
    virtual void beginEncounterWork(const JourneyState& /*previous*/) {}
    // Starts the run loop (its timers, watcher and first scan).
    virtual void startRunLoop() {}
    // Stops what writes on its own: the plan-quota reads, the run loop's timers, a scheduled scan.
    virtual void stopRunLoop() {}
    // Forgets the usage data and transient state of the previous run, before a resume; the
    // dashboard's disk cache is cleared (never with the saves in memory).
    virtual void forgetRun() {}
};

}  // namespace roam::app
