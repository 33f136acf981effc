#pragma once

// The application as the desktop sees it: picks the launch mode from the arguments and, for a normal
// start, takes the data folder's lock (or hands the request to the copy that holds it), builds the model
// and its run loop, puts the pet in the tray and owns the main window for the life of the process.
//
//     QApplication qt(argc, argv);
//     return Application::run(std::vector<std::string>(argv, argv + argc));

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Shell/AppUpdater.hpp"
#include "TallyRoam/Shell/StartNotice.hpp"
#include "TallyRoam/Shell/StatusMenu.hpp"
#include "TallyRoam/Shell/WidgetDestination.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "TallyRoam/Shell/MainWindowHost.hpp"

class QMenu;
class QSystemTrayIcon;

namespace roam::app {

class AppModel;
class DBusSessionEvents;
class X11WorkspaceEvents;
class FloatingController;
class NotchController;
class FileUserDefaults;
class InstanceChannel;
class InstanceLock;
class LetterNotifications;
class ModelRuntime;
class QuitSignals;
class RunLoop;
class SystemRunLoopClock;

class Application final : public QObject {
    Q_OBJECT

  public:
    struct Options {
        // The main window's content; none: the placeholder (the pet and its city).
        MainWindowHost::ContentFactory content = {};
        // Whether the desktop offers a tray; none: asked of the platform, now and every few seconds.
        std::function<bool()> trayAvailable = {};
        // How a start that cannot go on is told besides standard error: a small window, else a notification.
        StartNoticeOptions notice = {};
        // Qt runs offscreen because the desktop offers no display (lacksDisplay): a copy that would run
        // could show nothing, so it says so and ends; a second copy still hands its request on.
        bool displayless = false;
        // The HTTPS client of the hub and the other outside services; none: the platform's.
        std::shared_ptr<HttpClient> http = {};
        // The session bus of the secret store, the notifications and the screen-lock signals; none: the
        // process's own. A test hands in a bus of its own, which the process's, fixed at its first use,
        // cannot be.
        std::optional<QDBusConnection> sessionBus = {};
    };

    // Runs the mode the arguments ask for and gives the process's exit status.
    static int run(const std::vector<std::string>& arguments);
    static int run(const std::vector<std::string>& arguments, Options options);

    explicit Application(Options options);
    ~Application() override;

    // A normal start; none when it has finished (keep the event loop running), else the exit status.
    std::optional<int> start(const std::vector<std::string>& arguments);

    AppModel* model() const { return model_.get(); }
    // The run loop and the links it fills; none before a normal start.
    ModelRuntime* runtime() const { return runtime_.get(); }
    MainWindowHost* mainWindow() const { return mainWindow_; }
    QSystemTrayIcon* tray() const { return tray_; }
    const AppUpdater* updater() const { return updater_.get(); }

    // The deep links of the arguments, or of a second copy: opened at once after the start, else parked.
    void openURLs(const std::vector<std::string>& urls);
    void openWidget(const WidgetDestination& destination);
    void openMain(bool userInitiated);
    void updateSurfaces();
    void perform(StatusAction action);
    // Ends the application as the desktop expects of Quit, whatever window shows: the event loop
    // returns, the run loop ends the usage tool's child and the saves asked for are finished.
    void quit();
    std::vector<StatusMenuEntry> menuEntries() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Built on first use, as the shell shows the floating pet.
    FloatingController& floating();
    void openFromSurface();
    // The notch surfaces of every screen, shown or hidden.
    void showNotch(bool shown);
    void followAppearance();
    void fillMenu(QMenu& menu);
    void followTray();
    QImage statusImage() const;
    // Before the model: the start's window drawn from the start look (the floating card's stand-in, or
    // the main window a link opens), waited for until it is exposed and painted. Nothing where the look
    // cannot be read.
    void showStartLook(const std::filesystem::path& folder, bool forMainWindow);
    // The rest of the start, once the window the start showed is drawn: the loaded letters settled,
    // then the run loop started. At once (through the event loop) when no window shows.
    void finishStartOnceDrawn();
    // Once, whichever asks first: the first drawing, the wait's end, a letter link or a refresh.
    void finishStart();

    static constexpr int firstDrawWait = 1000;  // ms
    static constexpr int startLookWait = 200;   // ms

    Options options_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<InstanceChannel> channel_;
    std::unique_ptr<FileUserDefaults> defaults_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<DBusSessionEvents> sessionEvents_;
    std::unique_ptr<X11WorkspaceEvents> workspaces_;  // a switch of workspace collapses an open notch
    std::unique_ptr<SystemRunLoopClock> clock_;
    // After the model: the loop and the links over it go first.
    std::unique_ptr<ModelRuntime> runtime_;
    RunLoop* loop_ = nullptr;
    std::unique_ptr<AppUpdater> updater_;
    std::unique_ptr<LetterNotifications> notifications_;
    std::unique_ptr<FloatingController> floating_;
    std::unique_ptr<NotchController> notch_;
    std::optional<WidgetDestination> pendingWidgetOpen_;
    QPointer<MainWindowHost> mainWindow_;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<QMenu> trayMenu_;
    QTimer trayWatch_;
    std::unique_ptr<QuitSignals> quitSignals_;
    bool started_ = false;           // the start is done: the event loop is the application's
    bool quitWhenStarted_ = false;   // a quit signal came while the start ran
    bool startFinished_ = false;     // the loaded letters are settled and the run loop started
    QPointer<QWindow> firstWindow_;  // the start's window, until it is drawn
    std::unique_ptr<QWidget> startCard_;  // the floating card's stand-in, until the start is finished
};

// The model's side of a widget link: a known letter on the mail tab, selected and read; anything else
// (the post office, a letter while locked or in the first run, an unknown number) the home tab.
void openWidgetDestination(AppModel& model, const WidgetDestination& destination);

}  // namespace roam::app
