// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/RoadStrip/RoadStripController.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/DesktopWindows.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/PanelHostView.hpp"
#include "TallyRoam/Views/Panels/PanelScreens.hpp"
#include "TallyRoam/Views/Panels/PetNews.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripViews.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/PetScene.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>

namespace roam::app {

namespace {

// The bubble's widest size; a narrower screen shrinks it. The gap below is kept between the bubble
// and the pet, above or below it.
constexpr double bubbleWidth = 260;
constexpr double bubbleGap = 2;

}  // namespace

// The order matters: the layout must be known before `readStill` and `replacePetView` use it, and
// both panels must exist before the closing `screenChanged` places them and builds the first
// frame.
RoadStripController::RoadStripController(const RoadStripSurface::Context& context, Options options)
    : context_(context), options_(std::move(options)) {
    AppModel& model = context_.model;
    ViewTimers& timers = options_.timers != nullptr ? *options_.timers : ViewTimers::qt();
    timer_ = timers.make();
    const std::vector<FloatingPlacement::Display> all = displays();
    // The display asked for wins, then the first one listed. `screen` points into `all`, so it
    // must not be kept beyond this constructor.
    const auto own = std::find_if(all.begin(), all.end(), [&](const FloatingPlacement::Display& display) {
        return display.id == options_.display;
    });
    const FloatingPlacement::Display* screen =
        own != all.end() ? &*own : (all.empty() ? nullptr : &all.front());
    // A strip made with no screen keeps the id it was asked for, and finds its screen when one comes.
    displayID_ = screen != nullptr ? screen->id : options_.display;
    visibleFrame_ = screen != nullptr ? screen->visibleFrame : QRectF();
    const QRectF band = RoadStripLayout::frame(visibleFrame_, model.roadStripPosition(),
                                               model.roadStripWidth(), model.roadStripHeight());
    layout_ = {band.size(), RoadStripLayout::pixelOf(model.roadStripHeight())};
    traveling_ = isTravelling();
    readStill();

    backdropView_ = new RoadStripBackdropView(model, context_.interaction, {.bond = context_.bond});
    backdrop_ = makePanel(backdropView_, true);
    backdrop_->setGeometry(band.toRect());
    replacePetView();

    for (const auto signal :
         {&AppModel::roadStripPositionChanged, &AppModel::roadStripWidthChanged,
          &AppModel::roadStripHeightChanged, &AppModel::careChanged, &AppModel::stateChanged,
          &AppModel::nowChanged, &AppModel::catalogChanged, &AppModel::viewEnvironmentChanged})
        connect(&model, signal, this, &RoadStripController::followModel);
    connect(&context_.interaction, &FloatingInteraction::changed, this, &RoadStripController::updateFrame);
    // Weather changes neither the geometry nor the journey, so the cached input and the picture
    // are refreshed without the full `screenChanged`.
    if (context_.weather != nullptr)
        connect(context_.weather, &PetWeather::petWeatherChanged, this, [this] {
            readStill();
            updateFrame();
        });
    // With a display source of its own the controller does not listen to Qt's screens. That source
    // is then asked again whenever the model signals a change.
    if (!options_.displays) {
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* added) {
            connect(added, &QScreen::availableGeometryChanged, this, &RoadStripController::screenChanged);
            screenChanged();
        });
        // The screen is still listed while it goes; look once it has gone.
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
            QMetaObject::invokeMethod(this, &RoadStripController::screenChanged, Qt::QueuedConnection);
        });
        for (QScreen* each : QGuiApplication::screens())
            connect(each, &QScreen::availableGeometryChanged, this, &RoadStripController::screenChanged);
    }
    DisplaySleepMonitor::shared().listen(this, [this] { animationConditionsChanged(); });
    screenChanged();
}

// Clearing `active_` first makes the update methods return at once if the teardown sets them off.
// The pet and the bubble go before the backdrop, which is the transient parent of their windows.
RoadStripController::~RoadStripController() {
    active_ = false;
    timer_->stop();
    DisplaySleepMonitor::shared().removeObserver(this);
    setSpeech(std::nullopt);
    delete pet_;
    delete backdrop_;
}

std::vector<FloatingPlacement::Display> RoadStripController::displays() const {
    return options_.displays ? options_.displays() : PanelScreens::displays();
}

