// The road strip in the real application on a desktop of its own: the band along the bottom of the work
// area with the pet walking on it while the journey travels, a click that makes the pet speak in a
// bubble, and the pet's menu swapping strip and card without losing the pet. Screenshots of the screen
// go to TALLYROAM_SCREENSHOTS when it names a folder, light and dark, in both languages.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"

#include <QProcess>
#include <QRegularExpression>

namespace roam::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// A journey out on the road, so the pet walks: the first day count whose simulation ends outbound.
const LongJourney& travellingJourney() {
    static const LongJourney found = [] {
        for (int days = 3; days < 80; ++days) {
            LongJourney journey = longJourney(days);
            if (journey.journey.phase == JourneyPhase::outbound)
                return journey;
        }
        return longJourney(3);
    }();
    return found;
}

class RoadStripOnDesktop : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
  protected:
    void SetUp() override {
        if (!desktop_.isRunning())
            GTEST_SKIP() << "no desktop for the application: " << desktop_.whyNot();
        char pattern[] = "/tmp/tallyroam-road-strip-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        app_ = std::make_unique<RunningApplication>(desktop_, folder_);
        watch_ = std::make_unique<MapWatch>(desktop_);
        const LongJourney& journey = travellingJourney();
        ASSERT_EQ(journey.journey.phase, JourneyPhase::outbound);
        writeSaves(app_->dataFolder(), journey.journey, journey.care);
        fs::create_directories(folder_ / "config/TallyRoam");
        std::ofstream(folder_ / "config/TallyRoam/defaults.json")
            << R"({"floatingEnabled": true, "floatingStyle": "roadStrip", "notchEnabled": false, "language": ")"
            << GetParam().first << R"(", "appearance": ")" << GetParam().second << R"("})";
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

    // The shown windows of the application whose title is `name`.
    std::vector<std::pair<QString, Geometry>> windowsNamed(const QString& name) const {
        std::vector<std::pair<QString, Geometry>> found;
        const std::optional<QString> ids =
            desktop_.xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(app_->pid()),
                              "--name", "^" + name + "$"});
        if (!ids)
            return found;
        for (const QString& id : ids->split('\n', Qt::SkipEmptyParts))
            if (const std::optional<Geometry> at = geometry(id.trimmed()))
                found.emplace_back(id.trimmed(), *at);
        return found;
    }

    std::optional<Geometry> geometry(const QString& id) const {
        const std::optional<QString> text = desktop_.xdotool({"getwindowgeometry", "--shell", id});
        if (!text)
            return std::nullopt;
        Geometry at;
        const auto value = [&](const char* key) {
            const QRegularExpressionMatch match = QRegularExpression(QString(key) + "=(-?\\d+)").match(*text);
            return match.hasMatch() ? match.captured(1).toInt() : 0;
        };
        at.x = value("X");
        at.y = value("Y");
        at.width = value("WIDTH");
        at.height = value("HEIGHT");
        return at;
    }

    QString stripTitle() const { return QString(GetParam().first) == "en" ? "Road strip" : "公路条"; }
    QString cardTitle() const { return QString(GetParam().first) == "en" ? "Floating Pet" : "悬浮小宠物"; }

    // The band (the widest strip window, 48 points tall) and the pet standing on it, waiting up to `limit`.
    bool findStrip(Geometry& band, Geometry& pet, QString& petID,
                   std::chrono::milliseconds limit = 30s) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            const auto windows = windowsNamed(stripTitle());
            const auto wide = std::find_if(windows.begin(), windows.end(), [](const auto& w) {
                return w.second.height == 48 && w.second.width >= 200;
            });
            if (wide != windows.end()) {
                band = wide->second;
                for (const auto& [id, at] : windows)
                    if (at.width < 100 && at.y + at.height + 2 == band.y + band.height) {
                        pet = at;
                        petID = id;
                        return true;
                    }
            }
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // The bubble: a strip window 260 points wide over the band.
    bool bubbleShown() const {
        const auto windows = windowsNamed(stripTitle());
        return std::any_of(windows.begin(), windows.end(),
                           [](const auto& w) { return w.second.width == 260; });
    }

    bool waitForCard(std::chrono::milliseconds limit = 10s) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            if (!windowsNamed(cardTitle()).empty())
                return true;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    void screenshot(const std::string& what) const {
        const char* folder = std::getenv("TALLYROAM_SCREENSHOTS");
        if (folder == nullptr || *folder == '\0')
            return;
        const std::string name = std::string(folder) + "/road-strip-" + GetParam().first + "-" +
                                 GetParam().second + "-" + what + ".png";
        QProcess shot;
        shot.setProcessEnvironment(desktop_.environment());
        shot.start("import", {"-window", "root", QString::fromStdString(name)});
        shot.waitForFinished(10000);
    }

    // Opens the pet's menu and chooses the style submenu's entry `index` (0 the card, 1 the strip).
    void chooseStyle(const QString& window, const Geometry& at, int index) const {
        desktop_.xdotool(
            {"mousemove", QString::number(at.x + at.width / 2), QString::number(at.y + at.height / 2)});
        desktop_.xdotool({"click", "3"});
        std::this_thread::sleep_for(700ms);
        // Off the menu, the pointer leaves nothing chosen. Moment, post office, size, style, hide: from the
        // bottom, the one before the last opens the styles.
        desktop_.xdotool({"mousemove", "5", "300"});
        std::this_thread::sleep_for(200ms);
        desktop_.xdotool({"key", "Up"});
        desktop_.xdotool({"key", "Up"});
        desktop_.xdotool({"key", "Right"});
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < index; ++i)
            desktop_.xdotool({"key", "Down"});
        desktop_.xdotool({"key", "Return"});
        (void)window;
    }

    // The stored setting, as the application wrote it.
    std::string storedSetting(const std::string& key) const {
        std::ifstream file(folder_ / "config/TallyRoam/defaults.json");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromStdString("\"" + key + "\":\\s*\"?([a-zA-Z]+)"))
                .match(QString::fromStdString(text));
        return match.hasMatch() ? match.captured(1).toStdString() : "";
    }

    std::string evidence() const {
        std::string windows = "Its windows:\n";
        for (const QString& id : app_->shownWindows()) {
            const std::optional<QString> name = desktop_.xdotool({"getwindowname", id});
            if (!name || name->trimmed().isEmpty())
                continue;
            const std::optional<Geometry> at = geometry(id);
            windows += "    " + id.toStdString() + " " + name.value_or("?").trimmed().toStdString() + " " +
                       (at ? std::to_string(at->width) + "x" + std::to_string(at->height) + "+" +
                                 std::to_string(at->x) + "+" + std::to_string(at->y)
                           : std::string("?")) +
                       "\n";
        }
        return windows + "The application's last lines (" + app_->logFile().string() + "):\n" +
               app_->logTail(30);
    }

    // Right-clicks at (x, y): whether a menu of the application's (a window past the window manager,
    // wider than a tooltip) maps within two seconds. The menu is closed again.
    bool menuOpensAt(int x, int y) {
        desktop_.xdotool({"mousemove", QString::number(x), QString::number(y)});
        std::this_thread::sleep_for(300ms);
        const auto clicked = std::chrono::steady_clock::now();
        desktop_.xdotool({"click", "3"});
        const std::optional<MappedWindow> menu = watch_->first(
            app_->pid(),
            [&](const MappedWindow& window) {
                return window.at > clicked && window.overrideRedirect && window.width >= 100;
            },
            2s);
        desktop_.xdotool({"key", "Escape"});
        std::this_thread::sleep_for(300ms);
        return menu.has_value();
    }

    DesktopSession desktop_;
    fs::path folder_;
    std::unique_ptr<RunningApplication> app_;
    std::unique_ptr<MapWatch> watch_;
};

