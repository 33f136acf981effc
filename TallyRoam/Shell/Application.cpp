#include <cstdio>
#include <random>

#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Engines/Save/JourneyReadAhead.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/ChildProcess.hpp"
#include "TallyRoam/Platform/FolderOwner.hpp"
#include "TallyRoam/Platform/InstanceChannel.hpp"
#include "TallyRoam/Platform/InstanceLock.hpp"
#include "TallyRoam/Platform/LoginItem.hpp"
#include "TallyRoam/Platform/Notifier.hpp"
#include "TallyRoam/Platform/PrivateTemporaryFile.hpp"
#include "TallyRoam/Platform/ProcessStart.hpp"
#include "TallyRoam/Platform/QuitSignals.hpp"
#include "TallyRoam/Platform/SecretServiceStore.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Platform/SingleInstance.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Platform/WorkspaceEvents.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Scanning/RunLoopClock.hpp"
#include "TallyRoam/Shell/DashboardMeasurement.hpp"
#include "TallyRoam/Shell/LaunchOptions.hpp"
#include "TallyRoam/Shell/LetterNotifications.hpp"
#include "TallyRoam/Shell/ModelRuntime.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Shell/SnapshotMode.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Notch/NotchController.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripController.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/StartLook.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWindow>

namespace roam::app {

namespace {

// Calls `exposed` when the window is first exposed, after the exposure (and its painting) is handled.
class ExposureWatch final : public QObject {
  public:
    ExposureWatch(QWindow* window, std::function<void()> exposed)
        : window_(window), exposed_(std::move(exposed)) {
        window_->installEventFilter(this);
    }
    ~ExposureWatch() override {
        if (window_)
            window_->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (window_ && window_->isExposed())
                        exposed_();
                },
                Qt::QueuedConnection);
        return false;
    }

  private:
    QPointer<QWindow> window_;
    std::function<void()> exposed_;
};

void writeError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// What copies killed before this start left: staging files in the data folder, whose lock this copy now
// holds (so nothing else writes there), and usage-report folders in the temporary folder, which copies of
// other data folders share (so only the folders that no running copy holds go). Both only when older than
// this process.
void clearLeftovers(const std::filesystem::path& dataFolder) {
    PrivateStorage::removeStagingLeftovers(dataFolder, processStartTime());
    PrivateTemporaryFile::removeLeftovers(processStartTime());
}

std::vector<std::string> systemLanguages() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages())
        languages.push_back(language.toStdString());
    return languages;
}

Language systemLanguage() {
    return resolveLanguage(systemLanguages());
}

// The desktop's scheme, as its palette's window colour tells it.
ThemeScheme paletteScheme() {
    const QColor window = QApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? ThemeScheme::dark : ThemeScheme::light;
}

// A start that cannot go on: `error` on standard error, then `shown` where a user who started from the
// desktop's menu sees it, until it is closed or a quit signal comes; the exit status.
int refuseStart(const StartNoticeOptions& notice, const QuitSignals& quit, const L10n& l10n,
                const std::string& error, const std::string& shown) {
    writeError(error);
    Theme::registerFonts();
    showStartNotice({.title = l10n("app.name"), .text = shown}, notice, &quit);
    return 1;
}

int refuseStart(const StartNoticeOptions& notice, const QuitSignals& quit, const L10n& l10n,
                const std::string& text) {
    return refuseStart(notice, quit, l10n, text, text);
}

// The home tab's departure hint and gift line, for the notch's expanded panel.
NotchExpandedView::Actions::DepartureHint notchDepartureHint(AppModel& model) {
    if (!model.state() || !model.care() || !model.catalog())
        return {};
    const L10n l10n(model.language());
    const DepartureHintDisplay hint = DepartureHintDisplay::make(
        {.journey = *model.state(),
         .care = *model.care(),
         .now = model.now(),
         .catalog = *model.catalog(),
         .l10n = l10n,
         .heldGiftIDs = InventoryFlows(model, [] { return Instant::now(); }).heldGifts()},
        Calendar::current());
    NotchExpandedView::Actions::DepartureHint shown{.hint = hint.hint, .gift = std::nullopt};
    if (hint.gift)
        shown.gift = std::pair(hint.gift->itemID, hint.gift->line);
    return shown;
}

}  // namespace

