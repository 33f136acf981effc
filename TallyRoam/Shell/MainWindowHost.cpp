#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PopupPalette.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include "TallyRoam/Shell/MainWindowHost.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace roam::app {

MainWindowHost::MainWindowHost(AppModel& model, const ContentFactory& content, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(&model) {
    build(new LocalizedRoot(model_, content(*model_), this));
    retitle();
}

MainWindowHost::MainWindowHost(QWidget* first, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    build(first);
    setWindowTitle(title);
}

void MainWindowHost::build(QWidget* content) {
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(defaultWidth, defaultHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = content;
    layout->addWidget(content_);
    auto* quitAction = new QAction(this);
    // The desktop's own quit keys; a platform that names none (the offscreen one follows another
    // desktop's scheme) gets Ctrl+Q, the quit key of every Linux desktop.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quitKeys.isEmpty())
        quitKeys = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    quitAction->setShortcuts(quitKeys);
    quitAction->setShortcutContext(Qt::WindowShortcut);
    connect(quitAction, &QAction::triggered, this, [this] { quit(); });
    addAction(quitAction);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(settleMilliseconds);
    connect(settle_, &QTimer::timeout, this, [this] { keepReachable(); });
}

void MainWindowHost::attach(AppModel& model, const ContentFactory& content) {
    if (model_ != nullptr)
        return;
    model_ = &model;
    auto* root = new LocalizedRoot(model_, content(*model_), this);
    delete layout()->replaceWidget(content_, root);
    delete content_;
    content_ = root;
    retitle();
    if (isVisible())
        setPresented(true);
}

namespace {

// The room left between the window and a panel it keeps clear of.
constexpr int panelGap = 8;

// The part of a title bar the user reaches for: its middle third, as high as the bar.
QRect grabArea(const QRect& frame, int titleHeight) {
    const int width = std::max(1, frame.width() / 3);
    return {frame.left() + (frame.width() - width) / 2, frame.top(), width, std::max(1, titleHeight)};
}

}  // namespace

QRect MainWindowHost::placement(const Room& room) {
    constexpr int gap = panelGap;
    const QMargins& m = room.frame;
    const int frameWidth = m.left() + m.right(), frameHeight = m.top() + m.bottom();
    QRect area = room.available;
    // A panel hanging from the top of the area (the notch) takes a band the window opens below, while
    // the window keeps its least height there.
    for (const QRect& panel : room.keepClear)
        if (panel.top() <= room.available.top() + gap && panel.intersects(area) &&
            area.bottom() - (panel.bottom() + gap) >= minimumHeight + frameHeight &&
            panel.bottom() - area.top() < area.height() / 4)
            area.setTop(std::max(area.top(), panel.bottom() + 1 + gap));
    const int width = std::max(minimumWidth, std::min(defaultWidth, area.width() - frameWidth)) + frameWidth;
    const int height =
        std::max(minimumHeight, std::min(defaultHeight, area.height() - frameHeight)) + frameHeight;
    QRect frame(0, 0, width, height);
    frame.moveCenter(area.center());
    frame.moveTop(std::max(area.top(), frame.top()));
    // A panel still in the way (the card in a corner): the window moves aside, else narrows, when the area
    // holds both side by side; otherwise it stays where it is.
    for (const QRect& panel : room.keepClear) {
        if (!panel.intersects(frame))
            continue;
        const bool onRight = panel.center().x() >= area.center().x();
        const int right = panel.left() - gap - 1, left = panel.right() + gap + 1;
        if (onRight && right - area.left() + 1 >= width)
            frame.moveRight(right);
        else if (!onRight && area.right() - left + 1 >= width)
            frame.moveLeft(left);
        else if (onRight && right - area.left() + 1 >= minimumWidth + frameWidth)
            frame = QRect(QPoint(area.left(), frame.top()), QPoint(right, frame.bottom()));
        else if (!onRight && area.right() - left + 1 >= minimumWidth + frameWidth)
            frame = QRect(QPoint(left, frame.top()), QPoint(area.right(), frame.bottom()));
    }
    return frame;
}

QRect MainWindowHost::reachable(const Room& room, const QRect& frame) {
    constexpr int gap = panelGap;
    const int title = room.frame.top();
    const QRect area = room.available;
    const auto clear = [&](const QRect& candidate) {
        const QRect grab = grabArea(candidate, title);
        return std::none_of(room.keepClear.begin(), room.keepClear.end(),
                            [&](const QRect& panel) { return panel.intersects(grab); });
    };
    if (clear(frame))
        return frame;
    // Each panel's four sides are the places to try: the grab area just below, above, right or left of it,
    // never out of the work area in the direction it moves.
    const QRect grab = grabArea(frame, title);
    std::optional<QRect> best;
    int bestDistance = 0;
    const auto consider = [&](QPoint shift, bool fits) {
        const QRect moved = frame.translated(shift);
        if (fits && clear(moved) && (!best || shift.manhattanLength() < bestDistance)) {
            best = moved;
            bestDistance = shift.manhattanLength();
        }
    };
    for (const QRect& panel : room.keepClear) {
        const int down = panel.bottom() + 1 + gap - grab.top(), up = panel.top() - gap - 1 - grab.bottom();
        const int right = panel.right() + 1 + gap - grab.left(), left = panel.left() - gap - 1 - grab.right();
        consider({0, down}, grab.bottom() + down <= area.bottom());
        consider({0, up}, grab.top() + up >= area.top());
        consider({right, 0}, grab.right() + right <= area.right());
        consider({left, 0}, grab.left() + left >= area.left());
    }
    return best.value_or(frame);
}

void MainWindowHost::place() {
    placed_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect frame = placement({.available = screen->availableGeometry(),
                                   .frame = assumedFrame,
                                   .keepClear = keepClear_ ? keepClear_() : std::vector<QRect>{}});
    // The frame's corner is where the window asks to be; its own size leaves out the frame.
    resize(frame.marginsRemoved(assumedFrame).size());
    move(frame.topLeft());
}

void MainWindowHost::retitle() {
    if (model_ != nullptr)
        setWindowTitle(QString::fromStdString(model_->viewEnvironment().l10n()("app.name")));
}

void MainWindowHost::present() {
    const bool shownBefore = placed_;
    if (!placed_)
        place();
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    setPresented(true);
    // A window shown again may find the panels where its title bar was.
    if (shownBefore)
        settle_->start();
}

void MainWindowHost::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (placed_ && isVisible())
        settle_->start();
}

void MainWindowHost::keepReachable() {
    if (!isVisible() || !keepClear_ ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) !=
            Qt::WindowNoState)
        return;
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    const QRect frame = frameGeometry(), inner = geometry();
    // Before the window manager tells its frame (or where there is none), the window's top stands for the
    // title bar it is assumed to draw.
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (margins.top() <= 0)
        margins = assumedFrame;
    const QRect moved = reachable(
        {.available = shown->availableGeometry(), .frame = margins, .keepClear = keepClear_()}, frame);
    if (moved != frame)
        move(moved.topLeft());
}

