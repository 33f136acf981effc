/*
 * Runs one frameless widget window: it loads a timeline, shows the entry that is due, and handles
 * clicks, drags and the remembered position. `reload` fills the list for the widget's kind and
 * `advance` picks the index in `shown_`, which painting, the accessible name and the link all use.
 * Timers call `advance` as time passes, while the folder watcher calls `reload` when a bridge
 * file's stamp changes or the folder appears. Positions are saved through a short delay timer, and
 * only after the user has dragged the window.
 */
#include "PikkapakWidget/WidgetHost.hpp"

#include "PikkapakWidget/LinkOpener.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include "PikkapakWidget/DesktopWindow.hpp"
#include "PikkapakWidget/WidgetTexts.hpp"
#include "PikkapakWidget/WidgetViews.hpp"

namespace roam::widget {

namespace fs = std::filesystem;

namespace {

Instant now() {
    return Instant::fromUnix(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

// Longer waits are checked again every minute: a suspended machine's timers do not count the sleep.
constexpr int longestWait = 60'000;

}  // namespace

bool desktopIsDark() {
    // Lightness runs from 0 to 255, so 128 splits the range in half.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

WidgetHost::WidgetHost(const WidgetOptions& options, std::optional<fs::path> folder)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                           Qt::WindowDoesNotAcceptFocus),
      options_(options),
      folder_(std::move(folder)),
      language_(WidgetTexts::systemLanguage()) {
    setFixedSize(pointSize(options_.size));
    setWindowTitle(QString::fromStdString(WidgetTexts::text(
        options_.kind == WidgetKind::journey ? "widget.name" : "widget.postcard.name", language_)));
    // Qt no longer clears the background before painting, so the view has to cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    // `next_` fires once for the coming entry, while `check_` repeats every minute whatever
    // `next_` does.
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &WidgetHost::advance);
    check_.setInterval(longestWait);
    connect(&check_, &QTimer::timeout, this, &WidgetHost::advance);
    check_.start();
    placeSaver_.setSingleShot(true);
    // Each move restarts this wait, so a drag is written once, half a second after the last
    // movement.
    placeSaver_.setInterval(500);
    connect(&placeSaver_, &QTimer::timeout, this, &WidgetHost::savePlace);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WidgetHost::folderChanged);
    watch();
    // Taken after watching begins and before the first read. A bridge touched during that read
    // then differs from this stamp, and the notification leads to another reload.
    bridge_ = bridgeStamp();
    restorePlace();
    reload();
}

void WidgetHost::reload() {
    ++reloads_;
    const Calendar calendar = Calendar::current();
    if (options_.kind == WidgetKind::journey)
        journey_ = JourneyProvider::timeline(now(), calendar, folder_);
    else
        postcards_ = PostcardProvider::timeline(now(), calendar, folder_);
    // The old index belonged to the old list. `advance` then moves on from the first entry to the
    // one due now.
    shown_ = 0;
    advance();
}

// Safe to call at any time and from several timers: it works out the due entry from the clock, not
// from how often it was called.
void WidgetHost::advance() {
    const Instant at = now();
    const auto dateOf = [&](std::size_t i) {
        return options_.kind == WidgetKind::journey ? journey_[i].date : postcards_[i].date;
    };
    const std::size_t count = options_.kind == WidgetKind::journey ? journey_.size() : postcards_.size();
    if (count == 0)
        return;
    std::size_t index = shown_;
    // Moves over several entries at once if need be: with entries for Monday, Tuesday and
    // Wednesday, a machine woken on Wednesday goes straight from index 0 to 2.
    while (index + 1 < count && dateOf(index + 1) <= at)
        ++index;
    // After its last entry the postcard timeline is asked for again; the journey's stays.
    if (options_.kind == WidgetKind::postcard && index + 1 == count && count > 1 && dateOf(index) <= at) {
        // `reload` calls `advance` again on the fresh list, so this call must stop here. The
        // `count > 1` test keeps a list with a single, already due entry from reloading itself
        // without end.
        reload();
        return;
    }
    shown_ = index;
    setAccessibleName(QString::fromStdString(options_.kind == WidgetKind::journey
                                                 ? WidgetTexts::text("widget.name", language_)
                                                 : PostcardWidgetView{.entry = postcards_[shown_],
                                                                      .systemDark = false,
                                                                      .size = options_.size,
                                                                      .language = language_}
                                                       .accessibleName()));
    // Stopped first, so that on the last entry no earlier wait is left running.
    next_.stop();
    if (shown_ + 1 < count) {
        // Rounded up so the timer is not set short of the date: 250.4 ms becomes 251. A wait of
        // three hours is cut to one minute, after which `advance` finds the same entry and sets
        // the timer again.
        const double wait = std::ceil(dateOf(shown_ + 1).since(at) * 1000.0);
        next_.start(static_cast<int>(std::clamp(wait, 0.0, static_cast<double>(longestWait))));
    }
    update();
}

std::optional<fs::file_time_type> WidgetHost::bridgeStamp() const {
    if (!folder_)
        return std::nullopt;
    // The journey widget follows the postcard bridge too: the postcard record carries the application's
    // appearance, which both widgets take. Each request touches its bridge, so the latest stamp moves.
    std::vector<std::string> kinds{kindName(options_.kind)};
    if (options_.kind == WidgetKind::journey)
        kinds.push_back(kindName(WidgetKind::postcard));
    // Stays empty when no bridge file exists, which `folderChanged` can compare like any other
    // stamp.
    std::optional<fs::file_time_type> latest;
    for (const std::string& kind : kinds) {
        std::error_code error;
        const fs::path bridge = *folder_ / ("reload-" + kind);
        // The status is that of the path itself, so a symbolic link is not followed and is skipped
        // like a missing file.
        if (!fs::is_regular_file(fs::symlink_status(bridge, error)))
            continue;
        const fs::file_time_type stamp = fs::last_write_time(bridge, error);
        if (!error && (!latest || stamp > *latest))
            latest = stamp;
    }
    return latest;
}

void WidgetHost::watch() {
    if (!folder_)
        return;
    // The folder itself once it is there; until then the nearest folders above it, to see it made.
    QStringList wanted;
    std::error_code error;
    // Climbs until the first real folder. If only "/a" exists of "/a/b/Widget", "/a" is watched;
    // once "b" is made, the next call moves the watch down to "/a/b". The root folder itself is
    // not watched.
    for (fs::path at = *folder_; !at.empty() && at != at.root_path(); at = at.parent_path()) {
        if (fs::is_directory(fs::symlink_status(at, error))) {
            wanted << QString::fromStdString(at.string());
            break;
        }
        wanted << QString();
    }
    wanted.removeAll(QString());
    const QStringList watched = watcher_.directories();
    // The watch is left alone while it already fits, so ordinary changes in the folder do not
    // interrupt it.
    if (watched != wanted) {
        if (!watched.isEmpty())
            watcher_.removePaths(watched);
        if (!wanted.isEmpty())
            watcher_.addPaths(wanted);
    }
}

void WidgetHost::folderChanged() {
    // Done first, because the change may be that the folder, or one above it, has just been made
    // or removed.
    watch();
    std::error_code error;
    const bool seen = folder_ && fs::is_directory(fs::symlink_status(*folder_, error));
    const auto stamp = bridgeStamp();
    const bool appeared = seen && !folderSeen_;
    folderSeen_ = seen;
    // A changed file alone does not reload; the bridge stamp has to move. A folder that has just
    // appeared reloads even if it holds no bridge yet.
    if (stamp != bridge_ || appeared) {
        bridge_ = stamp;
        reload();
    }
}

void WidgetHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (options_.kind == WidgetKind::journey) {
        if (!journey_.empty())
            JourneyWidgetView{.entry = journey_[shown_], .dark = desktopIsDark(), .language = language_}
                .paint(painter);
    } else if (!postcards_.empty()) {
        PostcardWidgetView{.entry = postcards_[shown_],
                           .systemDark = desktopIsDark(),
                           .size = options_.size,
                           .language = language_}
            .paint(painter);
    }
}