void openWidgetDestination(AppModel& model, const WidgetDestination& destination) {
    const auto* letter = std::get_if<WidgetDestination::Letter>(&destination.value);
    const std::optional<JourneyState>& state = model.state();
    const bool known = letter && !model.isLocked() && !model.onboarding() && state &&
                       std::any_of(state->letters.begin(), state->letters.end(),
                                   [&](const Letter& each) { return each.id == letter->id; });
    if (!known) {
        model.navigate(MainTab::home);
        return;
    }
    model.openNotificationLetter(letter->id);  // the clock's now, all mail, the letter selected, the mail tab
    model.setDeferredReplyLetterID(std::nullopt);
    JourneyState journey = *state;
    if (MailWorkflow::markRead(journey, letter->id, model.now(), true))
        model.change({.state = std::move(journey)});
}

Application::Application(Options options) : options_(std::move(options)) {
    if (!options_.content)
        // The tabs read the running loop's quota link and dashboard store, so what the loop loads shows.
        options_.content = [this](AppModel& model) {
            MainWindowServices services;
            if (runtime_)
                services.settingsRuntime = &runtime_->settings();
            if (runtime_ && loop_) {  // the loop runs: its quota link is made
                services.quota = &runtime_->quota();
                services.dashboard = &runtime_->dashboardStore();
                services.homeWeather = runtime_->enrichment().homeWeather();
                services.tripFootprints = runtime_->hub().footprints();
                services.enrichPlace = [this](std::int64_t letterID) {
                    if (runtime_)
                        runtime_->enrichment().enrichPlace(letterID);
                };
                services.refresh = [this] {
                    if (!loop_)
                        return;
                    finishStart();
                    loop_->scheduleScan(true);
                };
            }
            return rootContent(model, services);
        };
    if (!options_.trayAvailable)
        options_.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

Application::~Application() {
    delete mainWindow_.data();
    if (loop_)
        loop_->stop();
    // What the usage tool left running, also what it detached from its group, ends with the application.
    if (lock_)
        ChildProcess::endLeftovers();
}

int Application::run(const std::vector<std::string>& arguments) {
    return run(arguments, Options{});
}

int Application::run(const std::vector<std::string>& arguments, Options options) {
    // Every mode draws in the pixel font, so it is there before any window shows: a normal start
    // registers it once its saves are on their way, or before it tells why it cannot go on.
    const LaunchMode mode = launchModeOf(arguments);
    if (mode != LaunchMode::normal)
        Theme::registerFonts();
    // The room's help and every other tip speak in the pixel font too, not in the desktop's own.
    QToolTip::setFont(PixelFont::font(12));
    switch (mode) {
        case LaunchMode::measureDashboard:
            return DashboardMeasurement::runIfAsked(arguments).value_or(1);
        case LaunchMode::snapshot: {
            FileUserDefaults defaults(FileUserDefaults::standardFile());
            const SnapshotCheck check =
                checkSnapshot(arguments, AppModel::processEnvironment(), defaults.string("language"),
                              systemLanguage(), QDir::currentPath().toStdString());
            const Language language =
                check.refusal ? check.refusal->language : check.request->language.value_or(systemLanguage());
            const L10n l10n(language);
            if (check.refusal) {
                writeError(l10n(check.refusal->key));
                return 1;
            }
            if (const std::optional<std::string> problem = folderWriteProblem(check.request->output)) {
                writeError(l10n("snapshot.unwritableOutput", check.request->output.string(), *problem));
                return 1;
            }
            return runSnapshotMode(*check.request, AppModel::processEnvironment());
        }
        case LaunchMode::normal:
            break;
    }
    Application application(std::move(options));
    if (const std::optional<int> status = application.start(arguments))
        return *status;
    return QApplication::exec();
}

std::optional<int> Application::start(const std::vector<std::string>& arguments) {
    // A logout, `kill` or Ctrl+C in a terminal quits as the menu does, from before the start writes
    // anything: one that comes while the start runs is kept until it is done.
    quitSignals_ = std::make_unique<QuitSignals>();
    connect(quitSignals_.get(), &QuitSignals::received, this, [this] {
        if (started_)
            quit();
        else
            quitWhenStarted_ = true;
    });
    const std::filesystem::path folder = AppModel::defaultDataDirectory(AppModel::processEnvironment());
    const L10n words(systemLanguage());
    if (const std::optional<std::string> refusal = dataFolderRefusal(folder))
        return refuseStart(options_.notice, *quitSignals_, words, words(*refusal, folder.string()));
    const std::vector<std::string> links(arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(),
                                         arguments.end());
    std::string request(InstanceChannel::activateMessage);
    for (const std::string& link : links)
        if (WidgetDestination::fromURL(link)) {
            request = link;
            break;
        }
    SingleInstanceOutcome outcome;
    try {
        outcome = SingleInstance::start(folder, request);
    } catch (const std::exception& error) {
        // A read-only folder, say. Standard error keeps its usual words; the window speaks the
        // user's language.
        return refuseStart(options_.notice, *quitSignals_, words,
                           "Could not lock " + folder.string() + ": " + error.what() + "\n",
                           words(L10nKeys::launchLockFailedKey, folder.string(), std::string(error.what())));
    }
    if (!outcome.lock) {
        if (outcome.forwarded)
            return 0;  // the running copy has it
        // The running copy did not answer (its channel could not be made, say): the click or the link would
        // be lost without a word.
        return refuseStart(options_.notice, *quitSignals_, words,
                           words(L10nKeys::launchUnreachableKey, folder.string()));
    }
    if (options_.displayless)
        return refuseStart(options_.notice, *quitSignals_, words, words(L10nKeys::launchNoDisplayKey));
    lock_ = std::move(outcome.lock);
    // The content's city catalog and the journey, the largest reads of the start, load on workers while
    // the rest of the start goes on.
    ContentReadAhead contentAhead(outcome.canonicalFolder, applicationContentFolder(),
                                  AppModel::appVersion());
    JourneyReadAhead journeyAhead(outcome.canonicalFolder, JourneySave::codec(),
                                  JourneyState::currentVersion);
    defaults_ = std::make_unique<FileUserDefaults>(FileUserDefaults::standardFile());
    // While they read, the start's window comes up drawn from what little it needs: the pet on the
    // desktop, or the main window a link opens or that stands in for a missing tray.
    showStartLook(outcome.canonicalFolder,
                  WidgetDestination::firstOf(links).has_value() || !options_.trayAvailable());
    Theme::registerFonts();
    clearLeftovers(outcome.canonicalFolder);
    openURLs(links);  // parked until the start is done

    channel_ = std::make_unique<InstanceChannel>(outcome.canonicalFolder);
    connect(channel_.get(), &InstanceChannel::activateRequested, this, [this] { openMain(true); });
    connect(channel_.get(), &InstanceChannel::urlReceived, this,
            [this](const QString& url) { openURLs({url.toStdString()}); });
    channel_->listen();

    const QDBusConnection sessionBus = options_.sessionBus.value_or(QDBusConnection::sessionBus());
    // The dashboard's store and disk copy come before the model, whose construction reads the copy.
    // The hub's address comes from the environment; its device key lives in the desktop's secret service
    // or in a private file of the data folder, wherever it was made. The forecast's address may come from
    // the environment too.
    runtime_ = std::make_unique<ModelRuntime>(
        outcome.canonicalFolder,
        HubServices::Options{.environment = AppModel::processEnvironment(),
                             .http = options_.http,
                             .secrets = makeSecretPlaces(outcome.canonicalFolder / "secrets", sessionBus)},
        EnrichmentServices::Options{.environment = AppModel::processEnvironment(), .http = options_.http});
    const std::shared_ptr<ShellHooks> hooks = runtime_->hooks();
    std::random_device random;
    model_ = std::make_unique<AppModel>(AppModel::Options{.defaults = defaults_.get(),
                                                          .directory = outcome.canonicalFolder,
                                                          .journeyReadAhead = std::move(journeyAhead),
                                                          .contentReadAhead = std::move(contentAhead),
                                                          .onboardingSeed = random(),
                                                          .systemLanguages = systemLanguages,
                                                          .services = hooks,
                                                          .keepsLocalMetrics = true,
                                                          .writesStartInBackground = true,
                                                          .settlesLoadedLettersWhenAsked = true});
    // A recovery starts the run loop itself, through the hooks, before it tells of the lock change:
    // starting it here too would write the widget files and ask for the hub's configuration twice.
    model_->onLockChange = [this] { updateSurfaces(); };
    model_->onDisplayChange = [this] { updateSurfaces(); };
    model_->onLanguageChange = [this] {
        if (mainWindow_)
            mainWindow_->retitle();
        if (tray_)
            tray_->setToolTip(QString::fromStdString(model_->viewEnvironment().l10n()("app.name")));
    };
    model_->onNotificationOpen = [this] { openMain(true); };
    followAppearance();
    qApp->installEventFilter(this);  // the desktop's palette changes with its light or dark style

    updater_ = std::make_unique<AppUpdater>(false, model_->language(), *defaults_, std::nullopt);
    hooks->updater = updater_.get();
    runtime_->settings().updates = [this] { return updater_->state(); };
    runtime_->settings().setBetaUpdates = [this](bool on) { updater_->setReceivesBetaUpdates(on); };
    auto* notifier = new DBusNotifier(sessionBus, QStringLiteral("TallyRoam"), this);
    notifications_ = std::make_unique<LetterNotifications>(*model_, *defaults_, notifier);
    notifications_->onOpenLetter = [hooks](std::optional<std::int64_t> id) {
        if (hooks->openLetter)
            hooks->openLetter(id);
    };
    connect(notifier, &DBusNotifier::activated, notifications_.get(), &LetterNotifications::activated);
    hooks->notifications = notifications_.get();

    sessionEvents_ = std::make_unique<DBusSessionEvents>(QDBusConnection::systemBus(), sessionBus);
    DisplaySleepMonitor::shared().follow(*sessionEvents_);  // a locked screen stops every animation
    workspaces_ = std::make_unique<X11WorkspaceEvents>();
    clock_ = std::make_unique<SystemRunLoopClock>();
    runtime_->run(
        *model_, {.clock = clock_.get(), .sessionEvents = sessionEvents_.get(), .isDashboardVisible = [this] {
                      return mainWindow_ && mainWindow_->isVisible() && dashboardVisible(*model_);
                  }});
    loop_ = &runtime_->loop();

    // A session manager's last call before the logout finishes the saves asked for.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { model_->finishSaves(); });
    runtime_->settings().quit = [this] { quit(); };

    // The window the start is for shows first (the link's main window, else the floating pet), drawn
    // from the journey and the pet as loaded; the tray, a round of questions to the desktop, comes after
    // it, and the settling of the loaded letters and the run loop once the window is drawn.
    if (const std::optional<WidgetDestination> pending = std::exchange(pendingWidgetOpen_, std::nullopt))
        openWidget(*pending);
    updateSurfaces();
    followTray();
    finishStartOnceDrawn();
    trayWatch_.setInterval(5000);
    connect(&trayWatch_, &QTimer::timeout, this, &Application::followTray);
    trayWatch_.start();
    // Nobody opens the tray of a locked screen: the watch rests until it is unlocked.
    DisplaySleepMonitor::shared().listen(this, [this] {
        if (DisplaySleepMonitor::shared().isAsleep()) {
            trayWatch_.stop();
        } else if (!trayWatch_.isActive()) {
            followTray();
            trayWatch_.start();
        }
    });
    started_ = true;
    if (quitWhenStarted_)
        QMetaObject::invokeMethod(this, &Application::quit, Qt::QueuedConnection);
    return std::nullopt;
}

void Application::showStartLook(const std::filesystem::path& folder, bool forMainWindow) {
    const std::optional<StartLook> look = readStartLook({.dataFolder = folder,
                                                         .ownContent = applicationContentFolder(),
                                                         .appVersion = AppModel::appVersion(),
                                                         .defaults = defaults_.get(),
                                                         .systemLanguages = systemLanguages(),
                                                         .systemScheme = paletteScheme()});
    if (!look)
        return;
    QWidget* shown = nullptr;
    if (forMainWindow) {
        mainWindow_ = new MainWindowHost(startWindowContent(*look),
                                         QString::fromStdString(L10n(look->language)("app.name")));
        mainWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
        mainWindow_->present();
        shown = mainWindow_.data();
    } else if (look->floatingCard && FloatingController::desktopSupportsFloating()) {
        startCard_ = showStartCard(*look);
        shown = startCard_.get();
    }
    QWindow* handle = shown != nullptr ? shown->windowHandle() : nullptr;
    if (handle == nullptr || handle->isExposed())
        return;
    // The window paints while its exposure is handled; the model's construction, which waits for the
    // journey, comes after that. A desktop that does not expose it holds the start up no longer than this.
    QEventLoop exposure;
    ExposureWatch watch(handle, [&exposure] { exposure.quit(); });
    QTimer::singleShot(startLookWait, &exposure, &QEventLoop::quit);
    exposure.exec(QEventLoop::ExcludeUserInputEvents);
}

void Application::finishStartOnceDrawn() {
    if (startFinished_)
        return;
    QWidget* shown = nullptr;
    if (mainWindow_ && mainWindow_->isVisible())
        shown = mainWindow_.data();
    else if (floating_ && floating_->panel() != nullptr && floating_->panel()->isVisible())
        shown = floating_->panel();
    firstWindow_ = shown != nullptr ? shown->windowHandle() : nullptr;
    // Only the notch or the tray: nothing to wait for. A window the start look showed is exposed
    // already; the model's content in it paints before the queued call.
    if (!firstWindow_ || firstWindow_->isExposed()) {
        QMetaObject::invokeMethod(this, &Application::finishStart, Qt::QueuedConnection);
        return;
    }
    // A window drawn in its first exposure; one the desktop does not expose (on another workspace, say)
    // holds the rest of the start up no longer than this.
    firstWindow_->installEventFilter(this);
    QTimer::singleShot(firstDrawWait, this, &Application::finishStart);
}

void Application::finishStart() {
    if (std::exchange(startFinished_, true))
        return;
    if (firstWindow_)
        firstWindow_->removeEventFilter(this);
    firstWindow_ = nullptr;
    startCard_.reset();  // not taken by the card: the window the start showed instead stands drawn
    model_->settleLoadedLetters();
    // A window presented before the letters were settled had its day's mail held back until now.
    if (model_->mainWindowPresented())
        PresenceFlows(*model_, model_->clock()).processCompanionMail();
    // A recovery made before this started the loop itself.
    if (!model_->scanBook().hasStarted)
        loop_->start();
}

void Application::followAppearance() {
    model_->systemAppearanceChanged(paletteScheme());
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && model_)
        followAppearance();
    // The window paints while its exposure is handled: the rest of the start comes after it.
    if (watched == firstWindow_ && event->type() == QEvent::Expose && firstWindow_->isExposed())
        QMetaObject::invokeMethod(this, &Application::finishStart, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void Application::followTray() {
    const bool available = options_.trayAvailable();
    if (available && !tray_) {
        trayMenu_ = std::make_unique<QMenu>();
        connect(trayMenu_.get(), &QMenu::aboutToShow, this, [this] {
            trayMenu_->clear();
            fillMenu(*trayMenu_);
        });
        fillMenu(*trayMenu_);
        tray_ = new QSystemTrayIcon(QIcon(QPixmap::fromImage(statusImage())), this);
        tray_->setToolTip(QString::fromStdString(model_->viewEnvironment().l10n()("app.name")));
        tray_->setContextMenu(trayMenu_.get());
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                perform(StatusAction::openMain);
        });
        tray_->show();
    } else if (!available && tray_) {
        delete tray_;
        tray_ = nullptr;
        trayMenu_.reset();
        openMain(false);  // the window stands in for the tray, without a word about it
    } else if (!available && (!mainWindow_ || !mainWindow_->attached())) {
        openMain(false);  // also the start look's window, which has no model behind it yet
    }
    if (mainWindow_)
        mainWindow_->setClosingQuits(tray_ == nullptr);
}