// The panel has no parent widget, so the controller must delete it. Together the flags and
// attributes keep it on top without taking focus or activation from the user's window;
// `passesMouse` also lets clicks through to what lies beneath.
LocalizedRoot* RoadStripController::makePanel(QWidget* content, bool passesMouse) const {
    auto* root = new LocalizedRoot(&context_.model, content);
    Qt::WindowFlags flags =
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (passesMouse)
        flags |= Qt::WindowTransparentForInput;
    root->setWindowFlags(flags);
    root->setAttribute(Qt::WA_TranslucentBackground);
    root->setAttribute(Qt::WA_ShowWithoutActivating);
    root->setPaintsBackground(false);
    root->setWindowTitle(QString::fromStdString(L10n(context_.model.language())("roadStrip.style.strip")));
    return root;
}

QWidget* RoadStripController::backdrop() const {
    return backdrop_;
}
QWidget* RoadStripController::pet() const {
    return pet_;
}
QWidget* RoadStripController::speech() const {
    return speech_;
}

// Without a state the pet counts as not travelling, so the timer stays off and the pet is placed
// without a walking position.
bool RoadStripController::isTravelling() const {
    const AppModel& model = context_.model;
    return model.state() && (model.state()->phase == JourneyPhase::outbound ||
                             model.state()->phase == JourneyPhase::returning);
}

void RoadStripController::replacePetView() {
    // A new pixel size is a new pet: the gesture in progress belonged to the old one.
    const QRect kept = pet_ ? pet_->geometry() : QRect();
    // Visibility, like the geometry above, has to be read before the old panel is deleted; both
    // are given to the new one at the end.
    const bool wasShown = pet_ && pet_->isVisible();
    delete pet_;
    petView_ =
        new RoadStripPetView(context_.model, context_.interaction,
                             {.reactions = context_.reactions, .weather = context_.weather}, layout_.pixel);
    // The emote is only remembered here. It reaches the band as one of the inputs `updateFrame`
    // fills in.
    petView_->onEmoteChange = [this](std::optional<Emote> emote) {
        emote_ = emote;
        updateFrame();
    };
    petHost_ = new PanelHostView(petView_);
    // The handlers look up `hooks_` when they are called, so the ones set here during construction
    // work with the hooks that `show` brings later.
    petHost_->onPress = [this] {
        if (hooks_.onPress)
            hooks_.onPress();
    };
    petHost_->onPointer = [this](std::optional<QPointF> at, double time) {
        if (!hooks_.onPointer)
            return;
        // Hooks get the pointer in the card's coordinates rather than the panel's. An empty
        // position, meaning the pointer is not on the pet, is passed on as it is.
        std::optional<QPointF> card;
        if (at)
            card = layout_.cardPoint(*at, petForm(context_.model));
        hooks_.onPointer(card, time);
    };
    petHost_->onClickCount = [this](int count, bool dragged) {
        // A press that ends away from the pet is no click on it.
        const QPoint mouse = options_.cursor ? options_.cursor() : QCursor::pos();
        if (hooks_.onClick && pet_ && pet_->geometry().contains(mouse))
            hooks_.onClick(count, dragged);
    };
    // The new panel has reported no hover yet, and the deleted one can no longer report a leave,
    // so an old `true` would hold the pet still.
    pointerOnPet_ = false;
    petHost_->onHover = [this](bool inside) {
        if (!menuOpen_)  // the open menu takes the pointer: its leaving the pet is no leaving
            pointerOnPet_ = inside;
    };
    petHost_->contextMenu = [this]() -> QMenu* {
        QMenu* menu = hooks_.menu ? hooks_.menu() : nullptr;
        if (menu != nullptr) {
            // The pet stands still while its menu is open, and afterwards knows whether the pointer came
            // back over it.
            menuOpen_ = true;
            // Hover reports are ignored while the menu is open, so `pointerOnPet_` may be out of
            // date by the time it closes. The cursor is asked directly instead.
            connect(menu, &QMenu::aboutToHide, this, [this] {
                menuOpen_ = false;
                pointerOnPet_ =
                    pet_ && pet_->geometry().contains(options_.cursor ? options_.cursor() : QCursor::pos());
            });
        }
        return menu;
    };
    pet_ = makePanel(petHost_, false);
    pet_->installEventFilter(this);
    if (!kept.isNull())
        pet_->setGeometry(kept);
    // Before `show` no native window is prepared, as `show` does that for both panels. A pet
    // replaced later has to be prepared here, before it is mapped.
    if (shown_)
        prepareWindow(pet_);
    if (wasShown) {
        pet_->show();
        pet_->raise();
    }
}

