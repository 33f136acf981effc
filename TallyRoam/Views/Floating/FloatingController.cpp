/*
 * Runs the floating pet on the desktop, as a card window or a road strip, one surface at a time.
 * show() builds the surface for the chosen style; its press, pointer and click callbacks come back
 * here and go on to the interaction and reaction objects, which outlive the surface. The model's
 * floatingReaction flag drives speech: raising it swaps the card's resting frame for a speech
 * frame, lowering it puts the resting frame back. Sleep, lock and display state meet in
 * canPerform, which gates the pet's performances.
 */
#include "TallyRoam/Views/Floating/FloatingController.hpp"

#include <algorithm>
#include <chrono>

#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/DesktopWindows.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/PanelHostView.hpp"
#include "TallyRoam/Views/Panels/PanelScreens.hpp"
#include "TallyRoam/Views/Panels/PetNews.hpp"
#include "TallyRoam/Views/Pixel/PopupPalette.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace roam::app {

// The flow objects are made in dependency order: letters_ takes bond_, journey_ takes letters_,
// and speech_ and reactions_ take pointers to those before them. Signals are connected after that,
// once what their handlers use exists.
FloatingController::FloatingController(AppModel& model, Options options)
    : model_(model), options_(std::move(options)) {
    // Without timers in the options the controller owns a clock and points the options at it, so
    // later code can use options_.reactionTimers without a null check.
    if (options_.reactionTimers == nullptr) {
        ownReactionTimers_ = std::make_unique<SystemRunLoopClock>();
        options_.reactionTimers = ownReactionTimers_.get();
    }
    AppModel::Clock clock = options_.clock ? options_.clock : AppModel::Clock([] { return Instant::now(); });
    bond_ = std::make_unique<BondFlows>(model_, clock);
    letters_ = std::make_unique<LetterFlows>(model_, clock, bond_.get());
    journey_ = std::make_unique<JourneyFlows>(model_, clock, *letters_);
    inventory_ = std::make_unique<InventoryFlows>(model_, clock);
    wardrobe_ = std::make_unique<WardrobeFlows>(model_);
    speech_ = std::make_unique<FloatingSpeech>(
        model_, FloatingSpeech::Sources{
                    .journey = journey_.get(), .inventory = inventory_.get(), .weather = options_.weather});
    reactions_ = std::make_unique<FloatingReactions>(
        model_, *speech_,
        FloatingReactions::Options{
            .clock = clock,
            .timers = options_.reactionTimers,
            .bond = bond_.get(),
            .journey = journey_.get(),
            .readingFactor = FloatingLayout::readingFactor,
            .reducesMotion = [] { return DisplaySleepMonitor::shared().reducesMotion(); }});
    ViewTimers& timers = options_.timers != nullptr ? *options_.timers : ViewTimers::qt();
    clickTimer_ = timers.make();
    interaction_ = std::make_unique<FloatingInteraction>(
        [this](BondSource source) { bond_->recordBond(source); },
        FloatingInteraction::Services{.timers = options_.timers, .uptime = {}, .buttonsHeld = {}});

    // Raising the flag sizes the card for speech and gives the strip its line; lowering it undoes
    // both. The hint is tried again then because it refuses to start while a reaction shows.
    connect(&model_, &AppModel::floatingReactionChanged, this, [this] {
        if (model_.floatingReaction()) {
            showReaction();
            presentStripSpeech();
        } else {
            restoreFrame();
            if (strip_)
                strip_->setSpeech(std::nullopt);
            showRoadStripHintIfReady();
        }
    });
    connect(&model_, &AppModel::floatingScaleChanged, this, [this] {
        interaction_->resetGesture();
        resize();
    });
    connect(&model_, &AppModel::careChanged, this, [this] { resize(); });
    // With a clock that stands still nothing below is connected: gait, nightcap, absences, display
    // sleep and screen changes are not followed. The connections above remain, so speech and scale
    // changes still reach the surface.
    if (model_.clockStandsStill())
        return;
    // The pet sets off after a long rest with a stretch; the nightcap note sends it to sleep.
    // The scan's bookkeeping changes on every scan; the pet's gait follows only whether it moves.
    followedMoving_ = model_.scanBook().isMoving;
    connect(&model_, &AppModel::scanBookChanged, this, [this] {
        if (model_.scanBook().isMoving == followedMoving_)
            return;
        followedMoving_ = model_.scanBook().isMoving;
        observeMovement();
    });
    // The strip's gait comes from the journey phase, not from the scan, so state changes must be
    // watched as well.
    connect(&model_, &AppModel::stateChanged, this, &FloatingController::observeMovement);
    // The hint waits for the second heart.
    connect(&model_, &AppModel::careChanged, this, &FloatingController::showRoadStripHintIfReady);
    // Read before the connections, so a nightcap already on at the start counts as known:
    // observeNightcap acts only on the change from off to on.
    wearingNightcap_ = nightcap();
    for (const auto signal : {&AppModel::stateChanged, &AppModel::nowChanged})
        connect(&model_, signal, this, &FloatingController::observeNightcap);
    observeMovement();
    if (SessionEvents* events = options_.sessionEvents) {
        using Reason = FloatingAbsence::Reason;
        connect(events, &SessionEvents::willSleep, this, [this] { beganAbsence(Reason::sleep); });
        connect(events, &SessionEvents::didWake, this, [this] { endedAbsence(Reason::sleep); });
        connect(events, &SessionEvents::screenLocked, this, [this] { beganAbsence(Reason::lock); });
        connect(events, &SessionEvents::screenUnlocked, this, [this] { endedAbsence(Reason::lock); });
    }
    // A welcome or hint that was refused while the display slept gets another try here.
    DisplaySleepMonitor::shared().listen(this, [this] {
        playWelcomeIfVisible();
        showRoadStripHintIfReady();
    });
    // Displays supplied through the options are not tied to Qt's screens, so the screen signals
    // are followed only without them.
    if (!options_.displays) {
        connect(qApp, &QGuiApplication::screenAdded, this, &FloatingController::screensChanged);
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
            // The screen is still listed while it goes; look once it has gone.
            QMetaObject::invokeMethod(this, &FloatingController::screensChanged, Qt::QueuedConnection);
        });
    }
}

