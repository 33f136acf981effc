
/*
 * Hangs one panel window at the top of each screen that has room for it and keeps it in step with
 * the model, the pointer and the screens. NotchController owns the flows and the list of surfaces,
 * and rebuilds that list when screens change. Each NotchSurface ties a NotchPresentation, which
 * holds metrics and animation levels, to a window: frame changes move the window, while clicks and
 * hovers go back through callbacks. NotchSurfaceView turns the levels into positions, opacities
 * and the black outline. Surfaces must be closed before the flows go, since their actions call
 * into them.
 */
#include <algorithm>
#include <cmath>

#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/WorkspaceEvents.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Panels/PanelHostView.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"

#include "TallyRoam/Views/Notch/NotchController.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>

namespace roam::app {

namespace {

// Rounds outwards, so the result covers the whole of `rect`. QRect's second corner is inclusive,
// hence the - 1: 10.2 to 20.4 becomes 10 to 20, which is 11 points wide.
QRect whole(const QRectF& rect) {
    return QRect(QPoint(static_cast<int>(std::floor(rect.left())), static_cast<int>(std::floor(rect.top()))),
                 QPoint(static_cast<int>(std::ceil(rect.right())) - 1,
                        static_cast<int>(std::ceil(rect.bottom())) - 1));
}

// Where the content (always the expanded panel's size) sits in a panel window of frame `frame`, so it
// stays put on the screen while the window around it grows and shrinks.
QRect contentRect(const NotchMetrics& metrics, const QRectF& area, const QRectF& frame) {
    // Screen coordinates less the window's corner: if the open panel would start at x = 500 and
    // the window starts at 600, the content sits at -100 and the window shows its middle part.
    const QRectF expanded = metrics.frame(area, true);
    return whole(expanded.translated(-frame.topLeft()));
}

}  // namespace

// Both chips live as long as the view, while the expanded panel comes and goes in sync(). The
// first sync() is called by hand, as `changed` has not fired for this view yet.
NotchSurfaceView::NotchSurfaceView(AppModel& model, NotchPresentation& presentation,
                                   NotchExpandedView::Options expanded, QWidget* parent)
    : QWidget(parent),
      model_(model),
      presentation_(presentation),
      expandedOptions_(std::move(expanded)),
      left_(new NotchLeftChip(model, this)),
      mail_(new NotchMailChip(this)) {
    connect(&presentation_, &NotchPresentation::changed, this, &NotchSurfaceView::sync);
    sync();
}

// Shows a widget at an opacity. At 0 or less it is hidden, and at 1 or more it is drawn without an
// effect, so the offscreen pass of an opacity effect is paid for during a fade alone. In between,
// one effect is reused; the widget owns it, and setting null deletes it.
void NotchSurfaceView::fade(QWidget* widget, double level) {
    if (level <= 0) {
        widget->hide();
        widget->setGraphicsEffect(nullptr);
        return;
    }
    if (level >= 1) {
        widget->setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (effect == nullptr) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(level);
    }
    widget->show();
}

// Brings the child widgets in line with the presentation. It runs on each `changed`, so geometry
// is compared before it is set.
void NotchSurfaceView::sync() {
    const NotchMetrics& metrics = presentation_.metrics();
    const NotchPresentation::Levels& levels = presentation_.levels();
    const double w = metrics.expandedWidth();
    const double chip = metrics.chipHeight();
    const double chipTop = std::round(metrics.menuBarHeight / 2 - chip / 2);
    const double leftWidth = std::round(levels.leftChipWidth);
    // The notch is centred in a view as wide as the open panel, and the chip ends one gap before
    // it. With, say, a view of 600, a notch of 200, a gap of 4 and a chip of 100, the chip starts
    // at 300 - 100 - 4 - 100 = 96.
    const QRect leftPlace(static_cast<int>(std::round(w / 2 - metrics.notchSize.width() / 2 -
                                                      NotchMetrics::chipGap - leftWidth)),
                          static_cast<int>(chipTop), static_cast<int>(leftWidth), static_cast<int>(chip));
    if (left_->geometry() != leftPlace)
        left_->setGeometry(leftPlace);
    left_->setMetrics(metrics);
    // The two levels multiply: both at 0.5 give an opacity of 0.25, and either at 0 hides the
    // chip.
    fade(left_, levels.chips * levels.leftChip);
    const QRect mailPlace(
        static_cast<int>(std::round(w / 2 + metrics.notchSize.width() / 2 + NotchMetrics::chipGap)),
        static_cast<int>(chipTop), static_cast<int>(NotchMetrics::mailChipWidth), static_cast<int>(chip));
    if (mail_->geometry() != mailPlace)
        mail_->setGeometry(mailPlace);
    // Reads as (visible or level above 0) ? product : 0, so a mail chip that is no longer wanted
    // still fades out until its level reaches 0.
    fade(mail_, presentation_.mailVisible() || levels.mail > 0 ? levels.chips * levels.mail : 0);

    // The expanded view is kept through the transition as well, so there is something to fade
    // while the panel closes. Once collapsed and at rest it is deleted at once, and the guarded
    // pointer turns null by itself.
    const bool present = presentation_.expanded() || presentation_.transitioning();
    if (present && !expanded_) {
        expanded_ = new NotchExpandedView(model_, metrics, expandedOptions_, this);
        expanded_->move(0, 0);
    } else if (!present && expanded_) {
        delete expanded_.data();
    }
    if (expanded_) {
        expanded_->setMetrics(metrics);
        // The height the layout would like at this width, which is reported to the presentation,
        // whereas the widget itself is sized to the height in the metrics. A negative answer
        // counts as 0.
        const int height = expanded_->layout()->totalHeightForWidth(expanded_->panelWidth());
        const int shown = std::max(height, 0);
        if (expanded_->height() != static_cast<int>(std::ceil(metrics.expandedHeight)))
            expanded_->resize(expanded_->panelWidth(), static_cast<int>(std::ceil(metrics.expandedHeight)));
        fade(expanded_, levels.content);
        // While it is fading, the content lets the pointer through, so a click cannot land on a
        // half-visible button.
        expanded_->setAttribute(Qt::WA_TransparentForMouseEvents, !presentation_.contentVisible());
        expanded_->raise();
        presentation_.updateExpandedHeight(shown);
    }
    // Raised after the expanded view, so the chips stay on top while the two fade across each
    // other.
    left_->raise();
    mail_->raise();
    update();
}

// Paints one outline for all stages of the opening. With a notch of 200 × 32 and a panel of 600 ×
// 400, a shell level of 0.5 gives 400 × 216, centred at the top.
void NotchSurfaceView::paintEvent(QPaintEvent*) {
    const NotchMetrics& metrics = presentation_.metrics();
    const double w = metrics.expandedWidth();
    const NotchShell collapsed{metrics.notchSize, 0, NotchShell::bodyBottomRadius};
    const NotchShell open{QSizeF(w, metrics.expandedHeight), NotchShell::panelTopRadius,
                          NotchShell::panelBottomRadius};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF frame(0, 0, w, metrics.expandedHeight);
    painter.fillPath(NotchShell::between(collapsed, open, presentation_.levels().shell).path(frame),
                     Qt::black);
}

// The order matters: the presentation needs the metrics, the view needs the presentation, and the
// callbacks need the view, host and window. The window is shown last, when it has its geometry and
// handlers.
NotchSurface::NotchSurface(AppModel& model, const QRectF& area, const QRectF& geometry, Options options)
    : model_(model), options_(std::move(options)) {
    const NotchMetrics metrics = NotchMetrics::measure(area, geometry).fitting(model_);
    presentation_ = std::make_unique<NotchPresentation>(
        metrics, area,
        NotchPresentation::Services{.animationsEnabled = !model_.clockStandsStill(),
                                    .timers = options_.timers,
                                    .clock = options_.clock,
                                    .pointerLocation = options_.pointerLocation});
    presentation_->setReduceMotion(DisplaySleepMonitor::shared().reducesMotion());
    presentation_->onExpand = [this] { model_.recordMetricsInteraction(); };
    const NotchExpandedView::Actions actions = options_.actions;
    // Lets the presentation ask for the open height when no expanded view exists, by measuring
    // with the same actions the real one gets.
    presentation_->measureExpandedHeight = [this, actions](const NotchMetrics& measured) {
        return static_cast<double>(NotchExpandedView::fittedHeight(model_, measured, actions));
    };

    view_ = new NotchSurfaceView(model_, *presentation_, {.onOpen = options_.onOpen, .actions = actions});
    view_->resize(static_cast<int>(std::ceil(metrics.expandedWidth())),
                  static_cast<int>(std::ceil(metrics.expandedHeight)));
    host_ = new PanelHostView(view_);
    auto* root = new LocalizedRoot(&model_, host_);
    // Together with the translucent window below, this leaves just the black shapes visible;
    // otherwise the root would fill the window's whole rectangle.
    root->setPaintsBackground(false);
    // Past the window manager: no taskbar or switcher entry, on every workspace, above the windows it
    // manages, never focused, and placed exactly where the notch hangs.
    root->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                         Qt::BypassWindowManagerHint);
    root->setAttribute(Qt::WA_TranslucentBackground);
    root->setAttribute(Qt::WA_ShowWithoutActivating);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QString::fromStdString(L10n(model_.language())("menu.notch")));
    panel_ = root;

    // The view and its place in the host are set before the window moves, both worked out from the
    // new frame, so the content keeps its position on the screen.
    presentation_->onFrameChange = [this](QRectF frame) {
        if (!panel_)
            return;
        const NotchMetrics& now = presentation_->metrics();
        view_->resize(static_cast<int>(std::ceil(now.expandedWidth())),
                      static_cast<int>(std::ceil(now.expandedHeight)));
        host_->setContentFrame(contentRect(now, presentation_->area(), frame));
        panel_->setGeometry(whole(frame));
    };
    presentation_->onInteractiveChange = [this](bool interactive) {
        host_->setInteractiveContent(interactive);
    };
    host_->onClick = [this] {
        // Inside the faded-in panel a click belongs to its own buttons.
        if (!presentation_->interactive() && options_.onOpen)
            options_.onOpen();
    };
    host_->onHover = [this](bool inside) { presentation_->hover(inside); };
    // The callback was attached after the presentation was made, so it is called once by hand to
    // give the window its first frame.
    presentation_->onFrameChange(presentation_->canvasFrame());

    for (const auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                              &AppModel::nowChanged, &AppModel::viewEnvironmentChanged})
        connect(&model_, signal, this, &NotchSurface::refit);
    // Registered under `this` because the callback uses presentation_; the destructor has to
    // remove it before that goes.
    DisplaySleepMonitor::shared().listen(
        this, [this] { presentation_->setReduceMotion(DisplaySleepMonitor::shared().reducesMotion()); });
    root->show();
}