std::string WidgetHost::url() const {
    // The postcard link depends on the entry shown at the moment of the click; before there is
    // one, the general link is used.
    if (options_.kind == WidgetKind::postcard && !postcards_.empty())
        return PostcardWidgetView{.entry = postcards_[shown_]}.url();
    return std::string(WidgetSnapshot::openURL);
}

void WidgetHost::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A set `pressedAt_` marks the left button as held, and the move and release handlers do
        // nothing without it.
        pressedAt_ = event->globalPosition().toPoint();
        dragged_ = false;
    }
}

void WidgetHost::mouseMoveEvent(QMouseEvent* event) {
    if (pressedAt_ && dragged_ && movingItself_)
        move(event->globalPosition().toPoint() - grabbedAt_);
    if (!pressedAt_ || dragged_)
        return;
    // Small shakes still count as a click: 2 pixels across and 1 down make 3, while 2 and 2 make 4
    // and start a drag.
    if ((event->globalPosition().toPoint() - *pressedAt_).manhattanLength() < 4)
        return;
    dragged_ = true;
    // From here on, `moveEvent` may save positions, whichever side does the moving.
    placeChosen_ = true;
    // The window manager moves it; under one that cannot, the window follows the pointer itself.
    movingItself_ = windowHandle() == nullptr || !windowHandle()->startSystemMove();
    // Where in the window the pointer took hold. Pressed at (500, 300) with the window at (480,
    // 260) gives (20, 40); a pointer at (510, 300) then puts the window at (490, 260).
    grabbedAt_ = *pressedAt_ - pos();
}