// The shared monitor holds a callback into this object, so that is removed first. closeSurface()
// still needs interaction_, which is why it runs here, before the members are destroyed.
FloatingController::~FloatingController() {
    DisplaySleepMonitor::shared().removeObserver(this);
    hintTimer_.reset();
    closeSurface();
    delete momentWindow_;
}

bool FloatingController::desktopSupportsFloating() {
    return QGuiApplication::platformName() != QStringLiteral("wayland");
}

// The start and end of an absence and the welcome deadline are compared with one another, so all
// of them must take their time from here.
double FloatingController::monotonic() const {
    return options_.monotonic ? options_.monotonic() : FloatingInteraction::processUptime();
}

bool FloatingController::nightcap() const {
    return wearsNightcap(model_);
}

std::vector<FloatingPlacement::Display> FloatingController::displays() const {
    return options_.displays ? options_.displays() : PanelScreens::displays();
}

// The position remembered in this run wins over the stored one. Callers replace an empty result
// with a default FloatingPlacement.
std::optional<FloatingPlacement> FloatingController::placement() const {
    if (remembered_)
        return remembered_;
    const std::optional<Json> stored = model_.defaults().value(placementKey);
    return stored ? FloatingPlacement::fromJson(*stored) : std::nullopt;
}

void FloatingController::storePlacement(const FloatingPlacement& placement) {
    // Kept here too: a card that saves nothing still comes back to where it was dragged as it resizes.
    remembered_ = placement;
    if (!model_.savesInMemory())
        model_.defaults().set(placementKey, placement.toJson());
}

// Two passes: the display holding the frame's centre wins, and only if none does is the first one
// that overlaps taken. A card with 70 points of its width on one screen and 30 on the next belongs
// to the first of these, whatever the list order. Empty when the frame touches no display.
std::optional<FloatingPlacement::Display> FloatingController::displayOf(const QRectF& frame) const {
    const std::vector<FloatingPlacement::Display> all = displays();
    for (const FloatingPlacement::Display& display : all)
        if (display.visibleFrame.contains(frame.center()))
            return display;
    for (const FloatingPlacement::Display& display : all)
        if (display.visibleFrame.intersects(frame))
            return display;
    return std::nullopt;
}

// Falls back to the first display for a frame that lies on none, and to the frame itself when
// there are no displays.
QRectF FloatingController::visibleFrameOf(const QRectF& frame) const {
    if (const std::optional<FloatingPlacement::Display> display = displayOf(frame))
        return display->visibleFrame;
    const std::vector<FloatingPlacement::Display> all = displays();
    return all.empty() ? frame : all.front().visibleFrame;
}

// During a reaction surfaceSize() would be the speech card's, so the resting size is worked out
// from form and scale instead. The same holds before a card exists.
QSizeF FloatingController::cardSize() const {
    if (card_ != nullptr && !model_.floatingReaction())
        return card_->surfaceSize();
    return FloatingLayout::normalSize(petForm(model_), model_.floatingScale());
}