QImage Application::statusImage() const {
    QImage image(16, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::optional<CityCatalog>& catalog = model_->catalog();
    if (!catalog)
        return image;
    const std::optional<PetID> pet =
        model_->state() ? std::optional(model_->state()->pet) : catalog->pets().defaultID();
    if (!pet)
        return image;
    const QImage frame = Sprites::image({.pet = *pet}, catalog->pets());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(image.rect(), frame);
    return image;
}

FloatingController& Application::floating() {
    if (!floating_)
        floating_ = std::make_unique<FloatingController>(
            *model_, FloatingController::Options{
                         .onOpen = [this] { openFromSurface(); },
                         .sessionEvents = sessionEvents_.get(),
                         .weather = runtime_->enrichment().petWeather(),
                         .makeRoadStrip =
                             [](const RoadStripSurface::Context& context, const std::string& display) {
                                 return std::make_unique<RoadStripController>(
                                     context, RoadStripController::Options{.display = display});
                             }});
    return *floating_;
}

// What a double click on a pet surface opens: the post office, counted as the user's visit.
void Application::openFromSurface() {
    model_->recordMetricsInteraction();
    model_->navigate(MainTab::home);
    openMain(true);
}

void Application::updateSurfaces() {
    if (tray_)
        tray_->setIcon(QIcon(QPixmap::fromImage(statusImage())));
    if (!sessionEvents_)
        return;  // before the start has finished: its end comes back here
    if (!model_->isLocked() && !model_->onboarding()) {
        showNotch(model_->notchEnabled());
        if (model_->floatingEnabled()) {
            if (startCard_)
                floating().adoptStandingWindow(std::move(startCard_));
            floating().show();  // the card or the road strip, as the style says
        } else if (floating_)
            floating_->hide();
        return;
    }
    // Locked, or the first run: no pet on the desktop, the main window in front.
    showNotch(false);
    if (floating_)
        floating_->hide();
    openMain(false);
}

void Application::showNotch(bool shown) {
    // Like the card and the strip, the notch cannot place itself on a Wayland-only desktop.
    shown = shown && FloatingController::desktopSupportsFloating();
    if (shown && !notch_ && sessionEvents_)
        notch_ = std::make_unique<NotchController>(
            *model_, NotchController::Options{.onOpen =
                                                  [this] {
                                                      model_->recordMetricsInteraction();
                                                      model_->navigate(MainTab::home);
                                                      openMain(true);
                                                  },
                                              .departureHint = [this] { return notchDepartureHint(*model_); },
                                              .workspaces = workspaces_.get()});
    if (notch_) {
        if (shown)
            notch_->show();
        else
            notch_->hide();
    }
}

std::vector<StatusMenuEntry> Application::menuEntries() const {
    StatusMenuState state = statusMenuState(*model_);
    if (updater_->availableUpdate())
        state.availableUpdate = updater_->availableUpdate()->version;
    state.updatesFromPackages = !updater_->isAvailable();
    if (loop_ && loop_->todayTotals())
        state.todayTokens = loop_->todayTotals()->total();
    state.surfacesUnavailable = !FloatingController::desktopSupportsFloating();
    return statusMenu(state, model_->viewEnvironment().l10n());
}

void Application::fillMenu(QMenu& menu) {
    for (const StatusMenuEntry& entry : menuEntries()) {
        if (entry.title.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(entry.title));
        action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(*entry.checked);
        }
        if (entry.action == StatusAction::quit)
            action->setShortcut(QKeySequence::Quit);
        connect(action, &QAction::triggered, this, [this, what = entry.action] { perform(what); });
    }
}