// The backdrop is shown first and the pet raised after it, so the pet stands in front. The walk
// may not start right here, because a window counts as visible only once exposed; the event
// filters bring that news.
void RoadStripController::show(Hooks hooks) {
    hooks_ = std::move(hooks);
    shown_ = true;
    backdrop_->installEventFilter(this);
    prepareWindow(backdrop_);
    prepareWindow(pet_);
    backdrop_->show();
    pet_->show();
    pet_->raise();
    animationConditionsChanged();
}

void RoadStripController::followModel() {
    if (!active_)
        return;
    // `still_` must be fresh before `screenChanged`, whose `updateFrame` draws from it and does
    // not ask the model again.
    readStill();
    const bool now = isTravelling();
    // Only a change between travelling and resting starts the walk over. Going from outbound
    // straight to returning keeps the position and the scroll.
    if (now != traveling_) {
        traveling_ = now;
        walkingPixel_ = 0;
        scroll_ = 0;
    }
    screenChanged();
}

void RoadStripController::screenChanged() {
    if (!active_)
        return;
    const std::vector<FloatingPlacement::Display> all = displays();
    if (all.empty())
        return;  // nowhere to go: the band keeps its last place
    const auto own = std::find_if(all.begin(), all.end(), [&](const FloatingPlacement::Display& display) {
        return display.id == displayID_;
    });
    // While its own screen is gone the band stands on the first one, and goes back when it returns.
    const FloatingPlacement::Display& screen = own != all.end() ? *own : all.front();
    AppModel& model = context_.model;
    visibleFrame_ = screen.visibleFrame;
    const QRectF band = RoadStripLayout::frame(visibleFrame_, model.roadStripPosition(),
                                               model.roadStripWidth(), model.roadStripHeight());
    const double pixel = RoadStripLayout::pixelOf(model.roadStripHeight());
    // The pet view is built for one pixel size, so a new size needs a new view, while a mere move
    // or change of width keeps it. The gesture is reset first because its panel is about to go.
    const bool newPixel = pixel != layout_.pixel;
    layout_ = {band.size(), pixel};
    if (newPixel) {
        context_.interaction.resetGesture();
        replacePetView();
    }
    if (QRectF(backdrop_->geometry()) != band)
        backdrop_->setGeometry(band.toRect());
    // The pet is placed first, since `updateSpeech` hangs the bubble on the pet panel's geometry.
    updateFrame();
    updateSpeech();
    animationConditionsChanged();
}

QRectF RoadStripController::petFrame() const {
    return pet_ ? QRectF(pet_->geometry()) : QRectF();
}

// Gathers what a step of the walk does not change, so that `step` can call `updateFrame` many
// times without reading the model. The empty box and the scroll of 0 are placeholders that
// `updateFrame` overwrites.
void RoadStripController::readStill() {
    const AppModel& model = context_.model;
    still_.form = petForm(model);
    RoadStripBand::Input band = bandInput(model, layout_, {}, 0, context_.weather);
    // The same scene and theme keep the ones held, so the walk's bands compare them at once.
    if (*band.theme == *still_.band.theme)
        band.theme = still_.band.theme;
    // Keeping the old pointer for an equal scene lets `StripSceneArt::sameScene` stop at the
    // pointer comparison on each step.
    if (band.scene && still_.band.scene && *band.scene == *still_.band.scene)
        band.scene = still_.band.scene;
    still_.band = std::move(band);
    still_.nightcap = wearsNightcap(model);
    still_.showPending = context_.reactions != nullptr && context_.reactions->roadShowRequest();
}

void RoadStripController::updateFrame() {
    if (!active_ || !backdrop_ || !pet_)
        return;
    // The box is in the band's coordinates and the panel in the desktop's: with the backdrop at
    // (100, 800), a box at (40, 10) puts the pet at (140, 810).
    const QRectF box =
        layout_.petFrame(still_.form, traveling_ ? std::optional(walkingPixel_) : std::nullopt);
    const QRect frame = QRectF(backdrop_->geometry().topLeft() + box.topLeft(), box.size()).toRect();
    if (pet_->geometry() != frame)
        pet_->setGeometry(frame);
    RoadStripBand::Input& input = still_.band;
    input.layout = layout_;
    input.pet = box;
    input.scroll = scroll_;
    input.animates = animates_;
    input.emote = emote_;
    // A frame from the interaction counts only while a road show request is pending; otherwise the
    // band shows no prop.
    input.roadShow = still_.showPending ? context_.interaction.roadShowFrame() : std::nullopt;
    const RoadStripBand band = RoadStripBand::make(input);
    // Both panels get the same band and layer, so the ground drawn under the pet matches the
    // backdrop around it.
    const QImage layer = layers_.layer(band);
    backdropView_->setAnimates(animates_);
    backdropView_->setBand(band, layer);
    petView_->setGround(band, box, layer);
}