// Does nothing while normalFrame_ is set, since the speech frame rules then, nor during a drag,
// where a new frame would pull the card from under the pointer.
void FloatingController::followCardSize() {
    // A speech card takes its own size; the status card's comes back with the normal frame. The card is
    // placed afresh from where it rests, so a status that grows against the screen's edge pushes it
    // inside only while it is that wide.
    if (!panel_ || normalFrame_ || model_.floatingReaction() || (host_ && host_->isDragging()))
        return;
    setFrame(placedFrame());
}

QRectF FloatingController::placedFrame() const {
    const QSizeF size = cardSize();
    const std::vector<FloatingPlacement::Display> all = displays();
    if (all.empty())
        return {QPointF(0, 0), size};
    return placement().value_or(FloatingPlacement{}).frame(size, all, all.front());
}

void FloatingController::setFrame(const QRectF& frame) {
    if (panel_)
        panel_->setGeometry(frame.toRect());
}

// Can be called repeatedly: it returns when a surface of the wanted style exists and otherwise
// replaces the other style's. The strip style without a makeRoadStrip factory falls back to the
// card.
void FloatingController::show() {
    if (!desktopSupportsFloating())
        return;
    const bool strip = model_.floatingStyle() == FloatingStyle::roadStrip && options_.makeRoadStrip;
    if (strip ? strip_ != nullptr : panel_ != nullptr)
        return;
    if (strip) {
        standingWindow_.reset();
        showRoadStrip();
    } else {
        closeSurface();  // the strip, when the style was the strip's
        showCard();
    }
    // showRoadStrip() can end without a surface, for instance when the factory returns none.
    if (!isShown())
        return;
    // A reaction may already be on when the surface is made. Its change signal has passed by then,
    // so the speech is applied here.
    if (model_.floatingReaction()) {
        showReaction();
        presentStripSpeech();
    }
    showRoadStripHintIfReady();
}

void FloatingController::showRoadStrip() {
    // The strip comes to the screen the card stood on.
    std::string display;
    if (panel_)
        if (const std::optional<FloatingPlacement::Display> on = displayOf(panel_->geometry()))
            display = on->id;
    if (displays().empty())
        return;
    // Comes after the card's display was read, because this deletes the panel, and after the check
    // for displays, so that without one the card stays.
    closeSurface();
    strip_ = options_.makeRoadStrip(RoadStripSurface::Context{.model = model_,
                                                              .interaction = *interaction_,
                                                              .reactions = reactions_.get(),
                                                              .weather = options_.weather,
                                                              .bond = bond_.get(),
                                                              .speech = speech_.get()},
                                    display);
    if (!strip_)
        return;
    strip_->show({.onPress =
                      [this] {
                          // A new press cancels the single click still waiting from the one
                          // before, so a double click does not also bring a line.
                          clickTimer_->stop();
                          interaction_->pressed();
                      },
                  .onPointer = [this](std::optional<QPointF> at, double time) { stripPointer(at, time); },
                  .onClick = [this](int count, bool dragged) { click(count, dragged); },
                  .onVisibilityChange =
                      [this] {
                          playWelcomeIfVisible();
                          showRoadStripHintIfReady();
                      },
                  .menu = [this] { return contextMenu(); }});
}

void FloatingController::presentStripSpeech() {
    if (strip_ && model_.floatingReaction())
        strip_->setSpeech(reactions_->shownLine(interaction_.get()));
}

void FloatingController::stripPointer(std::optional<QPointF> at, double) {
    const bool nightcapOn = nightcap();
    // A nightcap overrules the trip: the strip's pet then counts as standing even on the way out
    // or back. The scale handed on is half the strip's pixel, so a pixel of 4 gives 2.
    const bool travelling = model_.state() && (model_.state()->phase == JourneyPhase::outbound ||
                                               model_.state()->phase == JourneyPhase::returning);
    // The strip hands points already on the card's scale; its pixel is two card points.
    forwardPointer(at, travelling && !nightcapOn, strip_ ? strip_->pixel() / 2 : 1);
}

