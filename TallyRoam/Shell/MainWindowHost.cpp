#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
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
    : QWidget(parent, Qt::Window), model_(model) {
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(defaultWidth, defaultHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LocalizedRoot(&model_, content(model_), this));
    retitle();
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
    // Every launch starts centred; no position is kept between launches.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindowHost::retitle() {
    setWindowTitle(QString::fromStdString(model_.viewEnvironment().l10n()("app.name")));
}

void MainWindowHost::present() {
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
    PresenceFlows(model_, model_.clock()).setMainWindowPresented(presented);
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