NotchSurface::~NotchSurface() {
    DisplaySleepMonitor::shared().removeObserver(this);
    close();
}

// Fits the metrics to the model again but carries over the current open height, which follows the
// content through updateExpandedHeight().
void NotchSurface::refit() {
    NotchMetrics next = presentation_->metrics().fitting(model_);
    next.expandedHeight = presentation_->metrics().expandedHeight;
    presentation_->updateMetrics(next);
}

// Can run twice, as the controller closes a surface before destroying it and the destructor closes
// again; the second time panel_ is null.
void NotchSurface::close() {
    presentation_->tearDown();
    if (panel_) {
        panel_->close();
        // close() alone would delete the window later through WA_DeleteOnClose. The view in it
        // refers to presentation_, which may be destroyed right after this call, so the window is
        // deleted now.
        delete panel_.data();
    }
}

// Built in the order of their needs: the letters take the bond flows and the journey takes the
// letters.
NotchController::NotchController(AppModel& model, Options options)
    : model_(model), options_(std::move(options)) {
    const AppModel::Clock clock([] { return Instant::now(); });
    bond_ = std::make_unique<BondFlows>(model_, clock);
    letters_ = std::make_unique<LetterFlows>(model_, clock, bond_.get());
    journey_ = std::make_unique<JourneyFlows>(model_, clock, *letters_);
    inventory_ = std::make_unique<InventoryFlows>(model_, clock);
}