// Refusing is silent and costs nothing, because the callers try again: show(), a care change, the
// end of a reaction, a display change and a change in the strip's visibility all lead back here.
void FloatingController::showRoadStripHintIfReady() {
    if (model_.hasShownRoadStripHint() || model_.savesInMemory())
        return;
    if (!model_.care() || bondHearts(*model_.care()) <= 1)
        return;
    if (!model_.floatingEnabled() || model_.floatingStyle() != FloatingStyle::card || model_.onboarding() ||
        model_.isLocked() || model_.floatingReaction())
        return;
    // A waiting click or reaction is about to bring its own line, and a set normalFrame_ means a
    // speech frame is still up.
    if (clickTimer_->isActive() || reactions_->reactionPending() || hintTimer_ || normalFrame_)
        return;
    if (!panel_ || !isPetVisible() || DisplaySleepMonitor::shared().isAsleep())
        return;
    // Marked before it shows: a hint cut short by a click is not told again.
    model_.setHasShownRoadStripHint(true);
    // The line must be set before the flag is raised: raising it runs showReaction(), which
    // measures the card with the text it has at that moment.
    interaction_->setSpecialLine(
        FloatingLine{.text = L10n(model_.language())("roadStrip.hint"), .sponsorTags = {}});
    model_.setFloatingReaction(true);
    hintTimer_ =
        options_.reactionTimers->once(RunLoopClock::Seconds(model_.floatingReactionDuration()), [this] {
            hintTimer_.reset();
            interaction_->setSpecialLine(std::nullopt);
            // When the flag drops, its change handler comes back to showRoadStripHintIfReady();
            // the mark set above ends that call at once.
            reactions_->endFloatingReaction();
        });
}

// Nests the card in host_, which reports presses and drags, and that in a LocalizedRoot. panel_
// becomes the outermost window: the root itself, or the standing window around it.
void FloatingController::showCard() {
    card_ = new FloatingView(model_, *interaction_,
                             {.speech = speech_.get(),
                              .reactions = reactions_.get(),
                              .weather = options_.weather,
                              .wardrobe = wardrobe_.get(),
                              .bond = bond_.get()});
    if (options_.weather != nullptr)  // rain comes and goes between the model's own changes
        connect(options_.weather, &PetWeather::petWeatherChanged, card_, &FloatingView::refresh);
    connect(card_, &FloatingView::statusSizeChanged, this, &FloatingController::followCardSize);
    host_ = new PanelHostView(card_);
    host_->draggable = true;
    host_->onPress = [this] {
        clickTimer_->stop();
        interaction_->pressed();
    };
    host_->onPointer = [this](std::optional<QPointF> at, double time) { pointer(at, time); };
    host_->onClickCount = [this](int count, bool dragged) { click(count, dragged); };
    host_->contextMenu = [this] { return contextMenu(); };
    host_->onDragEnd = [this] { recordPlacement(); };
    auto* root = new LocalizedRoot(&model_, host_);
    if (std::unique_ptr<QWidget> standing = std::move(standingWindow_)) {
        // The window the start showed the pet in, already on the desktop: the card moves into it, so
        // the desktop sees one card from the first moment on.
        QWidget* window = standing.release();
        // The card needs presses and drags, so the adopted window must not let mouse events pass
        // through.
        window->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QString::fromStdString(L10n(model_.language())("menu.floating")));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        panel_ = window;
        setFrame(placedFrame());
        // The window around it is already visible, so the added child is shown explicitly.
        root->show();
        return;
    }
    makeCardWindow(*root);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QString::fromStdString(L10n(model_.language())("menu.floating")));
    panel_ = root;
    // Placed before it is shown, so the card does not first appear somewhere else.
    setFrame(placedFrame());
    root->winId();  // the native window: the desktop keeps it on every workspace, out of the taskbar
    // windowHandle() is null until winId() has made the native window, so these two steps cannot
    // change places.
    DesktopWindows::showOnEveryWorkspace(root->windowHandle());
    root->show();
}

// Call it before the window is shown, since setWindowFlags hides a visible widget. The window
// stays on top but takes no focus and does not activate, so the pet's arrival leaves keyboard
// input where it was.
void FloatingController::makeCardWindow(QWidget& window) {
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
}

// Takes ownership and keeps the window until showCard() builds the card into it; showing the strip
// or calling hide() destroys it unused. It has to come before show() to have an effect.
void FloatingController::adoptStandingWindow(std::unique_ptr<QWidget> window) {
    if (panel_ || strip_)
        return;  // a surface already shows: the standing window closes with the caller's pointer
    standingWindow_ = std::move(window);
}

// restoreFrame() comes first because it works on panel_ and card_. Only the panel is deleted:
// card_ and host_ sit inside it and go with it, so their pointers are just cleared.
void FloatingController::closeSurface() {
    restoreFrame();
    pointerLeft();
    interaction_->setMailMarkFrame(std::nullopt);
    if (panel_) {
        panel_->close();
        // With WA_DeleteOnClose, close() only schedules the deletion; this makes the window go
        // now, while the objects it refers to still exist.
        delete panel_;
    }
    panel_ = nullptr;
    card_ = nullptr;
    host_ = nullptr;
    strip_.reset();
}

