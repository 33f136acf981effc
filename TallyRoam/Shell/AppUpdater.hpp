#pragma once

// The application's one word on software updates. Distributions update their packages, so there is no
// updater here: the wrapper stays inert, says so (`isAvailable` false), never checks and never sets
// `availableUpdate` outside a snapshot preview. The feed address and the beta choice are kept all the
// same, so the settings can show them and a packaged updater could be plugged in later.

#include <functional>
#include <optional>
#include <string>

#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

namespace roam::app {

class AppUpdater {
  public:
    struct AvailableUpdate {
        std::string version;
        bool critical = false;
        bool operator==(const AvailableUpdate&) const = default;
    };

    static constexpr const char* betaKey = "receivesBetaUpdates";

    AppUpdater(bool disabled, Language language, UserDefaults& defaults, std::optional<std::string> hubBaseURL);

    bool isAvailable() const { return false; }
    bool canCheckForUpdates() const { return false; }
    bool automaticallyChecksForUpdates() const { return false; }
    const std::optional<AvailableUpdate>& availableUpdate() const { return availableUpdate_; }
    // True only while a snapshot shows a sample update.
    bool snapshotPreviewEnabled() const { return snapshotPreview_; }
    // What the settings page and the main window's update badge show of it.
    UpdatesState state() const;

    Language language() const { return language_; }
    void setLanguage(Language language) { language_ = language; }
    bool receivesBetaUpdates() const { return receivesBetaUpdates_; }
    void setReceivesBetaUpdates(bool value);

    // The hub's base address with "v1/appcast.xml" after its own path and "lang" as the only query.
    std::optional<std::string> feedURL() const;

    // Snapshot mode only (a disabled wrapper): shows `update`, and the update controls, while `render`
    // runs, then puts back what it offered before.
    void withSnapshotUpdate(const AvailableUpdate& update, const std::function<void()>& render);

  private:
    bool disabled_;
    Language language_;
    UserDefaults& defaults_;
    std::optional<std::string> baseURL_;
    bool receivesBetaUpdates_ = false;
    std::optional<AvailableUpdate> availableUpdate_;
    bool snapshotPreview_ = false;
};

}  // namespace roam::app
