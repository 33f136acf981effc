#pragma once

// Start at login. On the desktop it is an XDG autostart entry, "$XDG_CONFIG_HOME/autostart/
// zaza.quon.pikkapak.desktop": written atomically when switched on, removed when switched off, and read
// back for what the switch shows, so an entry the user removed or hid by hand shows as off.
// `LoginItemSetting` is what the settings page binds to: the last status read and whether the last
// change failed.
//
//     XdgAutostart autostart(XdgAutostart::standardFolder(), "/usr/bin/tallyroam");
//     LoginItemSetting setting(&autostart);
//     setting.setEnabled(true);       // the entry exists now, or setting.failed() says why not
//     setting.explanationKey();       // "settings.loginFailed", … or none

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace roam::app {

enum class LoginItemStatus { disabled, enabled, requiresApproval, unavailable };

// A system service's numeric status: 0 off, 1 on, 2 waiting for the user's approval, anything else
// not available.
LoginItemStatus loginItemStatus(long long raw);

class LoginItemManaging {
  public:
    virtual ~LoginItemManaging() = default;
    // Read afresh on every call.
    virtual LoginItemStatus status() const = 0;
    // Throws when the change cannot be made.
    virtual void setEnabled(bool enabled) = 0;
};

class XdgAutostart final : public LoginItemManaging {
  public:
    static constexpr const char* entryName = "zaza.quon.pikkapak.desktop";

    // "$XDG_CONFIG_HOME/autostart" for an absolute XDG_CONFIG_HOME, else "~/.config/autostart"; none
    // without an absolute home either.
    static std::optional<std::filesystem::path> standardFolder();
    // Quotes an argument for a desktop entry's Exec line.
    static std::string execArgument(const std::string& argument);

    // `folder` none: unavailable. `executable`: what the entry starts.
    XdgAutostart(std::optional<std::filesystem::path> folder, std::string executable);

    std::optional<std::filesystem::path> entry() const;
    // Enabled while a regular file of ours holds the entry and neither hides it nor turns it off.
    LoginItemStatus status() const override;
    void setEnabled(bool enabled) override;
    // The entry's text as it is written.
    std::string entryText() const;

  private:
    std::optional<std::filesystem::path> folder_;
    std::string executable_;
};

class LoginItemSetting {
  public:
    // None: the application must not touch the system's login items (snapshot, no runtime).
    explicit LoginItemSetting(LoginItemManaging* manager);

    LoginItemStatus status() const { return status_; }
    bool failed() const { return failed_; }
    // The switch is on while enabled or waiting for approval.
    bool isOn() const { return status_ == LoginItemStatus::enabled || status_ == LoginItemStatus::requiresApproval; }
    // Never throws: the outcome shows in `status` and `failed`.
    void setEnabled(bool enabled);
    std::optional<std::string> explanationKey() const;

    // Called after every change attempt.
    std::function<void()> onChange;

  private:
    LoginItemManaging* manager_;
    LoginItemStatus status_;
    bool failed_ = false;
};

}  // namespace roam::app
