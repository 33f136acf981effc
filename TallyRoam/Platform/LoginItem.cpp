/*
 * Writes, reads and removes a desktop autostart entry and keeps the outcome for a settings switch.
 * XdgAutostart remembers nothing about the switch: status looks at the file anew, and setEnabled
 * writes or deletes it and throws on failure. LoginItemSetting sits on top, turns those exceptions
 * into a flag, reads the status again after a change and then calls onChange. It does not own its
 * manager, which must outlive it.
 */
#include "TallyRoam/Platform/LoginItem.hpp"

#include <cstdlib>
#include <sstream>
#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/FileRead.hpp"

namespace roam::app {

namespace {

constexpr std::size_t entryByteCap = 64 * 1024;

std::string trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    return line.substr(start);
}

// Whether the entry's main group turns it off: "Hidden=true" or "X-GNOME-Autostart-enabled=false".
bool turnedOff(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Other groups, such as "[Desktop Action New]", can carry the same keys, so the flag
            // follows each header, and keys before the first header do not count.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Both halves are trimmed again, so "Hidden = true" gives the key "Hidden" and the value
        // "true". Case counts: "True" does not turn the entry off.
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "Hidden" && value == "true")
            return true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return true;
    }
    return false;
}

}  // namespace

LoginItemStatus loginItemStatus(long long raw) {
    switch (raw) {
        case 0:
            return LoginItemStatus::disabled;
        case 1:
            return LoginItemStatus::enabled;
        case 2:
            return LoginItemStatus::requiresApproval;
        default:
            return LoginItemStatus::unavailable;
    }
}

std::optional<std::filesystem::path> XdgAutostart::standardFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "autostart";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "autostart";
    return std::nullopt;
}

// The first pass decides whether quotes are needed, the second writes the characters. The path
// /opt/my app/50% has a space and becomes "/opt/my app/50%%" with the quotes, while /opt/app%
// becomes /opt/app%% without them. An empty argument is quoted too, as it would vanish otherwise.
std::string XdgAutostart::execArgument(const std::string& argument) {
    // Reserved characters force quoting; inside quotes '"', '`', '$' and '\' take a backslash, and a
    // literal '%' is doubled everywhere (field codes).
    bool plain = !argument.empty();
    for (char c : argument)
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            plain = false;
    std::string shown;
    if (!plain)
        shown += '"';
    for (char c : argument) {
        if (c == '%') {
            shown += "%%";
            continue;
        }
        if (!plain && (c == '"' || c == '`' || c == '$' || c == '\\'))
            shown += '\\';
        shown += c;
    }
    if (!plain)
        shown += '"';
    return shown;
}

XdgAutostart::XdgAutostart(std::optional<std::filesystem::path> folder, std::string executable)
    : folder_(std::move(folder)), executable_(std::move(executable)) {}

std::optional<std::filesystem::path> XdgAutostart::entry() const {
    if (!folder_)
        return std::nullopt;
    return *folder_ / entryName;
}

LoginItemStatus XdgAutostart::status() const {
    const auto at = entry();
    if (!at)
        return LoginItemStatus::unavailable;
    std::error_code error;
    // symlink_status does not follow links, so an entry that is a link shows as disabled, as does
    // a missing one.
    const auto found = std::filesystem::symlink_status(*at, error);
    if (error || !std::filesystem::is_regular_file(found))
        return LoginItemStatus::disabled;
    // An entry whose read throws shows as off instead of passing the exception on to the settings.
    try {
        return turnedOff(readRegularFile(*at, entryByteCap, "autostart entry")) ? LoginItemStatus::disabled
                                                                               : LoginItemStatus::enabled;
    } catch (const std::exception&) {
        return LoginItemStatus::disabled;
    }
}

std::string XdgAutostart::entryText() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=TallyRoam\n"
           "Comment=Start TallyRoam when you log in\n"
           "Exec=" +
           execArgument(executable_) +
           "\n"
           "Icon=zaza.quon.pikkapak\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void XdgAutostart::setEnabled(bool enabled) {
    const auto at = entry();
    if (!at)
        throw std::runtime_error("There is no autostart folder for this account.");
    if (enabled) {
        // The folder is the desktop's own: made when missing, its mode left as the user has it.
        std::filesystem::create_directories(*folder_);
        PrivateStorage::writeReplacingAtomically(entryText(), *at);
        return;
    }
    std::error_code error;
    const auto found = std::filesystem::symlink_status(*at, error);
    // An entry that is already gone needs no work, so switching off twice is no failure.
    if (error || found.type() == std::filesystem::file_type::not_found)
        return;
    // remove would delete an empty folder without complaint, so a folder of this name is reported
    // instead.
    if (std::filesystem::is_directory(found))
        throw std::filesystem::filesystem_error("The autostart entry is a folder.", *at,
                                                std::make_error_code(std::errc::is_a_directory));
    std::filesystem::remove(*at);
    PrivateStorage::flushFolder(*folder_);
}

LoginItemSetting::LoginItemSetting(LoginItemManaging* manager)
    : manager_(manager), status_(manager != nullptr ? manager->status() : LoginItemStatus::unavailable) {}

void LoginItemSetting::setEnabled(bool enabled) {
    // Without a manager nothing is attempted: the change counts as failed and the status stays
    // unavailable.
    if (manager_ == nullptr) {
        failed_ = true;
    } else {
        try {
            manager_->setEnabled(enabled);
            // The status is read back, not assumed from the request, so a manager that still waits
            // for approval shows as such.
            status_ = manager_->status();
            failed_ = false;
        } catch (const std::exception&) {
            // A failed change may leave either state behind, so the status is read here as well.
            status_ = manager_->status();
            failed_ = true;
        }
    }
    if (onChange)
        onChange();
}

std::optional<std::string> LoginItemSetting::explanationKey() const {
    // A failure comes first: with no manager the key is "settings.loginUnavailable" at the start
    // and "settings.loginFailed" after an attempt.
    if (failed_)
        return "settings.loginFailed";
    if (status_ == LoginItemStatus::requiresApproval)
        return "settings.loginApproval";
    if (status_ == LoginItemStatus::unavailable)
        return "settings.loginUnavailable";
    return std::nullopt;
}

}  // namespace roam::app