void WidgetHost::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return;
    // Read before the drag state is cleared below.
    const bool click = !dragged_;
    pressedAt_.reset();
    dragged_ = false;
    movingItself_ = false;
    // The application's link handler takes it: a running copy shows it, or a new one starts with it.
    if (click)
        LinkOpener::open(url(), this);
}

void WidgetHost::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Only a place the user chose is kept; where the window manager first put it is not worth a file.
    if (isVisible() && placeChosen_)
        placeSaver_.start();
}

void WidgetHost::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Painting asks for the desktop's light or dark palette each time, so a repaint is enough to
    // follow a change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
}

void WidgetHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window manager takes such requests only for a window it manages: once the window is mapped.
    if (windowHandle() != nullptr)
        windowHandle()->installEventFilter(this);
}

bool WidgetHost::eventFilter(QObject* watched, QEvent* event) {
    // Expose events come repeatedly, so `told_` limits the requests to the first one that finds
    // the window on screen. The event is still passed on afterwards.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed() &&
        !told_) {
        told_ = true;
        keepOnDesktop(*this);
    }
    return QWidget::eventFilter(watched, event);
}

// Kind and size are both in the name, so widgets that differ in either keep separate places.
fs::path WidgetHost::placeFile() const {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return fs::path(config.toStdString()) / "TallyRoam" /
           ("widget-" + kindName(options_.kind) + "-" + sizeName(options_.size) + ".json");
}

void WidgetHost::restorePlace() {
    QFile file(QString::fromStdString(placeFile().string()));
    // A place is a few bytes; anything larger is not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024)
        return;
    const QJsonObject place = QJsonDocument::fromJson(file.readAll()).object();
    // Without this check a missing or non-numeric value would read as 0 and send the window to the
    // screen's edge.
    if (!place.value("x").isDouble() || !place.value("y").isDouble())
        return;
    const QPoint at(place.value("x").toInt(), place.value("y").toInt());
    // Only where a screen still shows it.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(QRect(at, size()))) {
            // This runs in the constructor, while the window is still hidden, so `moveEvent` does
            // not save the place again. Any overlap with a screen's free area is enough.
            move(at);
            return;
        }
}

void WidgetHost::savePlace() const {
    const fs::path file = placeFile();
    const QString folder = QString::fromStdString(file.parent_path().string());
    if (!QDir().mkpath(folder))
        return;
    // Leaves the folder to its owner alone, also when it already existed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly))
        return;
    // Set before anything is written, so the contents go into a file only the owner can open.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The compact form, such as {"x":1200,"y":80}, stays far below the 1024 bytes that
    // `restorePlace` accepts.
    out.write(QJsonDocument(QJsonObject{{"x", pos().x()}, {"y", pos().y()}}).toJson(QJsonDocument::Compact));
    // QSaveFile puts the new file in place only here, so a write that fails earlier leaves the
    // previous place intact.
    out.commit();
}

}  // namespace roam::widget