RoadStripBand::Input RoadStripController::bandInput(const AppModel& model, const RoadStripLayout& layout,
                                                    const QRectF& box, std::int64_t scroll,
                                                    const PetWeather* weather) {
    RoadStripBand::Input input{.layout = layout,
                               .pet = box,
                               .theme = std::make_shared<const AppTheme>(model.viewEnvironment().theme),
                               .scroll = scroll};
    // A scene needs both the state and the catalog. Without one of them it stays null, and the
    // band becomes plain paper.
    if (model.state() && model.catalog()) {
        input.scene = std::make_shared<const FloatingScene>(
            floatingScene(*model.state(), *model.catalog(), model.now()));
        input.roadClueWaiting =
            model.state()->roadClueWaiting(DayKey::string(model.now(), Calendar::current()));
    }
    if (weather != nullptr) {
        // Weather that is not known yet counts as clear. Rain and storm look the same to the band.
        const WindowWeather seen = weather->petWeather().value_or(WindowWeather::clear);
        input.raining = seen == WindowWeather::rain || seen == WindowWeather::storm;
    }
    input.fullBond = model.care() && bondHearts(*model.care()) > 9;
    return input;
}

void RoadStripController::setSpeech(std::optional<FloatingLine> line) {
    speechLine_ = std::move(line);
    if (speechLine_) {
        updateSpeech();
        return;
    }
    // The bubble is deleted rather than hidden. The view pointer is cleared with it, because
    // `updateSpeech` takes a null view as the sign to build a new panel.
    delete speech_;
    speechView_ = nullptr;
}

void RoadStripController::updateSpeech() {
    if (!speechLine_ || !pet_)
        return;
    // With no screen known, the band itself serves as the area the bubble must stay in.
    const QRectF V = visibleFrame_.isEmpty() ? QRectF(backdrop_->geometry()) : visibleFrame_;
    const QRectF P = pet_->geometry();
    // The bubble is centred on the pet and then pushed inside the screen, while the tail keeps
    // pointing at the pet. On a screen from 0 to 1920 with the pet's centre at 1900, x is 1660 and
    // the tail is at 240. The inner `max` keeps the clamp's upper bound from falling below 8 when
    // the bubble is very narrow.
    const double w = std::max(0.0, std::min(V.width(), bubbleWidth));
    const double x = std::min(std::max(P.center().x() - w / 2, V.left()), V.right() - w);
    const double tail = std::clamp(P.center().x() - x, 8.0, std::max(8.0, w - 8));
    RoadStripSpeechView::Input input{.line = *speechLine_, .width = w, .tailX = tail, .pointsUp = false};
    if (!speechView_) {
        speechView_ = new RoadStripSpeechView(input);
        speech_ = makePanel(speechView_, true);
        // Without a compositor the clear corners beside the tail would show black: a solid shell instead.
        speech_->setPaintsBackground(!DesktopWindows::composites());
        prepareWindow(speech_);
    }
    // The line and width must be set before the height is asked for, as a bubble that is reused
    // still holds the previous line.
    speechView_->setInput(input);
    const double h = std::min(speechView_->fittingHeight(), V.height());
    double y = P.top() - bubbleGap - h;
    if (y < V.top()) {
        // No room above (a strip along the top): the bubble hangs below the pet, its tail up.
        input.pointsUp = true;
        speechView_->setInput(input);
        // The first term keeps the bubble's bottom on the screen, even if it then overlaps the
        // pet.
        y = std::min(V.bottom() - h, P.bottom() + bubbleGap);
    }
    speech_->setGeometry(QRectF(x, y, w, h).toRect());
    // Before `show` the bubble is placed but not mapped.
    if (shown_ && !speech_->isVisible()) {
        speech_->show();
        speech_->raise();
    }
}