void Application::perform(StatusAction action) {
    switch (action) {
        case StatusAction::none:
        case StatusAction::checkForUpdates:  // no updater here: distributions update the package
            return;
        case StatusAction::openMain:
            model_->navigate(MainTab::home);
            openMain(true);
            return;
        case StatusAction::refresh:
            finishStart();
            loop_->scheduleScan(true);
            return;
        case StatusAction::toggleNotch:
            model_->setNotchEnabled(!model_->notchEnabled());
            return;
        case StatusAction::toggleFloating:
            model_->setFloatingEnabled(!model_->floatingEnabled());
            return;
        case StatusAction::openSettings:
            model_->setShowingSettings(true);
            openMain(true);
            return;
        case StatusAction::quit:
            quit();
            return;
    }
}

void Application::quit() {
    // Not Qt's quit: that first asks every window to close, and the main window, which only hides when
    // it closes, would refuse and keep the process running.
    QCoreApplication::exit(0);
}

void Application::openURLs(const std::vector<std::string>& urls) {
    const std::optional<WidgetDestination> destination = WidgetDestination::firstOf(urls);
    if (!destination)
        return;
    if (lock_ && loop_)
        openWidget(*destination);
    else
        pendingWidgetOpen_ = destination;
}

void Application::openWidget(const WidgetDestination& destination) {
    // A letter is read on the settled journey, as it always was.
    if (std::holds_alternative<WidgetDestination::Letter>(destination.value))
        finishStart();
    model_->recordMetricsMainWindowOpen();
    openWidgetDestination(*model_, destination);
    openMain(false);
}

