// The notch of the real application on a desktop with a top panel (the window manager's toolbar, its
// height kept free): a collapsed panel at the top centre of the work area, below the panel; the pointer
// resting on it opens it, a click on the collapsed one opens the main window. (A virtual X screen has
// one monitor; panels of several screens are the controller's tests.) With TALLYROAM_NOTCH_SHOTS set,
// screenshots of both states are kept there, in the language and appearance the run was set to.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>

namespace roam::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Geometry> geometryOf(const DesktopSession& desktop, const QString& window) {
    const std::optional<QString> shell = desktop.xdotool({"getwindowgeometry", "--shell", window});
    if (!shell)
        return std::nullopt;
    Geometry found;
    for (const QString& line : shell->split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            found.x = value;
        else if (pair[0] == "Y")
            found.y = value;
        else if (pair[0] == "WIDTH")
            found.width = value;
        else if (pair[0] == "HEIGHT")
            found.height = value;
    }
    return found;
}

// Mapped past the window manager, so no taskbar lists it.
bool isNotch(const MappedWindow& window) {
    return window.overrideRedirect && (window.name == QStringLiteral("Pet by the Screen Top") ||
                                       window.name.contains(QString::fromUtf8("屏幕")));
}

void screenshot(const DesktopSession& desktop, const std::string& name) {
    const char* folder = std::getenv("TALLYROAM_NOTCH_SHOTS");
    if (folder == nullptr)
        return;
    fs::create_directories(folder);
    QProcess import;
    import.setProcessEnvironment(desktop.environment());
    import.start("import",
                 {"-window", "root", QString::fromStdString(std::string(folder) + "/" + name + ".png")});
    import.waitForFinished(15000);
}

class NotchDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.isRunning())
            GTEST_SKIP() << "no desktop for the application: " << desktop_.whyNot();
        watch_ = std::make_unique<MapWatch>(desktop_);
        ASSERT_TRUE(watch_->isRunning());
        char pattern[] = "/tmp/tallyroam-notch-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        app_ = std::make_unique<RunningApplication>(desktop_, folder_);
        static const LongJourney played = longJourney(40);
        writeSaves(app_->dataFolder(), played.journey, played.care);
        // The floating pet stays away, so the screen shows the notch alone.
        const char* language = std::getenv("TALLYROAM_NOTCH_LANGUAGE");
        const char* appearance = std::getenv("TALLYROAM_NOTCH_APPEARANCE");
        fs::create_directories(folder_ / "config/TallyRoam");
        std::ofstream(folder_ / "config/TallyRoam/defaults.json")
            << "{\"floatingEnabled\": false, \"language\": \"" << (language ? language : "en")
            << "\", \"appearance\": \"" << (appearance ? appearance : "light") << "\"}\n";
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

    std::vector<MappedWindow> notches(std::chrono::milliseconds wait) {
        std::vector<MappedWindow> found;
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            found.clear();
            for (const MappedWindow& window : watch_->windowsOf(app_->pid(), 100ms))
                if (isNotch(window))
                    found.push_back(window);
            if (!found.empty())
                break;
        }
        return found;
    }

    // A click on the collapsed notch at `notch`: the main window it opens, when it maps within 20 s.
    std::optional<MappedWindow> openMainFrom(const Geometry& notch) {
        desktop_.xdotool({"mousemove", QString::number(notch.x + 10), QString::number(notch.y + 10)});
        desktop_.xdotool({"click", "1"});
        return watch_->first(
            app_->pid(),
            [](const MappedWindow& window) {
                return !window.overrideRedirect && window.width >= 400 && window.height >= 400;
            },
            20s);
    }

    // Opens the notch on its screen under a resting pointer; its frame once open.
    std::optional<Geometry> openNotch(const MappedWindow& notch, const Geometry& collapsed) {
        desktop_.xdotool({"mousemove", QString::number(collapsed.x + collapsed.width - 60),
                          QString::number(collapsed.y + 10)});
        std::this_thread::sleep_for(300ms);
        desktop_.xdotool({"mousemove", QString::number(collapsed.x + collapsed.width - 62),
                          QString::number(collapsed.y + 12)});
        std::this_thread::sleep_for(1500ms);
        return geometryOf(desktop_, notch.id);
    }

    DesktopSession desktop_{
        DesktopSession::Options{.width = 1280, .height = 800, .topPanel = true, .workspaces = 2}};
    std::unique_ptr<MapWatch> watch_;
    fs::path folder_;
    std::unique_ptr<RunningApplication> app_;
};