TEST_P(RoadStripOnDesktop, ThePetWalksTheBottomOfTheWorkAreaSpeaksAndSwapsWithTheCard) {
    app_->launch();
    Geometry band, pet;
    QString petID;
    ASSERT_TRUE(findStrip(band, pet, petID)) << "the road strip did not show\n" << evidence();
    // Half of the 1280-point screen, 48 points tall, centred above the window manager's bottom toolbar.
    EXPECT_EQ(band.width, 640);
    EXPECT_EQ(band.height, 48);
    EXPECT_EQ(band.x, 320);
    EXPECT_GT(band.y, 1024 - 48 - 60) << "along the bottom";
    EXPECT_LE(band.y + band.height, 1024);
    EXPECT_EQ(pet.y + pet.height + 2, band.y + band.height)
        << "the pet's feet one strip pixel above the edge";

    // It walks, one strip pixel every tenth of a second (a stray cat on the road may hold it up a while).
    desktop_.xdotool({"mousemove", "5", "5"});
    const int before = pet.x;
    Geometry later, laterPet;
    QString laterID;
    bool walked = false;
    for (int i = 0; i < 24 && !walked; ++i) {
        std::this_thread::sleep_for(500ms);
        walked = findStrip(later, laterPet, laterID, 2s) && laterPet.x > before;
    }
    EXPECT_TRUE(walked) << "the pet did not walk\n" << evidence();
    screenshot("walking");

    // A click: after the double-click interval the pet says a line in a bubble over it. The pet walked on
    // while the screen was taken: found again, it stops under the pointer.
    ASSERT_TRUE(findStrip(later, laterPet, laterID));
    desktop_.xdotool({"mousemove", QString::number(laterPet.x + laterPet.width / 2),
                      QString::number(laterPet.y + laterPet.height / 2)});
    std::this_thread::sleep_for(300ms);
    desktop_.xdotool({"click", "1"});
    bool spoke = false;
    for (int i = 0; i < 20 && !spoke; ++i) {
        std::this_thread::sleep_for(100ms);
        spoke = bubbleShown();
    }
    EXPECT_TRUE(spoke) << "no speech bubble\n" << evidence();
    screenshot("speaking");
    desktop_.xdotool({"mousemove", "5", "5"});
    std::this_thread::sleep_for(9s);  // the longest line's time
    EXPECT_FALSE(bubbleShown()) << "the bubble stayed\n" << evidence();

    // The pet's menu: the card takes the strip's place, and back.
    ASSERT_TRUE(findStrip(band, pet, petID));
    chooseStyle(petID, pet, 0);
    EXPECT_TRUE(waitForCard()) << "the card did not come\n" << evidence();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(storedSetting("floatingStyle"), "card");
    EXPECT_EQ(storedSetting("floatingEnabled"), "true");
    EXPECT_TRUE(windowsNamed(stripTitle()).empty()) << "the strip stayed beside the card\n" << evidence();
    screenshot("card");
    const auto cards = windowsNamed(cardTitle());
    ASSERT_FALSE(cards.empty());
    chooseStyle(cards.front().first, cards.front().second, 1);
    EXPECT_TRUE(findStrip(band, pet, petID, 10s)) << "the strip did not come back\n" << evidence();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(storedSetting("floatingStyle"), "roadStrip");
    EXPECT_EQ(storedSetting("floatingEnabled"), "true");
    screenshot("strip-again");
    EXPECT_TRUE(windowsNamed(cardTitle()).empty()) << "the card stayed beside the strip";
    EXPECT_TRUE(app_->isRunning());
}