void MainWindowHost::closeEvent(QCloseEvent* event) {
    setPresented(false);
    if (closingQuits_) {
        event->accept();
        quit();
        return;
    }
    event->ignore();
    hide();  // kept for the next opening, with its content and size
}

void MainWindowHost::setPresented(bool presented) {
    // The window coming to the front opens the day's mail, whichever tab it opens on.
    if (model_ != nullptr)
        PresenceFlows(*model_, model_->clock()).setMainWindowPresented(presented);
}

void MainWindowHost::quit() {
    if (quit_)
        quit_();
    else
        QApplication::quit();
}

void MainWindowHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        setPresented(isActiveWindow());
    else if (event->type() == QEvent::WindowStateChange && isMinimized())
        setPresented(false);
    else if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState && placed_)
        settle_->start();  // restored from a minimised or maximised state
    QWidget::changeEvent(event);
}

void MainWindowHost::contextMenuEvent(QContextMenuEvent* event) {
    if (!menuFiller_)
        return;
    QMenu menu(this);
    if (model_ != nullptr)
        menu.setPalette(popupPalette(model_->viewEnvironment().theme));
    menuFiller_(menu);
    menu.exec(event->globalPos());
}

namespace {

class PlaceholderView final : public QWidget {
  public:
    explicit PlaceholderView(AppModel& model) : model_(model) {
        connect(&model_, &AppModel::stateChanged, this, qOverload<>(&QWidget::update));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const ViewEnvironment& environment = environmentOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const std::optional<JourneyState>& state = model_.state();
        const std::optional<CityCatalog>& catalog = model_.catalog();
        QImage pet;
        if (catalog && environment.pets) {
            const std::optional<PetID> id = state ? std::optional(state->pet) : environment.pets->defaultID();
            if (id)
                pet = Sprites::image({.pet = *id}, *environment.pets);
        }
        const int scale =
            std::max(1, std::min(width(), height()) / 4 / std::max(1, pet.isNull() ? 1 : pet.height()));
        const QImage big = pet.isNull() ? QImage() : PixelImage::scaled(pet, scale);
        const QPoint origin((width() - big.width()) / 2, height() / 2 - big.height());
        painter.drawImage(origin, big);

        std::string line = environment.l10n()("shell.placeholderResting");
        if (state && catalog && !state->currentCityId.empty()) {
            const City city = catalog->city(state->currentCityId);
            const auto name = city.names.find(environment.locale());
            if (name != city.names.end() && !name->second.empty())
                line = environment.l10n()("shell.placeholderCity", name->second);
        }
        painter.setFont(PixelFont::font(24));
        painter.setPen(ThemeColors::color(environment.theme, ThemeToken::text));
        painter.drawText(QRect(0, height() / 2 + 24, width(), 48), Qt::AlignHCenter | Qt::AlignTop,
                         PixelFont::drawnText(QString::fromStdString(line)));
    }

  private:
    AppModel& model_;
};

}  // namespace

QWidget* placeholderContent(AppModel& model) {
    return new PlaceholderView(model);
}

}  // namespace roam::app