// Timers and the welcome deadline are dropped so that nothing pending acts on a hidden pet, and
// the reaction ends before its surface goes.
void FloatingController::hide() {
    standingWindow_.reset();
    clickTimer_->stop();
    hintTimer_.reset();
    welcomeDeadline_.reset();
    reactions_->endFloatingReaction();
    closeSurface();
}

// Runs at the end of a drag. A card that touches no display is not recorded, so the last placement
// stays in force.
void FloatingController::recordPlacement() {
    if (!panel_)
        return;
    QRectF frame = panel_->geometry();
    const std::optional<FloatingPlacement::Display> display = displayOf(frame);
    if (!display)
        return;
    // A card dragged while it speaks must not record its speech frame: the resting frame is worked
    // out from where the card is now, and that is stored.
    if (normalFrame_ && speechFrame_)
        frame = FloatingLayout::restoredFrame(*normalFrame_, *speechFrame_, frame, display->visibleFrame);
    FloatingPlacement updated = placement().value_or(FloatingPlacement{});
    updated.record(frame, *display);
    storePlacement(updated);
    // A card let go past the screen's edge comes back inside it.
    followCardSize();
}

void FloatingController::screensChanged() {
    if (!panel_)
        return;
    const QRectF frame = placedFrame();
    // During speech the new resting frame replaces the old one and the speech frame is derived
    // from it again. Otherwise the later restore would start from a position worked out for the
    // former screens.
    if (normalFrame_) {
        normalFrame_ = frame;
        showReaction();
    } else if (QRectF(panel_->geometry()) != frame) {
        setFrame(frame);
    }
    pointerLeft();
}

// The order matters: the speech frame is undone, the resting frame set at the new size, and only
// then is speech laid out again, because showReaction() takes the panel's geometry as the resting
// frame.
void FloatingController::resize() {
    if (!panel_)
        return;
    restoreFrame();
    setFrame(placedFrame());
    if (model_.floatingReaction())
        showReaction();
    pointerLeft();
}

void FloatingController::showReaction() {
    if (!panel_ || !card_)
        return;
    // A second call during speech keeps the first resting frame; reading the panel again would
    // turn the speech frame into the resting one.
    const QRectF normal = normalFrame_.value_or(QRectF(panel_->geometry()));
    const QSizeF available =
        FloatingLayout::availableReactionSize(normal, visibleFrameOf(normal), model_.floatingScale());
    // The limit goes in before surfaceSize() is read, so the speech is measured within the room
    // this screen leaves.
    card_->setMaximumReactionSize(available);
    normalFrame_ = normal;
    // Speech keeps the resting frame's top left corner: at (100, 200) a speech size of 300 by 120
    // reaches to x 400 and y 320.
    speechFrame_ = QRectF(normal.topLeft(), card_->surfaceSize());
    setFrame(*speechFrame_);
}

// Does nothing unless a speech frame is up. The panel's present geometry enters the calculation
// too, so a drag made during speech is taken into account.
void FloatingController::restoreFrame() {
    if (!panel_ || !normalFrame_ || !speechFrame_)
        return;
    const QRectF frame = FloatingLayout::restoredFrame(*normalFrame_, *speechFrame_, panel_->geometry(),
                                                       visibleFrameOf(*normalFrame_));
    // Cleared before followCardSize() is called, which returns early as long as normalFrame_ is
    // set.
    normalFrame_.reset();
    speechFrame_.reset();
    if (card_)
        card_->setMaximumReactionSize(std::nullopt);
    setFrame(frame);
    followCardSize();  // the status may have moved on while the line showed
}

bool FloatingController::isPetVisible() const {
    if (strip_)
        return strip_->isPetVisible();
    return panel_ && panel_->isVisible() && !panel_->isMinimized();
}

// The common gate for performances: the pet is visible, the display awake and the user present,
// and then reactions_ decides by hearts and nightcap. Callers pass the hearts their performance
// needs, such as 2 for the welcome and 8 for the see-off.
bool FloatingController::canPerform(int hearts, bool wearingNightcap) const {
    if (!isPetVisible() || DisplaySleepMonitor::shared().isAsleep() || absence_.away())
        return false;
    return reactions_->allowsBondPerformance(hearts, wearingNightcap);
}