// Takes the surfaces down while the flows their actions call are still alive.
NotchController::~NotchController() {
    hide();
}

// Screens given in the options replace Qt's list; show() then does not watch Qt's screens either.
std::vector<NotchController::Options::Screen> NotchController::screens() const {
    if (options_.screens)
        return options_.screens();
    std::vector<Options::Screen> found;
    for (const QScreen* screen : QGuiApplication::screens())
        found.push_back({QRectF(screen->geometry()), QRectF(screen->availableGeometry())});
    return found;
}

// A second call while shown does nothing, so watches are not connected twice.
void NotchController::show() {
    // A Wayland window cannot place itself at the top of a screen or stay above the others.
    if (shown_ || QGuiApplication::platformName() == QStringLiteral("wayland"))
        return;
    shown_ = true;
    rebuild();
    if (options_.workspaces != nullptr)
        watches_.push_back(connect(options_.workspaces, &WorkspaceEvents::workspaceChanged, this,
                                   &NotchController::workspaceChanged));
    if (options_.screens)
        return;
    // A screen that goes is still listed while it goes: look once it has gone.
    const auto later = [this] {
        // Folds a burst of signals into one rebuild: the first sets the flag and queues the work,
        // and those that follow return here. A screen that changes both its full and its available
        // geometry thus costs one rebuild.
        if (std::exchange(rebuildQueued_, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the rebuild, so a change that arrives during it can queue
                // another. hide() may have run since the call was queued, hence the check of
                // shown_.
                rebuildQueued_ = false;
                if (shown_)
                    rebuild();
            },
            Qt::QueuedConnection);
    };
    watches_.push_back(connect(qApp, &QGuiApplication::screenAdded, this, [this, later](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, later);
        connect(screen, &QScreen::availableGeometryChanged, this, later);
        later();
    }));
    watches_.push_back(connect(qApp, &QGuiApplication::screenRemoved, this, later));
    for (QScreen* screen : QGuiApplication::screens()) {
        watches_.push_back(connect(screen, &QScreen::geometryChanged, this, later));
        watches_.push_back(connect(screen, &QScreen::availableGeometryChanged, this, later));
    }
}

