#pragma once

// The status item's menu as a list of entries, rebuilt from the model every time it opens. The tray
// icon and the main window's context menu both show this list, so a desktop without a tray loses none
// of its actions.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

class AppModel;

enum class StatusAction { none, checkForUpdates, openMain, refresh, toggleNotch, toggleFloating, openSettings, quit };

struct StatusMenuEntry {
    std::string title;  // empty for a separator
    StatusAction action = StatusAction::none;
    bool enabled = true;
    std::optional<bool> checked;  // a switch's state; none for a plain item
    bool operator==(const StatusMenuEntry&) const = default;
};

struct StatusMenuState {
    std::optional<std::string> availableUpdate = {};  // the found version
    bool updatesFromPackages = false;             // no updater here: updates come with the system's packages
    bool lockedOrOnboarding = false;
    std::optional<std::int64_t> todayTokens = {};
    std::int64_t unread = 0;
    std::exception_ptr usageError = {};
    bool notchEnabled = false;
    bool floatingEnabled = false;
    // The desktop cannot keep a panel of ours placed and on top (a Wayland session without an X display).
    bool surfacesUnavailable = false;
};

// What the menu shows of the model: whether it is locked or in its first run, the unread count (the
// model's digest's, the one every surface shows), the last usage failure and the surfaces' switches. The
// shell adds the updater's, the run loop's and the desktop's part.
StatusMenuState statusMenuState(const AppModel& model);

std::vector<StatusMenuEntry> statusMenu(const StatusMenuState& state, const L10n& l10n);

}  // namespace roam::app
