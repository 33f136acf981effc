/*
 * Tests the login item switch at three levels: the mapping from numeric statuses, the
 * LoginItemSetting model, and the XdgAutostart entry on disk. The model is first driven through a
 * scripted manager, where a test picks the status and the refusal separately. It is then put on
 * top of XdgAutostart in a temporary folder, so that a change made through the switch can be
 * checked against the files it leaves.
 */
#include "TallyRoam/Platform/LoginItem.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::TemporaryFolder;

// A file that cannot be opened reads as an empty string, so a search in the result then fails the
// test.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A system service that answers with a scripted status and may refuse.
class ScriptedManager final : public LoginItemManaging {
  public:
    // Reported as it stands: setEnabled() does not touch it, so a test can pair a refusal with any
    // status.
    LoginItemStatus next = LoginItemStatus::disabled;
    bool refuse = false;
    LoginItemStatus status() const override { return next; }
    void setEnabled(bool) override {
        if (refuse)
            throw std::runtime_error("refused");
    }
};

// Only 0, 1 and 2 have a meaning of their own; 3, negative and large numbers all come out as
// unavailable.
TEST(LoginItemStatus, NumericStatusesOutsideTheKnownOnesAreUnavailable) {
    EXPECT_EQ(loginItemStatus(0), LoginItemStatus::disabled);
    EXPECT_EQ(loginItemStatus(1), LoginItemStatus::enabled);
    EXPECT_EQ(loginItemStatus(2), LoginItemStatus::requiresApproval);
    EXPECT_EQ(loginItemStatus(3), LoginItemStatus::unavailable);
    EXPECT_EQ(loginItemStatus(-1), LoginItemStatus::unavailable);
    EXPECT_EQ(loginItemStatus(99), LoginItemStatus::unavailable);
}