// The watches go first, so no screen or workspace signal reaches a controller that is being taken
// down. Harmless when nothing is shown, which the destructor relies on.
void NotchController::hide() {
    for (const QMetaObject::Connection& connection : watches_)
        disconnect(connection);
    watches_.clear();
    shown_ = false;
    tearDown();
}

// Folds up the open panels at once, without waiting for the pointer to leave, since the windows
// stay in place across workspaces.
void NotchController::workspaceChanged() {
    for (const std::unique_ptr<NotchSurface>& surface : surfaces_)
        surface->presentation().collapseNow();
}

void NotchController::tearDown() {
    for (const std::unique_ptr<NotchSurface>& surface : surfaces_)
        surface->close();
    surfaces_.clear();
}

// Starts from nothing each time instead of matching old surfaces to new screens, so a panel that
// was open is collapsed afterwards. The actions capture the controller, which therefore has to
// outlive the surfaces.
void NotchController::rebuild() {
    tearDown();
    NotchExpandedView::Actions actions{
        .roadClueText = [this] { return journey_->roadClueText(); },
        .carryableItems = [this] { return inventory_->carryableItems(); },
        .departureHint = options_.departureHint,
        .setTodayItem = [this](const std::string& id) { inventory_->setTodayItem(id); },
        .canDepartNow = [this] { return journey_->canDepartNow(); },
        .departNow = [this] { journey_->departNow(); }};
    for (const Options::Screen& screen : screens()) {
        // Measured here just to see whether the open panel fits, an exact fit included; the
        // surface measures again and also fits the result to the model.
        const QRectF area = NotchMetrics::screenArea(screen.geometry, screen.available);
        const NotchMetrics measured = NotchMetrics::measure(area, screen.geometry);
        // A screen too small to hold the open panel gets none.
        if (!(area.width() >= measured.expandedWidth() && area.height() >= measured.expandedHeight))
            continue;
        surfaces_.push_back(
            std::make_unique<NotchSurface>(model_, area, screen.geometry,
                                           NotchSurface::Options{.onOpen = options_.onOpen,
                                                                 .actions = actions,
                                                                 .timers = options_.timers,
                                                                 .pointerLocation = options_.pointerLocation,
                                                                 .clock = options_.clock}));
    }
}

}  // namespace roam::app