// Must run before a panel is first shown. `windowHandle` is null until `winId` has created the
// native window, which is why the backdrop's is created here too before it becomes the transient
// parent.
void RoadStripController::prepareWindow(QWidget* panel) {
    panel->winId();  // the native window, so the desktop is told where it belongs before it maps
    // The pet and its bubble belong to the band: the window manager keeps them above it.
    if (panel != backdrop_ && backdrop_) {
        backdrop_->winId();
        panel->windowHandle()->setTransientParent(backdrop_->windowHandle());
    }
    DesktopWindows::showOnEveryWorkspace(panel->windowHandle());
    // The bubble is left out because the animation depends only on whether the backdrop and the
    // pet can be seen.
    if (panel != speech_)
        panel->windowHandle()->installEventFilter(this);  // exposure comes to the native window only
}

// `isVisible` alone is not enough: a widget can be shown while its native window is not exposed,
// and then there is nothing to animate for.
bool RoadStripController::panelVisible(const QWidget* panel) const {
    if (panel == nullptr || !panel->isVisible() || panel->isMinimized())
        return false;
    const QWindow* window = panel->windowHandle();
    return window != nullptr && window->isExposed();
}

bool RoadStripController::isPetVisible() const {
    return panelVisible(pet_);
}

// Tells whether the walk's timer runs, not whether the pet moves right now: `step` may be skipping
// its turns for a cat, a bubble or the pointer.
bool RoadStripController::walks() const {
    return timer_->isActive();
}

void RoadStripController::animationConditionsChanged() {
    if (!active_)
        return;
    // Both panels have to be exposed, as a moving pet over a hidden band, or the reverse, would be
    // half a picture.
    const bool visible = panelVisible(backdrop_) && panelVisible(pet_);
    const bool awake = !DisplaySleepMonitor::shared().isAsleep();
    const bool wanted = visible && awake && !DisplaySleepMonitor::shared().reducesMotion();
    if (wanted != animates_) {
        animates_ = wanted;
        updateFrame();
    }
    // A pet that cannot be seen has no pointer on it, so the interaction is told it has left.
    // Reduced motion alone does not do this, as the pet is still there to be touched.
    if (!panelVisible(pet_) || !awake)
        context_.interaction.pointer(std::nullopt, context_.interaction.uptime(), petForm(context_.model),
                                     {});
    if (hooks_.onVisibilityChange)
        hooks_.onVisibilityChange();
    // This method runs on every followed model change, so a running timer is left alone; starting
    // it again each time would keep putting off the next step.
    if (traveling_ && animates_ && !still_.nightcap) {
        if (!timer_->isActive())
            timer_->start({.interval = std::chrono::milliseconds(stepMilliseconds),
                           .tolerance = std::chrono::milliseconds(20),
                           .repeats = true},
                          [this] { step(); });
    } else {
        timer_->stop();
    }
}

// Each early return skips one tick and leaves the timer running, so the walk resumes by itself
// from the same place once the reason is gone.
void RoadStripController::step() {
    if (!animates_ || still_.nightcap)
        return;
    const std::optional<RoadShowFrame>& frame = context_.interaction.roadShowFrame();
    if (frame && frame->kind == RoadShowFrame::Kind::cat)
        return;  // the pet stops for the cat
    // A step moves the pet without placing the bubble again, so walking on would leave the bubble
    // behind.
    if (speech_)
        return;
    const bool held =
        options_.buttonsHeld ? options_.buttonsHeld() : QGuiApplication::mouseButtons() != Qt::NoButton;
    if (held)
        return;
    // The pet waits under the pointer resting on it, as its panel hears the pointer come and go (a step
    // asks the desktop nothing), and while its menu is open.
    const bool resting =
        menuOpen_ || (options_.cursor ? pet_ && pet_->geometry().contains(options_.cursor()) : pointerOnPet_);
    if (resting)
        return;
    // The scroll wraps at the pebble period, which also limits how many pictures
    // `StripSceneLayers` gathers for one scene. `walkingPixel_` just counts on until the journey's
    // state resets it.
    ++walkingPixel_;
    scroll_ = (scroll_ + 1) % FloatingScene::pebblePeriod;
    updateFrame();
}

// Watches the panels for being shown, hidden or minimised, and their native windows for exposure.
// Events are only observed: each one goes on to the base class.
bool RoadStripController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            // After the change has settled: a window is exposed only once it has been mapped.
            QMetaObject::invokeMethod(this, &RoadStripController::animationConditionsChanged,
                                      Qt::QueuedConnection);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace roam::app
