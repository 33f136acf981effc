// The desktop widgets with the real application on a desktop of its own: the application, started in the
// user's standard data folder, makes the shared widget folder and writes its files; the widget program
// draws what it wrote, to a picture and in a window that redraws within a second of the application's
// reload request and drops the "today" line at midnight on its own clock; a click on the window reaches
// the running application through its link handler. Each window is checked against the program's own
// views drawn here from the same record, pixel for pixel, and kept as a picture in the run's folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <xcb/xcb.h>

#include "PikkapakWidget/Timelines.hpp"
#include "PikkapakWidget/WidgetViews.hpp"
#include "PixelKit/PixelFont.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Desktop/DesktopSession.hpp"
#include "tools/support/Desktop/SoakSaves.hpp"

namespace roam::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace JourneyProvider = widget::JourneyProvider;
using widget::JourneyWidgetView;
namespace PostcardProvider = widget::PostcardProvider;
using widget::PostcardWidgetView;
using widget::WidgetSize;

// 2027-01-01 00:00:00 UTC.
constexpr double firstDay = 1798761600;
const Calendar utc = Calendar::gregorian("UTC");

// The window's pixels as the screen shows them.
QImage capture(const QString& display, std::uint32_t window) {
    xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    QImage image;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry != nullptr) {
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr);
        if (reply != nullptr && reply->depth >= 24) {
            const auto* data = xcb_get_image_data(reply);
            image = QImage(data, geometry->width, geometry->height, geometry->width * 4, QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
        std::free(geometry);
    }
    xcb_disconnect(connection);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage opaque(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

class WidgetOnTheDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.isRunning())
            GTEST_SKIP() << "no desktop for the application: " << desktop_.whyNot();
        if (std::string(fakeTimeLibrary()).empty())
            GTEST_SKIP() << "libfaketime is not installed (the package faketime)";
        char pattern[] = "/tmp/tallyroam-widget-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        app_ = std::make_unique<RunningApplication>(desktop_, folder_, DataFolder::standard);
        seedSaves(app_->dataFolder(), Instant::fromUnix(firstDay + 20 * 3600));
        for (int hour = 9; hour < 20; ++hour)
            app_->addUsage("2027-01-01T" + std::to_string(hour), 5'000'000);
        shared_ = folder_ / "share" / "Q7MX2KD9RW.pikkapak" / "Widget";
        watch_ = std::make_unique<MapWatch>(desktop_);
    }

    void TearDown() override {
        for (auto& process : widgets_)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        if (app_)
            app_->terminate(10s);
        app_.reset();
        if (!folder_.empty() && !HasFailure() && std::getenv("WIDGET_KEEP_RUN") == nullptr)
            fs::remove_all(folder_);
        else if (!folder_.empty())
            std::printf("The run's folder, with the widgets' pictures: %s\n", folder_.c_str());
    }

    // The environment the application has, on the widget's own clock.
    QProcessEnvironment widgetEnvironment(const std::string& clock) const {
        QProcessEnvironment environment = desktop_.environment();
        environment.insert("HOME", QString::fromStdString((folder_ / "home").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder_ / "config").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((folder_ / "share").string()));
        environment.insert("XDG_CACHE_HOME", QString::fromStdString((folder_ / "cache").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder_ / "run").string()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("TZ", "UTC");
        environment.insert("LANG", "C.UTF-8");
        if (!clock.empty()) {
            environment.insert("LD_PRELOAD", fakeTimeLibrary());
            environment.insert("FAKETIME", QString::fromStdString("@" + clock));
            environment.insert("FAKETIME_DONT_RESET", "1");
        }
        return environment;
    }

    QProcess& startWidget(const QStringList& arguments, const std::string& clock) {
        widgets_.push_back(std::make_unique<QProcess>());
        QProcess& process = *widgets_.back();
        process.setProcessEnvironment(widgetEnvironment(clock));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(TALLYROAM_WIDGET, arguments);
        process.waitForStarted(10'000);
        return process;
    }

    // The picture mode's output for these arguments.
    QImage picture(const QStringList& arguments, const std::string& name) {
        const fs::path file = folder_ / name;
        QProcess process;
        process.setProcessEnvironment(widgetEnvironment(""));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(TALLYROAM_WIDGET,
                      QStringList{"--png", QString::fromStdString(file.string())} + arguments);
        EXPECT_TRUE(process.waitForFinished(30'000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        return opaque(QImage(QString::fromStdString(file.string())));
    }

    // The window the process mapped, waiting up to 20 s for it.
    std::uint32_t windowOf(const QProcess& process) {
        const auto window = watch_->first(
            process.processId(), [](const MappedWindow& w) { return w.width == 170 || w.width == 364; }, 20s);
        return window ? window->id.toUInt(nullptr, 16) : 0;
    }

    // Waits up to `limit` for the window to show what `expected` draws (asked again at every look, as the
    // application may write a newer record meanwhile); the moment it did, or none.
    template <class Expected>
    std::optional<std::chrono::system_clock::time_point> waitForPicture(std::uint32_t window,
                                                                        Expected expected,
                                                                        std::chrono::milliseconds limit,
                                                                        QImage* last = nullptr) {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            const QImage wanted = expected();
            const QImage shown = capture(desktop_.display(), window);
            if (last != nullptr)
                *last = shown;
            if (shown == wanted)
                return std::chrono::system_clock::now();
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

    // The journey widget at `at` as the program draws the record now in the folder.
    QImage journeyAt(double at, int scale = 1) const {
        const JourneyWidgetView view{.entry = JourneyProvider::snapshot(Instant::fromUnix(at), utc, shared_),
                                     .dark = false,
                                     .language = "en",
                                     .calendar = utc};
        return opaque(widget::render(view, widget::pointSize(WidgetSize::small), scale));
    }

    std::string log() const { return "The application's last lines:\n" + app_->logTail(30); }

    DesktopSession desktop_;
    fs::path folder_;
    fs::path shared_;
    std::unique_ptr<RunningApplication> app_;
    std::unique_ptr<MapWatch> watch_;
    std::vector<std::unique_ptr<QProcess>> widgets_;
};

TEST_F(WidgetOnTheDesktop, TheApplicationsFilesReachBothWidgetsAndTheWindowKeepsTime) {
    ASSERT_TRUE(watch_->isRunning());
    // The widget comes first, on a clock 25 s before midnight: nothing to show yet.
    QProcess& journey = startWidget({"--kind", "journey"}, "2027-01-01 23:59:35");
    const std::uint32_t window = windowOf(journey);
    ASSERT_NE(window, 0u) << "the journey widget's window did not show: " << journey.readAll().toStdString();
    const JourneyWidgetView emptyView{
        .entry = JourneyProvider::placeholder(Instant{}), .dark = false, .language = "en", .calendar = utc};
    const QImage empty = opaque(widget::render(emptyView, widget::pointSize(WidgetSize::small), 1));
    QImage shown;
    ASSERT_TRUE(waitForPicture(
        window, [&] { return empty; }, 10s, &shown))
        << "the window does not show the empty state";
    EXPECT_FALSE(fs::exists(shared_));

    // The application makes the folder and writes its files; the widget redraws at its reload request.
    app_->launch(FastClock{.start = "2027-01-01 20:00:00", .rate = 1});
    const fs::path bridge = shared_ / "reload-journey";
    for (int wait = 0; wait < 300 && !fs::exists(bridge); ++wait)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(bridge)) << "the application asked for no reload\n" << log();
    const std::optional<WidgetSnapshot> record = widget::readJourneyRecord(shared_);
    ASSERT_TRUE(record) << log();
    EXPECT_EQ(record->day, "2027-01-01");
    EXPECT_TRUE(record->petPNG);
    for (const fs::path& made : {shared_.parent_path(), shared_}) {
        struct stat info {};
        ASSERT_EQ(::lstat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    struct stat info {};
    ASSERT_EQ(::lstat((shared_ / "snapshot.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Before midnight on the widget's clock: the record with its today line, within a second of the last
    // reload request (the bridge file's time is the real clock's).
    const auto drawn = waitForPicture(
        window, [&] { return journeyAt(firstDay + 86390); }, 5s, &shown);
    shown.save(QString::fromStdString((folder_ / "window-journey-before-midnight.png").string()));
    ASSERT_TRUE(drawn) << "the window does not show the application's record";
    const auto requested = std::chrono::file_clock::to_sys(fs::last_write_time(bridge));
    EXPECT_LT(*drawn - requested, 1s)
        << "redrawn " << std::chrono::duration<double>(*drawn - requested).count()
        << " s after the reload request";
    ASSERT_NE(journeyAt(firstDay + 86390), journeyAt(firstDay + 86400));

    // At midnight the today line goes, with no new record.
    const auto gone = waitForPicture(
        window, [&] { return journeyAt(firstDay + 86400); }, 40s, &shown);
    shown.save(QString::fromStdString((folder_ / "window-journey-after-midnight.png").string()));
    EXPECT_TRUE(gone) << "the today line did not go at midnight";

    // The desktop was told: below other windows, on every workspace, in no taskbar or switcher.
    QProcess xprop;
    xprop.setProcessEnvironment(desktop_.environment());
    xprop.start("xprop", {"-id", QString::number(window), "_NET_WM_STATE", "_NET_WM_DESKTOP"});
    ASSERT_TRUE(xprop.waitForFinished(5000));
    const QString properties = QString::fromUtf8(xprop.readAll());
    // (fluxbox has no pager, and no word for leaving one.)
    for (const char* state : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_STICKY"})
        EXPECT_TRUE(properties.contains(state)) << state << " missing: " << properties.toStdString();
    EXPECT_TRUE(properties.contains("4294967295")) << properties.toStdString();

    // One widget a kind and size: a second journey widget leaves at once.
    QProcess& again = startWidget({"--kind", "journey"}, "");
    ASSERT_TRUE(again.waitForFinished(20'000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(again.readAll().contains("already on this desktop"));

    // The picture mode draws the record as it is now; the postcard widget, with no postcard yet, the pet.
    const QImage png = picture({"--kind", "journey", "--at", "2027-01-01T23:00:00Z"}, "journey-small.png");
    EXPECT_EQ(png, journeyAt(firstDay + 23 * 3600, 2));
    EXPECT_NE(png, opaque(widget::render(emptyView, widget::pointSize(WidgetSize::small), 2)));
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium}) {
        const std::string name = size == WidgetSize::small ? "small" : "medium";
        const QImage postcard = picture(
            {"--kind", "postcard", "--size", QString::fromStdString(name), "--at", "2027-01-01T23:00:00Z"},
            "postcard-" + name + ".png");
        const PostcardWidgetView expected{
            .entry = PostcardProvider::snapshot(Instant::fromUnix(firstDay + 23 * 3600), utc, shared_),
            .systemDark = false,
            .size = size,
            .language = "en"};
        EXPECT_FALSE(expected.entry.pet.isNull()) << name;
        EXPECT_EQ(postcard, opaque(widget::render(expected, widget::pointSize(size), 2))) << name;
    }
}

// The desktop's link handler for "pikkapak:" is the application, as its installed entry makes it; false
// without xdg-open, through which Qt opens links on such a desktop.
bool handLinksToTheApplication(const fs::path& folder) {
    if (QProcess::execute("sh", {"-c", "command -v xdg-open >/dev/null"}) != 0)
        return false;
    const fs::path applications = folder / "share" / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / "zaza.quon.pikkapak.desktop")
        << "[Desktop Entry]\nType=Application\nName=TallyRoam\nExec=" << applicationPath()
        << " %u\nMimeType=x-scheme-handler/pikkapak;\n";
    fs::create_directories(folder / "config");
    std::ofstream(folder / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/pikkapak=zaza.quon.pikkapak.desktop\n";
    return true;
}

TEST_F(WidgetOnTheDesktop, AClickOpensThePostOfficeOfTheRunningApplication) {
    if (!handLinksToTheApplication(folder_))
        GTEST_SKIP() << "xdg-open is not installed (the package xdg-utils)";
    app_->launch();
    for (int wait = 0; wait < 300 && !fs::exists(shared_ / "reload-postcard"); ++wait)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(shared_ / "snapshot.json")) << log();
    QProcess& postcard = startWidget({"--kind", "postcard", "--size", "medium"}, "");
    const std::uint32_t window = windowOf(postcard);
    ASSERT_NE(window, 0u) << postcard.readAll().toStdString();
    std::this_thread::sleep_for(1s);
    capture(desktop_.display(), window)
        .save(QString::fromStdString((folder_ / "window-postcard-medium.png").string()));
    ASSERT_TRUE(desktop_.xdotool({"mousemove", "--window", QString::number(window), "80", "80"}));
    ASSERT_TRUE(desktop_.xdotool({"click", "1"}));
    const auto main = watch_->first(
        app_->pid(), [](const MappedWindow& w) { return w.name == "TallyRoam" && w.width >= 400; }, 30s);
    EXPECT_TRUE(main) << "the application's main window did not open on the widget's link\n" << log();
}

// Where no handler for "pikkapak:" links is registered (a build run from its folder), a click on the
// journey widget starts the application beside it with the link, instead of the desktop trying every
// browser; the running copy takes the link and opens its post office.
TEST_F(WidgetOnTheDesktop, WithNoLinkHandlerAClickStartsTheApplicationBesideTheWidget) {
    app_->launch();
    for (int wait = 0; wait < 300 && !fs::exists(shared_ / "reload-journey"); ++wait)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(shared_ / "snapshot.json")) << log();
    QProcess& journey = startWidget({"--kind", "journey"}, "");
    const std::uint32_t window = windowOf(journey);
    ASSERT_NE(window, 0u) << journey.readAll().toStdString();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(desktop_.xdotool({"mousemove", "--window", QString::number(window), "80", "80"}));
    ASSERT_TRUE(desktop_.xdotool({"click", "1"}));
    const auto main = watch_->first(
        app_->pid(), [](const MappedWindow& w) { return w.name == "TallyRoam" && w.width >= 400; }, 30s);
    EXPECT_TRUE(main) << "the application's main window did not open on the widget's link\n" << log();
}

TEST_F(WidgetOnTheDesktop, TheApplicationsPostcardsShowAndAClickOpensTheirLetter) {
    if (!handLinksToTheApplication(folder_))
        GTEST_SKIP() << "xdg-open is not installed (the package xdg-utils)";
    // A month on the road; two of its letters come with a place photo, as the enrichment leaves them.
    // Only letters already delivered are offered: the month's last ones may wait for a later hour.
    LongJourney played = longJourney(30);
    std::vector<std::int64_t> pictured;
    fs::create_directories(app_->dataFolder() / "photos");
    const Instant launched = Instant::now();
    for (auto letter = played.journey.letters.rbegin();
         letter != played.journey.letters.rend() && pictured.size() < 2; ++letter) {
        if (letter->deliverAt > launched)
            continue;
        const std::string name = "place-" + std::to_string(letter->id) + ".png";
        QImage photo(240, 160, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(
                    x, y, y < 100 ? qRgb(0x6C, 0xA8, 0xD8 - y / 2) : qRgb(0x4E, 0x8A + (x / 40) * 6, 0x3C));
        ASSERT_TRUE(photo.save(QString::fromStdString((app_->dataFolder() / "photos" / name).string())));
        letter->photoFile = name;
        pictured.push_back(letter->id);
    }
    ASSERT_EQ(pictured.size(), 2u);
    writeSaves(app_->dataFolder(), played.journey, played.care);

    app_->launch();
    std::optional<PostcardWidgetSnapshot> offered;
    for (int wait = 0; wait < 300 && !(offered && offered->candidates.size() == 2); ++wait) {
        std::this_thread::sleep_for(100ms);
        offered = PostcardWidgetSnapshot::load(shared_);
    }
    ASSERT_TRUE(offered && offered->candidates.size() == 2) << log();

    // The picture mode shows the day's postcard, its photo framed with its place and date.
    const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch());
    const QString at = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now), Qt::UTC).toString(Qt::ISODate);
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium}) {
        const std::string name = size == WidgetSize::small ? "small" : "medium";
        const QImage png = picture({"--kind", "postcard", "--size", QString::fromStdString(name), "--at", at},
                                   "postcard-letter-" + name + ".png");
        const PostcardWidgetView expected{
            .entry = PostcardProvider::snapshot(Instant::fromUnix(now), utc, shared_),
            .systemDark = false,
            .size = size,
            .language = "en"};
        ASSERT_TRUE(expected.entry.candidate);
        EXPECT_FALSE(expected.entry.photo.isNull());
        EXPECT_EQ(png, opaque(widget::render(expected, widget::pointSize(size), 2))) << name;
        EXPECT_EQ(expected.url(), "pikkapak://letter/" + std::to_string(expected.entry.candidate->letterID));
    }

    // The window shows it too; a click opens the application at that letter.
    QProcess& postcard = startWidget({"--kind", "postcard"}, "");
    const std::uint32_t window = windowOf(postcard);
    ASSERT_NE(window, 0u) << postcard.readAll().toStdString();
    QImage shown;
    const auto drawn = waitForPicture(
        window,
        [&] {
            const PostcardWidgetView view{
                .entry = PostcardProvider::snapshot(
                    Instant::fromUnix(static_cast<double>(QDateTime::currentSecsSinceEpoch())), utc, shared_),
                .systemDark = false,
                .size = WidgetSize::small,
                .language = "en"};
            return opaque(widget::render(view, widget::pointSize(WidgetSize::small), 1));
        },
        10s, &shown);
    shown.save(QString::fromStdString((folder_ / "window-postcard-letter.png").string()));
    EXPECT_TRUE(drawn) << "the window does not show the day's postcard";
    ASSERT_TRUE(desktop_.xdotool({"mousemove", "--window", QString::number(window), "80", "80"}));
    ASSERT_TRUE(desktop_.xdotool({"click", "1"}));
    const auto main = watch_->first(
        app_->pid(), [](const MappedWindow& w) { return w.name == "TallyRoam" && w.width >= 400; }, 30s);
    EXPECT_TRUE(main) << "the application's main window did not open on the postcard's link\n" << log();
}

// Where the screen shows the window: its left and top edge.
std::optional<QPoint> placeOf(const DesktopSession& desktop, std::uint32_t window) {
    const std::optional<QString> shell =
        desktop.xdotool({"getwindowgeometry", "--shell", QString::number(window)});
    if (!shell)
        return std::nullopt;
    QPoint at;
    for (const QString& line : shell->split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

TEST_F(WidgetOnTheDesktop, ADraggedWidgetComesBackWhereItWasLeft) {
    QProcess& first = startWidget({"--kind", "postcard"}, "");
    const std::uint32_t window = windowOf(first);
    ASSERT_NE(window, 0u) << first.readAll().toStdString();
    std::this_thread::sleep_for(500ms);
    const std::optional<QPoint> before = placeOf(desktop_, window);
    ASSERT_TRUE(before);
    const fs::path place = folder_ / "config" / "TallyRoam" / "widget-postcard-small.json";
    EXPECT_FALSE(fs::exists(place)) << "a place was kept before the user chose one";

    const QString id = QString::number(window);
    ASSERT_TRUE(desktop_.xdotool({"mousemove", "--window", id, "60", "60"}));
    ASSERT_TRUE(desktop_.xdotool({"mousedown", "1"}));
    for (int step = 0; step < 10; ++step) {
        ASSERT_TRUE(desktop_.xdotool({"mousemove_relative", "--", "15", "9"}));
        std::this_thread::sleep_for(30ms);
    }
    ASSERT_TRUE(desktop_.xdotool({"mouseup", "1"}));
    std::this_thread::sleep_for(1500ms);
    const std::optional<QPoint> dragged = placeOf(desktop_, window);
    ASSERT_TRUE(dragged);
    EXPECT_GT((*dragged - *before).manhattanLength(), 100) << "the window did not follow the drag";
    ASSERT_TRUE(fs::exists(place)) << "the place it was left at was not kept";
    struct stat info {};
    ASSERT_EQ(::stat(place.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    first.kill();
    first.waitForFinished(5000);
    QProcess& second = startWidget({"--kind", "postcard"}, "");
    const std::uint32_t again = windowOf(second);
    ASSERT_NE(again, 0u) << second.readAll().toStdString();
    std::this_thread::sleep_for(500ms);
    const std::optional<QPoint> restored = placeOf(desktop_, again);
    ASSERT_TRUE(restored);
    EXPECT_LE((*restored - *dragged).manhattanLength(), 2)
        << "left at " << dragged->x() << "," << dragged->y() << ", back at " << restored->x() << ","
        << restored->y();
}

}  // namespace
}  // namespace roam::desktop

int main(int argc, char** argv) {
    // The expected pictures are drawn here, offscreen, with the fonts the program ships.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qunsetenv("QT_QPA_PLATFORM");
    roam::pixel::Fonts::registerFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