void Application::openMain(bool userInitiated) {
    if (userInitiated)
        model_->recordMetricsMainWindowOpen();
    if (!mainWindow_ || !mainWindow_->attached()) {
        if (mainWindow_)
            mainWindow_->attach(*model_, options_.content);  // the start look's window
        else
            mainWindow_ = new MainWindowHost(*model_, options_.content);
        mainWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
        mainWindow_->setMenuFiller([this](QMenu& menu) { fillMenu(menu); });
        // The window opens clear of the pet's notch and card, where the desktop has room for all three.
        mainWindow_->setKeepClear([this] {
            std::vector<QRect> panels;
            // The notch as far as it opens under the pointer: a title bar below the collapsed notch alone
            // lies under the open panel, which stays open while the pointer moves down to grab it.
            if (notch_)
                for (const std::unique_ptr<NotchSurface>& surface : notch_->surfaces())
                    if (surface->panel() != nullptr && surface->panel()->isVisible()) {
                        const NotchPresentation& notch = surface->presentation();
                        panels.push_back(notch.metrics().animationFrame(notch.area()).toAlignedRect());
                    }
            if (floating_ && floating_->panel() != nullptr && floating_->panel()->isVisible())
                panels.push_back(floating_->panel()->frameGeometry());
            return panels;
        });
        mainWindow_->setQuit([this] { quit(); });
        mainWindow_->setClosingQuits(tray_ == nullptr);
    }
    mainWindow_->present();
}

}  // namespace roam::app
