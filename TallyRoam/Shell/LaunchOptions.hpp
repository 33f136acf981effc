#pragma once

// What the process arguments ask for, checked before anything is built or written.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"

namespace roam::app {

enum class LaunchMode { measureDashboard, snapshot, normal };

// "--version" as the only argument: the program prints its name and version and does nothing else.
bool asksVersion(std::span<const std::string> arguments);

// "--measure-dashboard" anywhere wins over "--snapshot" (whose pairing its own parser then refuses).
LaunchMode launchModeOf(std::span<const std::string> arguments);

struct SnapshotRequest {
    std::optional<Language> language;
    std::optional<ThemeScheme> appearance;
    std::filesystem::path output;  // absolute
};

struct SnapshotRefusal {
    std::string key;         // the localisation key of the message
    Language language;       // the language it is written in
};

// The snapshot mode's checks in their order; the first that fails is the refusal. `storedLanguage` is the
// user's stored language setting, `systemLanguage` the system's.
struct SnapshotCheck {
    std::optional<SnapshotRequest> request;
    std::optional<SnapshotRefusal> refusal;
};
SnapshotCheck checkSnapshot(std::span<const std::string> arguments, const std::map<std::string, std::string>& environment,
                            const std::optional<std::string>& storedLanguage, Language systemLanguage,
                            const std::filesystem::path& currentDirectory);

// Why a data folder must not be used (a localisation key taking the folder's path), or none. A folder (or the folder a symbolic link points to) that
// belongs to another user is refused: its saves are not ours to write, and a lock taken there could be
// used to keep us out. A missing folder is fine (it is made ours); checked before anything is written.
std::optional<std::string> dataFolderRefusal(const std::filesystem::path& folder);

// Whether Qt would find no display to draw on and end the process before a word could be said: no
// platform was chosen (QT_QPA_PLATFORM, or a "-platform" argument) and neither DISPLAY nor
// WAYLAND_DISPLAY is set. The program then starts Qt offscreen: the command-line modes work as they
// would anywhere, and a normal start that cannot show anything says so through a notification.
bool lacksDisplay(std::span<const std::string> arguments,
                  const std::map<std::string, std::string>& environment);

// The Qt platform to ask for before the application object exists, or none to leave Qt its own choice.
// In a Wayland session with an X display beside it (XWayland) that is X11 ("xcb"): there the pet's
// panels can place themselves and stay on top. A platform the user chose (QT_QPA_PLATFORM, a "-platform"
// argument) is never overridden, and without an X display Qt keeps Wayland (the panels then stay off).
std::optional<std::string> platformChoice(std::span<const std::string> arguments,
                                          const std::map<std::string, std::string>& environment);

}  // namespace roam::app