TEST_F(NotchDesktop, EachScreenHasACollapsedNotchBelowItsPanelThatOpensUnderThePointer) {
    app_->launch();
    const std::vector<MappedWindow> shown = notches(30s);
    ASSERT_EQ(shown.size(), 1u) << app_->logTail(30);
    std::this_thread::sleep_for(1500ms);
    std::vector<Geometry> frames;
    for (const MappedWindow& window : shown) {
        const std::optional<Geometry> frame = geometryOf(desktop_, window.id);
        ASSERT_TRUE(frame);
        frames.push_back(*frame);
    }
    // Collapsed: 32 points high, centred on the screen, below the panel.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int left = 0, width = 1280;
        EXPECT_EQ(frames[i].height, 32);
        EXPECT_GT(frames[i].x, left);
        EXPECT_LT(frames[i].x + frames[i].width, left + width);
        // The notch itself (185 wide) ends the panel, or comes before the 6-point gap and the 32-point mail
        // chip, and is centred on the screen.
        const double centre = left + width / 2.0, right = frames[i].x + frames[i].width;
        EXPECT_TRUE(std::abs(right - 92.5 - centre) <= 1 || std::abs(right - 38 - 92.5 - centre) <= 1)
            << frames[i].x << " + " << frames[i].width;
    }
    EXPECT_GE(frames[0].y, 28) << "the panel stays visible";
    screenshot(desktop_, "notch-collapsed");

    // The pointer rests on the notch: it opens.
    const Geometry& first = frames[0];
    const std::optional<Geometry> widest = openNotch(shown[0], first);
    ASSERT_TRUE(widest);
    EXPECT_GE(widest->width, 472);
    EXPECT_GT(widest->height, 150);
    screenshot(desktop_, "notch-expanded");

    // Away again, it closes; a click on the collapsed notch opens the main window.
    desktop_.xdotool({"mousemove", "640", "600"});
    std::this_thread::sleep_for(1500ms);
    const std::optional<Geometry> closed = geometryOf(desktop_, shown[0].id);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->height, 32);
    EXPECT_TRUE(openMainFrom(first)) << app_->logTail(30);
}

// Where a window stands on the screen, as the X server tells it (xdotool's geometry of a window inside a
// window manager's frame is off by the frame).
std::optional<Geometry> absoluteGeometryOf(const DesktopSession& desktop, const QString& window) {
    QProcess xwininfo;
    xwininfo.setProcessEnvironment(desktop.environment());
    xwininfo.start("xwininfo", {"-id", window});
    if (!xwininfo.waitForFinished(10000))
        return std::nullopt;
    const QString text = QString::fromUtf8(xwininfo.readAll());
    const auto value = [&](const char* key) -> std::optional<int> {
        const QRegularExpressionMatch match = QRegularExpression(QString(key) + ":\\s+(-?\\d+)").match(text);
        return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
    };
    const auto x = value("Absolute upper-left X"), y = value("Absolute upper-left Y"), width = value("Width"),
               height = value("Height");
    if (!x || !y || !width || !height)
        return std::nullopt;
    return Geometry{*x, *y, *width, *height};
}

