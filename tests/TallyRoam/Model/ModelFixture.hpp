#pragma once

// What the model's tests share: the shipped content loaded once, real data folders with save files
// written by a save store of the model's own making, and services that record what the model asked of
// them.

#include <filesystem>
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

class RecordingServices final : public ModelServices {
  public:
    std::vector<std::string> calls;
    std::optional<std::string> weatherCity;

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