// The pet's whole box answers a right-click with its menu, its corners as well as the sprite in the
// middle; the band beside it lets the click through to the desktop.
TEST_P(RoadStripOnDesktop, ARightClickAnywhereOnThePetsBoxOpensItsMenu) {
    app_->launch();
    Geometry band, pet;
    QString petID;
    ASSERT_TRUE(findStrip(band, pet, petID)) << "the road strip did not show\n" << evidence();
    // The pointer on the pet holds it up: the box stays where it is found.
    desktop_.xdotool(
        {"mousemove", QString::number(pet.x + pet.width / 2), QString::number(pet.y + pet.height / 2)});
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(findStrip(band, pet, petID));
    struct Spot {
        const char* name;
        int x, y;
    };
    for (const Spot& spot :
         {Spot{"the middle", pet.x + pet.width / 2, pet.y + pet.height / 2},
          Spot{"the top left", pet.x + 1, pet.y + 1}, Spot{"the top right", pet.x + pet.width - 2, pet.y + 1},
          Spot{"the bottom left", pet.x + 1, pet.y + pet.height - 2},
          Spot{"the bottom right", pet.x + pet.width - 2, pet.y + pet.height - 2}})
        EXPECT_TRUE(menuOpensAt(spot.x, spot.y)) << spot.name << " of the pet's box\n" << evidence();
    EXPECT_FALSE(menuOpensAt(band.x + (pet.x - band.x < band.width / 2 ? band.width - 20 : 20), band.y + 24))
        << "the band is no part of the pet";
}

// A Wayland session with XWayland beside it: no platform chosen, both displays named. The application
// takes X11 for itself and the strip stands where it should.
class RoadStripInWayland : public RoadStripOnDesktop {};

TEST_P(RoadStripInWayland, WithAnXDisplayBesideItTheStripStillShowsOnX11) {
    app_->environmentChanges = {{"QT_QPA_PLATFORM", std::nullopt},
                                {"WAYLAND_DISPLAY", "wayland-tallyroam-test"},
                                {"XDG_SESSION_TYPE", "wayland"}};
    app_->launch();
    Geometry band, pet;
    QString petID;
    ASSERT_TRUE(findStrip(band, pet, petID)) << "the road strip did not show\n" << evidence();
    EXPECT_EQ(band.width, 640);
    EXPECT_EQ(pet.y + pet.height + 2, band.y + band.height);
    EXPECT_TRUE(app_->isRunning());
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndAppearances, RoadStripOnDesktop,
                         ::testing::Values(std::pair{"en", "light"}, std::pair{"zh-Hans", "dark"},
                                           std::pair{"en", "dark"}, std::pair{"zh-Hans", "light"}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.first) + "_" + info.param.second;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(XWayland, RoadStripInWayland, ::testing::Values(std::pair{"en", "light"}));

}  // namespace
}  // namespace roam::desktop