// A failed attempt outranks the status in the explanation but not in isOn(): refused while waiting
// for approval gives settings.loginFailed, yet the switch still shows on.
TEST(LoginItemSetting, ExplanationFollowsTheLastOutcomeThenTheStatus) {
    struct Case {
        const char* name;
        LoginItemStatus after;
        bool refuse;
        std::optional<std::string> key;
        bool on;
    };
    const Case cases[] = {
        {"enabled", LoginItemStatus::enabled, false, std::nullopt, true},
        {"disabled", LoginItemStatus::disabled, false, std::nullopt, false},
        {"waiting", LoginItemStatus::requiresApproval, false, "settings.loginApproval", true},
        {"not found", LoginItemStatus::unavailable, false, "settings.loginUnavailable", false},
        {"refused while waiting", LoginItemStatus::requiresApproval, true, "settings.loginFailed", true},
        {"refused", LoginItemStatus::disabled, true, "settings.loginFailed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedManager manager;
        LoginItemSetting setting(&manager);
        // Set after the model is built, so the status expected below cannot be one remembered from
        // construction, when the manager still said disabled.
        manager.next = c.after;
        manager.refuse = c.refuse;
        int changes = 0;
        setting.onChange = [&] { ++changes; };
        setting.setEnabled(true);
        EXPECT_EQ(setting.status(), c.after);
        EXPECT_EQ(setting.failed(), c.refuse);
        EXPECT_EQ(setting.explanationKey(), c.key);
        EXPECT_EQ(setting.isOn(), c.on);
        // One notification for each attempt, whether it succeeded or was refused.
        EXPECT_EQ(changes, 1);
    }
}

TEST(LoginItemSetting, SuccessAfterAFailureClearsIt) {
    ScriptedManager manager;
    LoginItemSetting setting(&manager);
    manager.refuse = true;
    setting.setEnabled(true);
    ASSERT_TRUE(setting.failed());
    manager.refuse = false;
    manager.next = LoginItemStatus::enabled;
    setting.setEnabled(true);
    EXPECT_FALSE(setting.failed());
    EXPECT_EQ(setting.explanationKey(), std::nullopt);
}

// A null manager is allowed. The explanation moves from unavailable to failed after an attempt,
// although the status is the same before and after.
TEST(LoginItemSetting, WithoutAManagerEveryAttemptFailsAndTheStatusStays) {
    LoginItemSetting setting(nullptr);
    EXPECT_EQ(setting.status(), LoginItemStatus::unavailable);
    EXPECT_EQ(setting.explanationKey(), "settings.loginUnavailable");
    setting.setEnabled(true);
    EXPECT_EQ(setting.status(), LoginItemStatus::unavailable);
    EXPECT_EQ(setting.explanationKey(), "settings.loginFailed");
    EXPECT_FALSE(setting.isOn());
}

TEST(XdgAutostart, TheEntryExistsExactlyWhileTheSwitchIsOn) {
    TemporaryFolder home;
    const auto folder = home.path() / "config" / "autostart";  // made on the first switch-on
    XdgAutostart autostart(folder, "/opt/Tally Roam/bin/tallyroam");
    LoginItemSetting setting(&autostart);
    const auto entry = folder / XdgAutostart::entryName;
    EXPECT_EQ(setting.status(), LoginItemStatus::disabled);

    setting.setEnabled(true);
    EXPECT_EQ(setting.status(), LoginItemStatus::enabled);
    ASSERT_TRUE(std::filesystem::is_regular_file(entry));
    // The program's path contains a space, so it has to be in quotes on the Exec line.
    EXPECT_NE(read(entry).find("Exec=\"/opt/Tally Roam/bin/tallyroam\"\n"), std::string::npos);
    EXPECT_NE(read(entry).find("[Desktop Entry]\n"), std::string::npos);
    // Nothing but the entry: no staging file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // A second model started later reads the same state back.
    XdgAutostart again(folder, "/opt/Tally Roam/bin/tallyroam");
    EXPECT_TRUE(LoginItemSetting(&again).isOn());

    setting.setEnabled(false);
    EXPECT_EQ(setting.status(), LoginItemStatus::disabled);
    EXPECT_FALSE(std::filesystem::exists(entry));
    setting.setEnabled(false);  // already off: no error
    EXPECT_FALSE(setting.failed());
}

// Each text is a whole entry file. Hidden=true or the GNOME key set to false turns it off, with or
// without spaces around the equals sign, but only within [Desktop Entry]: the last case has
// Hidden=true under [Other] and stays enabled.
TEST(XdgAutostart, AnEntryTheUserHidOrBrokeShowsAsOff) {
    TemporaryFolder home;
    const auto entry = home.path() / XdgAutostart::entryName;
    XdgAutostart autostart(home.path(), "tallyroam");
    const std::pair<const char*, LoginItemStatus> cases[] = {
        {"[Desktop Entry]\nExec=tallyroam\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec=tallyroam\nHidden=true\n", LoginItemStatus::disabled},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", LoginItemStatus::disabled},
        {"[Other]\nHidden=true\n[Desktop Entry]\nExec=tallyroam\n", LoginItemStatus::enabled},
    };
    for (const auto& [text, status] : cases) {
        SCOPED_TRACE(text);
        // The temporary stream truncates the previous case's text and closes at the end of the
        // statement, so status() reads a complete file.
        std::ofstream(entry) << text;
        EXPECT_EQ(autostart.status(), status);
    }
    // The old entry must go first, because create_symlink fails on an existing name. The link's
    // target does not exist, and such a dangling entry counts as off.
    std::filesystem::remove(entry);
    std::filesystem::create_symlink(home.path() / "elsewhere.desktop", entry);
    EXPECT_EQ(autostart.status(), LoginItemStatus::disabled);
}

TEST(XdgAutostart, AChangeThatCannotBeMadeFailsAndShowsWhatIsOnDisk) {
    TemporaryFolder home;
    // A folder where the entry should be: it can be neither replaced nor removed.
    std::filesystem::create_directories(home.path() / XdgAutostart::entryName / "inside");
    XdgAutostart autostart(home.path(), "tallyroam");
    LoginItemSetting setting(&autostart);
    setting.setEnabled(true);
    EXPECT_TRUE(setting.failed());
    EXPECT_EQ(setting.status(), LoginItemStatus::disabled);
    // Switching off fails as well, because a folder with something in it cannot be removed like a
    // file.
    setting.setEnabled(false);
    EXPECT_TRUE(setting.failed());
    EXPECT_TRUE(std::filesystem::exists(home.path() / XdgAutostart::entryName / "inside"));

    // With no folder to write to, the status is unavailable from the start and an attempt is
    // reported as failed.
    XdgAutostart nowhere(std::nullopt, "tallyroam");
    LoginItemSetting unavailable(&nowhere);
    EXPECT_EQ(unavailable.status(), LoginItemStatus::unavailable);
    unavailable.setEnabled(true);
    EXPECT_EQ(unavailable.explanationKey(), "settings.loginFailed");
}

TEST(XdgAutostart, StandardFolderFollowsTheConfigHome) {
    {
        testsupport::ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(XdgAutostart::standardFolder(), std::filesystem::path("/srv/config/autostart"));
    }
    // A relative XDG_CONFIG_HOME is ignored, as the base directory specification asks, and the
    // folder falls back to .config under HOME.
    testsupport::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative");
    testsupport::ScopedEnvironment home("HOME", "/home/ada");
    EXPECT_EQ(XdgAutostart::standardFolder(), std::filesystem::path("/home/ada/.config/autostart"));
}

// A plain path stays unquoted. A space brings quotes, and inside them the dollar sign, quote and
// backslash each get a backslash. A percent sign is doubled, since a single one starts a field
// code, but that alone brings no quotes: /100%/x becomes /100%%/x.
TEST(XdgAutostart, ExecArgumentsAreQuotedAsDesktopEntriesWant) {
    EXPECT_EQ(XdgAutostart::execArgument("/usr/bin/tallyroam"), "/usr/bin/tallyroam");
    EXPECT_EQ(XdgAutostart::execArgument("/a b/x"), "\"/a b/x\"");
    EXPECT_EQ(XdgAutostart::execArgument("/a$b\"c\\d"), "\"/a\\$b\\\"c\\\\d\"");
    EXPECT_EQ(XdgAutostart::execArgument("/100%/x"), "/100%%/x");
}

}  // namespace
}  // namespace roam::app
