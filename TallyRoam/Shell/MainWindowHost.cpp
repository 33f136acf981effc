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
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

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

QRect MainWindowHost::placement(const Room& room) {
    constexpr int gap = 8;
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
    if (!placed_)
        place();
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    setPresented(true);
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
