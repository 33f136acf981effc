#pragma once

// What the settings page and the recovery screen reach beyond the model: the start-at-login switch, the
// file dialogs, the version-and-updates state, quitting and opening a folder or web page. The shell's
// model runtime owns the running application's and fills it as its services are made; the main window
// and the recovery screen are handed it, and a view given none makes its own, with the desktop's
// defaults. Views are its readers and the shell its writer, so it lives with the views.
//
//     SettingsRuntime settings;
//     settings.chooser = scriptedChooser;   // tests: files picked without a dialog
//     new MainWindowView(&model, {.settingsRuntime = &settings});

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "TallyRoam/Platform/LoginItem.hpp"
#include "TallyRoam/Views/Encounters/EncounterControls.hpp"
#include "TallyRoam/Views/Settings/SaveArchivePanels.hpp"

class QWidget;

namespace roam::app {

// What the about section shows of the software updates.
struct UpdatesState {
    struct Available {
        std::string version;
        bool critical = false;
    };
    std::optional<Available> availableUpdate;
    bool isAvailable = false;  // false: updates come with the system's packages
    bool snapshotPreviewEnabled = false;  // a snapshot shows a sample update and the update controls
    bool canCheckForUpdates = false;
    bool automaticallyChecksForUpdates = false;
    bool receivesBetaUpdates = false;
};

struct SettingsRuntime {
    // None: a switch that manages nothing (it says so under it).
    LoginItemSetting* loginItem = nullptr;
    // None: the desktop's dialogs over the window.
    std::optional<FileChooser> chooser;
    std::function<UpdatesState()> updates;
    std::function<void()> checkForUpdates;
    std::function<void(bool)> setAutomaticChecks;
    std::function<void(bool)> setBetaUpdates;
    EncounterControls encounters;
    // The desktop's notification service refused the letters' notifications (it said so when asked to
    // show one); the page then says where to allow them. Snapshot mode stands it in.
    bool notificationsRefused = false;
    // None: the floating controller asks the desktop.
    std::function<bool()> desktopSupportsFloating;
    // None: the application quits.
    std::function<void()> quit;
    // None: the desktop opens it. False when nothing could open it.
    std::function<bool(const std::string& address)> open;

    FileChooser chooserFor(QWidget* parent) const;
    bool openAddress(const std::string& address) const;
    void quitApplication() const;
};

}  // namespace roam::app