// Used when the card moves, changes size or closes, or the user goes away. The pointer itself may
// not have moved then, so the interaction has to be told that it no longer counts.
void FloatingController::pointerLeft() {
    interaction_->pointer(std::nullopt, interaction_->uptime(), petForm(model_), {});
}

// Positions are divided by the scale factor, so the interaction works in the same card points at
// every size: at factor 2 a pointer at (60, 40) is handed on as (30, 20). An empty position stays
// empty.
void FloatingController::pointer(std::optional<QPointF> at, double) {
    const double f = FloatingLayout::factor(model_.floatingScale());
    std::optional<QPointF> scaled;
    if (at)
        scaled = *at / f;
    forwardPointer(scaled, model_.scanBook().isMoving, f);
}

void FloatingController::forwardPointer(std::optional<QPointF> at, bool moving, double scale) {
    FloatingInteraction::PointerContext context{.nightcap = nightcap(), .moving = moving, .scale = scale};
    // Left unset when the pet may not nuzzle now; the callback asks again because the answer can
    // change before it runs.
    if (canPerform(4, false))
        context.canNuzzle = [this] { return canPerform(4, false); };
    // The order in the condition counts: the day's good morning is asked for only once the pet can
    // perform it, so a hidden pet does not take it.
    context.canSayGoodMorning = [this] {
        return canPerform(7, false) &&
               model_.takeDailyBondPerformance(
                   DailyBondPerformance::goodMorning,
                   DayKey::string(options_.clock ? options_.clock() : Instant::now(), Calendar::current()));
    };
    interaction_->pointer(at, interaction_->uptime(), petForm(model_), context);
}

// A single click counts only after the double-click interval has passed; a second click stops that
// timer and opens instead. A drag cancels the waiting click and does nothing more.
void FloatingController::click(int count, bool dragged) {
    clickTimer_->stop();
    if (dragged)
        return;
    if (count >= 2) {
        if (options_.onOpen)
            options_.onOpen();
        if (canPerform(8, false) && (panel_ || strip_)) {
            // Read after onOpen, so a window it has just activated is found. The cue's last
            // argument is true when that window's centre lies left of the pet: a centre at 400
            // with the pet at 900 gives true.
            const QWidget* window = QApplication::activeWindow();
            const double petX =
                strip_ ? strip_->petFrame().center().x()
                       : panel_->x() + FloatingLayout::spriteCenterX(petForm(model_), model_.floatingScale());
            if (window != nullptr && window != panel_)
                interaction_->play(PetCue::Kind::seeOff, interaction_->uptime(),
                                   window->geometry().center().x() < petX);
        }
        return;
    }
    // The reaction is given the time of the click, not the moment the wait ends.
    const Instant at = options_.clock ? options_.clock() : Instant::now();
    clickTimer_->start(
        {.interval = std::chrono::milliseconds(QApplication::doubleClickInterval())}, [this, at] {
            // The surface can go away during the wait; visibility and display sleep are likewise
            // read now and not at the click.
            if (isShown())
                completeSingleClick(at, isPetVisible(), DisplaySleepMonitor::shared().isAsleep());
        });
}

void FloatingController::completeSingleClick(Instant at, bool surfaceVisible, bool displayAsleep) {
    if (hintTimer_) {  // a click cuts the hint short; its own line follows
        hintTimer_.reset();
        interaction_->setSpecialLine(std::nullopt);
    }
    // Back to the resting frame first, so the next line is laid out from there and not from the
    // previous speech.
    restoreFrame();
    reactions_->reactToFloatingClick(at, interaction_.get(),
                                     surfaceVisible && !absence_.away() && !displayAsleep);
}

void FloatingController::observeMovement() {
    // The strip's pet walks for the whole trip; the card's only while the distance grows.
    const bool moving = model_.floatingStyle() == FloatingStyle::roadStrip
                            ? model_.state() && (model_.state()->phase == JourneyPhase::outbound ||
                                                 model_.state()->phase == JourneyPhase::returning)
                            : model_.scanBook().isMoving;
    // Movement is reported in any case; the last argument is true only when the pet moves and may
    // also perform.
    interaction_->updateMovement(moving, monotonic(), moving && canPerform(3, false));
}

// Runs on every state and time change but acts only on the step from off to on, so a nightcap that
// stays on triggers nothing more.
void FloatingController::observeNightcap() {
    const bool present = nightcap();
    if (present && !wearingNightcap_)
        putOnNightcap();
    wearingNightcap_ = present;
}