// The frame the window manager draws around a window: left, right, top and bottom, as it announces them.
std::optional<std::array<int, 4>> frameExtents(const DesktopSession& desktop, const QString& window) {
    QProcess xprop;
    xprop.setProcessEnvironment(desktop.environment());
    xprop.start("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    if (!xprop.waitForFinished(10000))
        return std::nullopt;
    const QRegularExpressionMatch match =
        QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromUtf8(xprop.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return std::array<int, 4>{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                              match.captured(4).toInt()};
}

// On a 1280 × 800 screen under a 28-point top panel, with the card and the notch on it, the main window
// opens with its title bar and frame inside the work area, below the notch and clear of the card.
TEST_F(NotchDesktop, TheMainWindowFitsTheWorkAreaClearOfTheNotchAndTheCard) {
    std::ofstream(folder_ / "config/TallyRoam/defaults.json")
        << R"({"floatingEnabled": true, "notchEnabled": true, "language": "en", "appearance": "light"})";
    app_->launch();
    const std::vector<MappedWindow> shown = notches(30s);
    ASSERT_EQ(shown.size(), 1u) << app_->logTail(30);
    const std::optional<MappedWindow> card = watch_->first(
        app_->pid(), [](const MappedWindow& window) { return window.name == QStringLiteral("Floating Pet"); },
        20s);
    ASSERT_TRUE(card) << app_->logTail(30);
    std::this_thread::sleep_for(1500ms);
    const std::optional<Geometry> notch = geometryOf(desktop_, shown[0].id);
    const std::optional<Geometry> cardAt = geometryOf(desktop_, card->id);
    ASSERT_TRUE(notch && cardAt);
    screenshot(desktop_, "main-window-before");

    const std::optional<MappedWindow> main = openMainFrom(*notch);
    ASSERT_TRUE(main) << app_->logTail(30);
    std::this_thread::sleep_for(1500ms);
    const std::optional<Geometry> client = absoluteGeometryOf(desktop_, main->id);
    const std::optional<std::array<int, 4>> extents = frameExtents(desktop_, main->id);
    ASSERT_TRUE(client && extents);
    const QRect frame(client->x - (*extents)[0], client->y - (*extents)[2],
                      client->width + (*extents)[0] + (*extents)[1],
                      client->height + (*extents)[2] + (*extents)[3]);
    screenshot(desktop_, "main-window");
    const QRect workArea(0, 28, 1280, 800 - 28);
    EXPECT_TRUE(workArea.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_FALSE(frame.intersects(QRect(notch->x, notch->y, notch->width, notch->height))) << "the notch";
    EXPECT_FALSE(frame.intersects(QRect(cardAt->x, cardAt->y, cardAt->width, cardAt->height))) << "the card";
    // The pointer that clicked the notch rests on it, so it opens: its open panel lies clear of the title
    // bar too, and the pointer moved down from it grabs the title bar.
    const std::optional<Geometry> open = geometryOf(desktop_, shown[0].id);
    ASSERT_TRUE(open);
    EXPECT_GT(open->height, notch->height) << "the notch opened under the pointer";
    EXPECT_FALSE(frame.intersects(QRect(open->x, open->y, open->width, open->height)))
        << "the open notch " << open->y + open->height << " over the window at " << frame.y();
}

// The window manager switches to another workspace while the notch is open: it collapses at once, and
// stays on the new workspace, collapsed, under the pointer that has not moved.
TEST_F(NotchDesktop, ASwitchOfWorkspaceCollapsesTheOpenNotch) {
    app_->launch();
    const std::vector<MappedWindow> shown = notches(30s);
    ASSERT_EQ(shown.size(), 1u) << app_->logTail(30);
    std::this_thread::sleep_for(1500ms);
    const std::optional<Geometry> collapsed = geometryOf(desktop_, shown[0].id);
    ASSERT_TRUE(collapsed);
    ASSERT_EQ(collapsed->height, 32);
    const std::optional<Geometry> open = openNotch(shown[0], *collapsed);
    ASSERT_TRUE(open);
    ASSERT_GT(open->height, 150) << "the notch opened under the pointer";
    screenshot(desktop_, "notch-before-switch");

    ASSERT_TRUE(desktop_.xdotool({"set_desktop", "1"}));
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(desktop_.xdotool({"get_desktop"}).value_or(QString()).trimmed(), QStringLiteral("1"))
        << "the window manager switched";
    const std::optional<Geometry> after = geometryOf(desktop_, shown[0].id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->height, 32) << "collapsed at once";
    EXPECT_EQ(after->y, collapsed->y);
    screenshot(desktop_, "notch-after-switch");

    // Back again, the pointer leaves and rests on it once more: it opens as before.
    ASSERT_TRUE(desktop_.xdotool({"set_desktop", "0"}));
    desktop_.xdotool({"mousemove", "640", "600"});
    std::this_thread::sleep_for(800ms);
    const std::optional<Geometry> reopened = openNotch(shown[0], *collapsed);
    ASSERT_TRUE(reopened);
    EXPECT_GT(reopened->height, 150);
}

}  // namespace
}  // namespace roam::desktop
