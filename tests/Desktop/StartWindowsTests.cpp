// The windows the real application shows as it starts, watched on the X screen itself: with its default
// settings the floating pet, the notch panel and the tray icon only, and with a link the main window
// beside them. A widget shown before it has a parent flashes up as a small window of its own; nothing
// inside the application can tell it did, so the screen's own maps are what this checks, over a
// three-year journey whose rows and items give such widgets their chance.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"

namespace roam::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Without a title of its own a top-level window bears the application's name; the main window has no
// other, the floating pet and the notch panels have their own.
const QString applicationName = QStringLiteral("TallyRoam");

bool isMainWindow(const MappedWindow& window) {
    return !window.overrideRedirect && window.name == applicationName && window.width >= 400;
}
// One per screen, collapsed at the top, past the window manager.
bool isNotchPanel(const MappedWindow& window) {
    return window.overrideRedirect && window.name == QStringLiteral("Pet by the Screen Top");
}
bool isFloatingPet(const MappedWindow& window) {
    return !window.overrideRedirect && window.name != applicationName && !isNotchPanel(window) &&
           window.width < 400;
}
// The tray docks it past the window manager: small and square.
bool isTrayIcon(const MappedWindow& window) {
    return window.overrideRedirect && window.width <= 64 && window.width == window.height &&
           !isNotchPanel(window);
}

class StartWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.isRunning())
            GTEST_SKIP() << "no desktop for the application: " << desktop_.whyNot();
        watch_ = std::make_unique<MapWatch>(desktop_);
        ASSERT_TRUE(watch_->isRunning())
            << "map-watch does not watch the screen " << desktop_.display().toStdString();
        char pattern[] = "/tmp/tallyroam-start-windows-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        app_ = std::make_unique<RunningApplication>(desktop_, folder_);
        // Three years of letters fill the collection, the passport and the mail with rows to build.
        static const LongJourney played = longJourney(3 * 365);
        writeSaves(app_->dataFolder(), played.journey, played.care);
    }

    void TearDown() override {
        if (app_)
            app_->terminate(10s);
        app_.reset();
        if (!folder_.empty() && !HasFailure())
            fs::remove_all(folder_);
        else if (!folder_.empty())
            std::printf("The run's folder is kept: %s\n", folder_.c_str());
    }

    // Every window the application mapped from its launch until 3 s after `last` showed (30 s at most),
    // once each, in the order they first mapped.
    template <class Condition>
    std::vector<MappedWindow> windowsAtStart(Condition last) {
        if (!watch_->first(app_->pid(), last, 30s))
            ADD_FAILURE() << "the window it should show last did not show within 30 s\n"
                          << shown() << evidence();
        std::this_thread::sleep_for(3s);
        std::vector<MappedWindow> distinct;
        std::map<QString, bool> seen;
        for (const MappedWindow& window : watch_->windowsOf(app_->pid()))
            if (!std::exchange(seen[window.id], true))
                distinct.push_back(window);
        return distinct;
    }

    std::string shown() {
        std::string text = "The windows it mapped:\n";
        for (const MappedWindow& window : watch_->windowsOf(app_->pid()))
            text += "    " + window.describe() + "\n";
        return text;
    }

    std::string evidence() const {
        return "The application's last lines (" + app_->logFile().string() + "):\n" + app_->logTail(30);
    }

    // What of `windows` should not have shown, each in words.
    static std::vector<std::string> strays(const std::vector<MappedWindow>& windows, bool mainWindowAsked) {
        std::vector<std::string> found;
        int pets = 0, icons = 0, mainWindows = 0;
        int notches = 0;
        for (const MappedWindow& window : windows) {
            if (isNotchPanel(window) && ++notches == 1)  // the one screen's
                continue;
            if (isFloatingPet(window) && ++pets == 1)
                continue;
            if (isTrayIcon(window) && ++icons == 1)
                continue;
            if (mainWindowAsked && isMainWindow(window) && ++mainWindows == 1)
                continue;
            found.push_back(window.describe());
        }
        return found;
    }

    DesktopSession desktop_;
    std::unique_ptr<MapWatch> watch_;
    fs::path folder_;
    std::unique_ptr<RunningApplication> app_;
};

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "    " + line + "\n";
    return text;
}

TEST_F(StartWindows, DefaultSettingsShowOnlyTheFloatingPetAndTheTrayIcon) {
    app_->launch();
    const std::vector<MappedWindow> windows = windowsAtStart(isFloatingPet);
    const std::vector<std::string> extra = strays(windows, false);
    EXPECT_TRUE(extra.empty()) << "windows besides the floating pet and the tray icon showed at start:\n"
                               << listed(extra) << shown() << evidence();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), isFloatingPet))
        << "the floating pet did not show\n"
        << shown() << evidence();
}

TEST_F(StartWindows, ALinkAtStartShowsTheMainWindowBesideThePetAndNothingElse) {
    app_->launch(std::nullopt, {"pikkapak://post-office"});
    const std::vector<MappedWindow> windows = windowsAtStart(isMainWindow);
    const std::vector<std::string> extra = strays(windows, true);
    EXPECT_TRUE(extra.empty())
        << "windows besides the main window, the floating pet and the tray icon showed at "
           "start:\n"
        << listed(extra) << shown() << evidence();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), isMainWindow))
        << "the main window did not show for the link\n"
        << shown() << evidence();
}

// A refused start keeps its window open until the user closes it; a quit signal (a logout, `kill`)
// closes it too, and the process ends at once with the refusal's exit status.
TEST(RefusedStart, AQuitSignalClosesTheRefusalsWindowAndEndsTheProgramWithItsStatus) {
    DesktopSession desktop;
    if (!desktop.isRunning())
        GTEST_SKIP() << "no desktop for the application: " << desktop.whyNot();
    MapWatch watch(desktop);
    ASSERT_TRUE(watch.isRunning()) << "map-watch does not watch the screen "
                                   << desktop.display().toStdString();
    struct Case {
        const char* name;
        std::function<bool(const fs::path& data)> refuse;  // false: this machine cannot make the case
    };
    const Case cases[] = {
        {"a link that leads nowhere",
         [](const fs::path& data) {
             fs::remove_all(data);
             fs::create_directory_symlink(data.parent_path() / "gone", data);
             return true;
         }},
        {"a folder of another user",
         [](const fs::path& data) { return ::geteuid() == 0 && ::chown(data.c_str(), 65534, 65534) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/tallyroam-refused-start-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const fs::path folder = pattern;
        {
            RunningApplication app(desktop, folder);
            if (!c.refuse(app.dataFolder()))
                continue;
            app.launch();
            const auto window = [](const MappedWindow& each) { return !each.overrideRedirect; };
            ASSERT_TRUE(watch.first(app.pid(), window, 30s)) << "the refusal's window did not show\n"
                                                             << app.logTail();
            EXPECT_EQ(app.terminate(5s), "exited with status 1") << app.logTail();
        }
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace roam::desktop
