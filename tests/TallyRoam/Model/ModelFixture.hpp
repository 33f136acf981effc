#pragma once

// What the model's tests share: the shipped content loaded once, real data folders with save files
// written by a save store of the model's own making, and services that record what the model asked of
// them.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/LocalMetricsRecorder.hpp"
#include "TallyRoam/Model/ModelServices.hpp"

namespace roam::app::testsupport {

std::filesystem::path shippedContent();
const CityCatalog& shippedCatalog();
const ThemeCatalog& shippedThemes();

// A fixed moment: 2026-03-14 10:00 UTC.
Instant fixedNow();

// A journey from `city` on the shipped content, as a new journey starts.
JourneyState journeyFrom(const std::string& city);
CareState petRecord(const std::string& species);

// The options of the save store the model makes, over the shipped content.
SaveStore::Options saveStoreOptions();

// Writes the records with the save store the model uses, as an earlier run would have.
void writeSaves(const std::filesystem::path& folder, const std::optional<JourneyState>& journey,
                const std::optional<CareState>& care);
std::string fileBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
unsigned modeOf(const std::filesystem::path& path);

// Lets every save asked of the model reach the disk and its reply reach the main thread, including
// the saves those replies ask for in turn: what a flow's change came to is then in the model.
void settleSaves(AppModel& model);
// Only the replies of the saves asked for so far, and nothing else that waits on the main thread: for a
// test that catches work right after the step a save lets it take.
void deliverSaves(AppModel& model);

// The metrics' delayed write without the wait: a test flushes when it wants the write done.
class ManualWrite final : public DelayedWrite {
  public:
    explicit ManualWrite(int* starts = nullptr) : starts_(starts) {}
    void start(std::function<void()> fire) override {
        fire_ = std::move(fire);
        if (starts_ != nullptr)
            ++*starts_;
    }
    void cancel() override { fire_ = nullptr; }
    bool isPending() const override { return fire_ != nullptr; }

  private:
    int* starts_;
    std::function<void()> fire_;
};

// A folder the saves cannot be written into: a small file system that is full or read-only. As root a
// read-only mode bit stops nothing, so it mounts one where it may and otherwise makes do with the
// mode bit.
class HostileFolder {
  public:
    explicit HostileFolder(const std::filesystem::path& at);
    ~HostileFolder();
    bool canFail() const;
    void makeReadOnly();
    void makeWritable();
    // Fills the file system to its last byte (only a mounted one can fill).
    bool fill();
    // Whether it is a small file system of its own (512 KiB), which a few writes fill.
    bool canFill() const { return mounted_; }
    void empty();

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

class RecordingServices final : public ModelServices {
  public:
    std::vector<std::string> calls;
    std::optional<std::string> weatherCity;
    HubStart hub;
    std::optional<CachedVehicles> vehicles;
    std::optional<JourneyAndPet> examples;
    std::optional<JourneyAndPet> firstRunSaves;
    std::optional<DashboardCacheSnapshot> dashboardCache;
    std::string examplesPetName;
    std::optional<std::size_t> dashboardSeries;
    std::function<void(std::optional<std::int64_t>)> openNotification;

    void makeDashboardStore(const std::string&) override { calls.push_back("dashboard store"); }
    void makeWishEditor() override { calls.push_back("wish editor"); }
    void makeUpdater(bool disabled, Language language) override {
        calls.push_back(std::string(disabled ? "disabled " : "") + "updater " + std::string(rawValue(language)));
    }
    void makeQuotaRuntime(bool disabled) override { calls.push_back(disabled ? "disabled quota" : "quota"); }
    void makeNotifications(bool deliver) override { calls.push_back(deliver ? "notifications" : "silent notifications"); }
    void makeLoginItem(bool systemManaged) override { calls.push_back(systemManaged ? "login item" : "unmanaged login item"); }
    void makeDashboardDiskCache(const std::filesystem::path&) override { calls.push_back("dashboard cache"); }
    HubStart makeHubClient(bool snapshot, const std::filesystem::path& file) override {
        calls.push_back(snapshot ? "unconfigured hub" : "hub " + file.filename().string());
        return hub;
    }
    void makeSceneStore(const std::filesystem::path& folder, bool) override {
        calls.push_back("scenes " + folder.filename().string());
    }
    void makeContentPackUpdater(const ContentPackStore&, const std::filesystem::path& state,
                                const std::string&) override {
        calls.push_back("pack updater " + state.filename().string());
    }
    std::optional<CachedVehicles> cachedVehicles(const std::filesystem::path&, const CityCatalog&) override {
        calls.push_back("cached vehicles");
        return vehicles;
    }
    std::optional<JourneyAndPet> homeExamples(const CityCatalog&, Instant, const std::string& petName) override {
        calls.push_back("home examples");
        examplesPetName = petName;
        return examples;
    }
    std::optional<DashboardCacheSnapshot> loadDashboardDiskCache() override {
        calls.push_back("load dashboard cache");
        return dashboardCache;
    }
    void updateDashboardInput() override { calls.push_back("dashboard input"); }
    void restoreDashboard(std::size_t series) override {
        calls.push_back("restore dashboard");
        dashboardSeries = series;
    }
    void setNotificationOpenHandler(std::function<void(std::optional<std::int64_t>)> open) override {
        calls.push_back("notification handler");
        openNotification = std::move(open);
    }
    std::optional<JourneyAndPet> onboardingSaves(Instant, Language) override { return firstRunSaves; }
    void beginDepartureContent() override { calls.push_back("departure content"); }
    void cancelDepartureContent() override { calls.push_back("cancel departure content"); }
    void refreshTripFootprints() override { calls.push_back("trip footprints"); }
    void enrichLatest() override { calls.push_back("enrich latest"); }
    void beginEncounterWork(const JourneyState&) override { calls.push_back("encounter work"); }
    void beginTransitEncounterWork() override { calls.push_back("transit encounters"); }
    void scheduleDashboardRefresh() override { calls.push_back("dashboard refresh"); }
    bool dashboardVisible = false;
    bool isDashboardVisible() override { return dashboardVisible; }
    void startRunLoop() override { calls.push_back("start run loop"); }

    void setUpdaterLanguage(Language language) override {
        calls.push_back("updater " + std::string(rawValue(language)));
    }
    void refreshWidget() override { calls.push_back("widget"); }
    void refreshPostcardWidget() override { calls.push_back("postcard"); }
    void writePostcardWidget() override { calls.push_back("postcard files"); }
    std::optional<std::string> petWeatherCityID(const JourneyState&) override { return weatherCity; }
    void schedulePetWeatherRefresh(std::optional<Instant> at) override {
        calls.push_back(at ? "weather at" : "weather");
    }
    void stopFootprints() override { calls.push_back("stop footprints"); }
    void cancelTransitEncounter() override { calls.push_back("cancel transit"); }
    void cancelPendingRideInvitation() override { calls.push_back("cancel ride invitation"); }
    void stopRunLoop() override { calls.push_back("stop run loop"); }
    void forgetRun() override { calls.push_back("forget run"); }
};

}  // namespace roam::app::testsupport