// The pet is set asleep in any case; the good-night cue plays only if the pet can perform and the
// model grants the day's good night.
void FloatingController::putOnNightcap() {
    bool took = false;
    if (canPerform(6, true)) {
        // Until five in the morning the night still belongs to the evening before.
        const Calendar calendar = Calendar::current();
        Instant night = model_.now();
        // Both 23:50 on the 10th and 02:30 on the 11th give the key of the 10th and so count as
        // one night; at 05:00 the hour is 5 and the new date holds. If the day cannot be
        // subtracted, the date stays.
        if (calendar.hour(night) <= 4)
            night = calendar.addingDays(-1, night).value_or(night);
        took =
            model_.takeDailyBondPerformance(DailyBondPerformance::goodNight, DayKey::string(night, calendar));
    }
    interaction_->setAsleep(true);
    interaction_->pressed();
    interaction_->cancelFond();
    if (took)
        interaction_->play(PetCue::Kind::goodNight, interaction_->uptime());
}

void FloatingController::beganAbsence(FloatingAbsence::Reason reason) {
    absence_.began(reason, monotonic());
    // A welcome still waiting from an earlier return is dropped, as the user has left again.
    welcomeDeadline_.reset();
    pointerLeft();
}

void FloatingController::endedAbsence(FloatingAbsence::Reason reason) {
    const double now = monotonic();
    // returned() is evaluated first, so the absence ends even when no surface shows. Overlapping
    // reasons make one absence: locked at 100, asleep at 200 and awake at 2000 gives false, then
    // unlocked at 2100 gives 2000 seconds, past the limit of 1800.
    if (!absence_.returned(reason, now) || !isShown())
        return;
    // canPerform() is not asked here, because the display may still be asleep at this moment. The
    // deadline keeps the welcome open for later tries.
    if (reactions_->allowsBondPerformance(2, false)) {
        welcomeDeadline_ = now + welcomeWindow;
        playWelcomeIfVisible();
    }
}

void FloatingController::playWelcomeIfVisible() {
    if (!welcomeDeadline_)
        return;
    // A welcome that could not be shown in time lapses, at the deadline itself as well as after
    // it.
    if (monotonic() >= *welcomeDeadline_) {
        welcomeDeadline_.reset();
        return;
    }
    // The deadline stays set, so a change in the display or the strip can try again.
    if (!canPerform(2, false))
        return;
    // Cleared before the cue plays, so one return brings at most one welcome.
    welcomeDeadline_.reset();
    double x = 0;
    if (strip_) {
        const QRectF pet = strip_->petFrame();
        // Turns the cursor's distance from the pet into the x that facesLeft() takes: with a pixel
        // of 4 and the cursor 40 to the right of the pet's left edge, 2 * 40 / 4 + 6 gives 26.
        x = 2 * (QCursor::pos().x() - pet.x()) / strip_->pixel() + 6;
    } else {
        // panel_ is set here, since without a strip canPerform() is true only for a visible panel.
        x = (QCursor::pos().x() - panel_->x()) / FloatingLayout::factor(model_.floatingScale());
    }
    interaction_->play(PetCue::Kind::welcomeBack, interaction_->uptime(),
                       FloatingLayout::facesLeft(x, petForm(model_), interaction_->facingLeft()));
}

// Built afresh for each request, so titles and check marks follow the model's present state. The
// menu has no parent and is not kept here; it passes to the caller.
QMenu* FloatingController::contextMenu() {
    const L10n l10n(model_.language());
    const auto title = [&](std::string_view key) { return QString::fromStdString(l10n(key)); };
    auto* menu = new QMenu;
    menu->setPalette(popupPalette(model_.viewEnvironment().theme));
    if (model_.state())
        connect(menu->addAction(title("share.moment.action")), &QAction::triggered, this,
                &FloatingController::captureMoment);
    connect(menu->addAction(title("menu.openPostOffice")), &QAction::triggered, this, [this] {
        if (options_.onOpen)
            options_.onOpen();
    });
    QMenu* sizes = menu->addMenu(title("floating.scale.menu"));
    if (strip_) {
        // On the strip the size is its height.
        for (const auto& [height, key] : {std::pair{RoadStripHeight::low, "roadStrip.height.low"},
                                          std::pair{RoadStripHeight::medium, "roadStrip.height.medium"},
                                          std::pair{RoadStripHeight::high, "roadStrip.height.high"}}) {
            QAction* action = sizes->addAction(title(key));
            action->setCheckable(true);
            action->setChecked(model_.roadStripHeight() == height);
            // The raw value travels in the action's data, and selectStripHeight() matches it back
            // to the enum. The scale and style menus work the same way.
            action->setData(QString::fromStdString(std::string(rawValue(height))));
            connect(action, &QAction::triggered, this,
                    [this, action] { selectStripHeight(action->data().toString()); });
        }
    } else {
        for (const auto& [scale, key] : {std::pair{FloatingScale::standard, "floating.scale.1"},
                                         std::pair{FloatingScale::medium, "floating.scale.1.5"},
                                         std::pair{FloatingScale::large, "floating.scale.2"}}) {
            QAction* action = sizes->addAction(title(key));
            action->setCheckable(true);
            action->setChecked(model_.floatingScale() == scale);
            action->setData(QString::fromStdString(std::string(rawValue(scale))));
            connect(action, &QAction::triggered, this,
                    [this, action] { selectScale(action->data().toString()); });
        }
    }
    QMenu* styles = menu->addMenu(title("roadStrip.style.setting"));
    for (const auto& [style, key] : {std::pair{FloatingStyle::card, "roadStrip.style.card"},
                                     std::pair{FloatingStyle::roadStrip, "roadStrip.style.strip"}}) {
        QAction* action = styles->addAction(title(key));
        action->setCheckable(true);
        action->setChecked(model_.floatingStyle() == style);
        action->setData(QString::fromStdString(std::string(rawValue(style))));
        connect(action, &QAction::triggered, this,
                [this, action] { selectStyle(action->data().toString()); });
    }
    connect(menu->addAction(title("menu.hideFloating")), &QAction::triggered, this,
            [this] { model_.setFloatingEnabled(false); });
    return menu;
}

// Text that matches no scale changes nothing. A new scale reaches the card through
// floatingScaleChanged, which calls resize().
void FloatingController::selectScale(const QString& raw) {
    for (const FloatingScale scale : {FloatingScale::standard, FloatingScale::medium, FloatingScale::large})
        if (raw.toStdString() == rawValue(scale))
            model_.setFloatingScale(scale);
}

void FloatingController::selectStripHeight(const QString& raw) {
    for (const RoadStripHeight height :
         {RoadStripHeight::low, RoadStripHeight::medium, RoadStripHeight::high})
        if (raw.toStdString() == rawValue(height))
            model_.setRoadStripHeight(height);
}

// Only stores the choice; the surface itself is exchanged in show().
void FloatingController::selectStyle(const QString& raw) {
    for (const FloatingStyle style : {FloatingStyle::card, FloatingStyle::roadStrip})
        if (raw.toStdString() == rawValue(style))
            model_.setFloatingStyle(style);
}

// Needs a journey state and a catalog. The menu checks only the state, so this can still return
// without opening a window.
void FloatingController::captureMoment() {
    if (!model_.state() || !model_.catalog())
        return;
    // A model whose clock stands still supplies its own time, even when the options carry a clock.
    const Instant now =
        model_.clockStandsStill() ? model_.now() : (options_.clock ? options_.clock() : Instant::now());
    if (LocalMetricsRecorder* metrics = model_.localMetrics())
        metrics->update(now, [](DailyMetrics& day) { day.captures += 1; });
    const L10n l10n(model_.language());
    const std::map<WardrobeSlot, std::string> wearing = WardrobeFlows(model_).wardrobeWearing();
    // The pet as it looks now: its form, outfit, nightcap and worn items, in the scene it is in.
    const MomentShareCardContent moment =
        MomentShareCardContent::make({.journey = *model_.state(),
                                      .catalog = *model_.catalog(),
                                      .petName = model_.petName(),
                                      .form = petForm(model_),
                                      .identity = petIdentity(model_),
                                      .nightcap = nightcap(),
                                      .wearing = wearing,
                                      .now = now,
                                      .theme = model_.viewEnvironment().theme,
                                      .l10n = l10n});
    const bool fresh = !momentWindow_;
    // Read before the old window is deleted, so a repeated capture opens where the last one stood.
    const QPoint kept = fresh ? QPoint() : momentWindow_->pos();
    delete momentWindow_;
    auto* content = new ShareImageSheet(ShareImageSource{ShareImageSource::Moment{moment}}, &model_);
    auto* window = new LocalizedRoot(&model_, content);
    // The sheet's close button and Escape close the window it sits in.
    content->setCloseWindow([window = QPointer<QWidget>(window)] {
        if (window)
            window->close();
    });
    window->setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    window->setWindowTitle(QString::fromStdString(l10n("share.moment.action")));
    // Sized before it is placed, because centring uses the window's own rectangle: 400 by 600 on
    // an available area of 1920 by 1040 at the origin puts the corner at (760, 220).
    window->adjustSize();
    momentWindow_ = window;
    if (fresh) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
    } else {
        window->move(kept);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace roam::app
