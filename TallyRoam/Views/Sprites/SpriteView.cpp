/*
 * Draws a pet, or a strip scene in its place, and decides which pose and frame it shows at each
 * moment. The sprite clock raises the frame index, one private timer serves both the idle wait and
 * the steps of an action or cue, and a second one runs the flail during a window drag. Show, hide
 * and window state changes go through restartTimer, which together with scheduleIdle returns the
 * pet to its resting pose unless a bond performance is kept. Painting changes no state: paintEvent
 * asks renderState for images and rectangles derived from input, pose and frame index.
 */
#include "TallyRoam/Views/Sprites/SpriteView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "RoamCore/Records/Pets/PetFrame.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/SceneArt.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

namespace roam::app {

namespace {

using std::chrono::milliseconds;

milliseconds toMilliseconds(double seconds) {
    return milliseconds(std::llround(seconds * 1000));
}

// How long the pet waits, left alone, before it does something on its own.
constexpr double idleWaitShortest = 20;
constexpr double idleWaitLongest = 60;
constexpr milliseconds idleWaitTolerance{2000};
constexpr milliseconds flailInterval{120};

// The hop, the pause and the hop of a pet that was dropped after a drag.
std::vector<IdleActions::Step> landingSteps() {
    const IdleActions::Pose hopping{.hopping = true};
    return {{hopping, 0.18}, {IdleActions::Pose{}, 0.14}, {hopping, 0.18}};
}

bool leftButtonDown() {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

}  // namespace

SpriteView::SpriteView(QWidget* parent) : SpriteView(Services{}, parent) {}

// The two timers are made from timers_, which works because the class declares timers_ before them
// and members are initialised in declaration order.
SpriteView::SpriteView(Services services, QWidget* parent)
    : QWidget(parent),
      clock_(services.clock != nullptr ? *services.clock : SpriteClock::shared()),
      timers_(services.timers != nullptr ? *services.timers : ViewTimers::qt()),
      uniform_(std::move(services.uniform)),
      idleTimer_(timers_.make()),
      flailTimer_(timers_.make()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DisplaySleepMonitor::shared().listen(this, [this] { restartTimer(false); });
}

SpriteView::~SpriteView() {
    clock_.unsubscribe(this);
    DisplaySleepMonitor::shared().removeObserver(this);
}

double SpriteView::uniform() {
    // A supplied generator that returns 1.0 is lowered to the largest double below 1, so callers
    // can rely on the half-open range.
    if (uniform_)
        return std::clamp(uniform_(), 0.0, std::nextafter(1.0, 0.0));
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

bool SpriteView::motionAllowed() const {
    return DisplaySleepMonitor::shared().motionAllowed(*this);
}

void SpriteView::setInput(const Input& next) {
    // The new input is stored before any reaction, because restartTimer, scheduleIdle and
    // performCue read input_ and not their caller's copy.
    const Input old = input_;
    input_ = next;
    bool redraw = false;
    // These are the input fields sizeHint depends on.
    if (next.scale != old.scale || next.pet != old.pet || next.form != old.form || next.scene != old.scene)
        updateGeometry();
    redraw |= next.pet != old.pet || next.form != old.form || next.identity != old.identity;
    // Changes the clock cadence to match, but lets a bond performance play on through the start or
    // end of a journey.
    if (next.moving != old.moving)
        restartTimer(true);
    if (next.nightcap != old.nightcap) {
        redraw = true;
        scheduleIdle();
    }
    redraw |= next.wearing != old.wearing;
    if (next.lively != old.lively)
        scheduleIdle();
    if (next.facingLeft != old.facingLeft) {
        redraw = true;
        // A cue in progress is not cut short by the pointer. An idle action is, since it plays
        // with reacting_ false.
        if (!reacting_)
            scheduleIdle();
    }
    if (next.reduceMotion != old.reduceMotion) {
        if (next.reduceMotion && playingBondPerformance_)
            scheduleIdle();
        // Rain switches between its live phase and the still phase 0, so only a raining view has
        // to be redrawn.
        redraw |= next.raining;
        reportSceneVisibility();
    }
    // Applied after the fields above, whose scheduleIdle calls would otherwise cancel the cue at
    // once. A good-night cue that arrives together with the nightcap depends on this order.
    applyCue(next.cue, old.cue);
    redraw |= next.scene != old.scene || next.sparkle != old.sparkle || next.raining != old.raining ||
              next.raincoat != old.raincoat || next.roadShow != old.roadShow || next.scale != old.scale;
    if (redraw)
        update();
    reportSceneVisibility();
}

void SpriteView::setStripScene(std::optional<StripSceneArt> strip) {
    if (strip == strip_)
        return;
    strip_ = std::move(strip);
    update();
}

void SpriteView::advanceFrame() {
    ++frameIndex_;
    update();
}

void SpriteView::setPose(const IdleActions::Pose& pose) {
    if (pose == pose_)
        return;
    const std::optional<Emote> oldEmote = pose_.emote;
    pose_ = pose;
    update();
    // The callback reads pose_ when it runs, so after two quick changes both calls report the
    // latest emote. The view is the timer's context object, so a call still waiting is dropped if
    // the view is destroyed.
    if (pose_.emote != oldEmote && onEmoteChange)
        // After the change that caused it, with the pose current by then.
        QTimer::singleShot(0, this, [this] {
            if (onEmoteChange)
                onEmoteChange(pose_.emote);
        });
}

void SpriteView::reportSceneVisibility() {
    if (!onSceneVisibilityChange)
        return;
    const bool visible = motionAllowed() && !input_.reduceMotion;
    if (visible == sceneWasVisible_)
        return;
    // Recorded before the delayed call, so asking again with the same answer queues no second
    // report.
    sceneWasVisible_ = visible;
    QTimer::singleShot(0, this, [this] {
        if (onSceneVisibilityChange)
            onSceneVisibilityChange(sceneWasVisible_);
    });
}

// Leaves the clock first and joins again only if motion is allowed, so the same path serves for
// stopping, starting and changing cadence. Passing true spares a bond performance, whose step
// timer then keeps running.
void SpriteView::restartTimer(bool keepingBondPerformance) {
    clock_.unsubscribe(this);
    reportSceneVisibility();
    if (DisplaySleepMonitor::shared().reducesMotion())
        frameIndex_ = 0;
    update();
    if (!(keepingBondPerformance && playingBondPerformance_))
        scheduleIdle();
    if (motionAllowed())
        clock_.subscribe(this, input_.moving ? SpriteClock::Cadence::moving : SpriteClock::Cadence::idle);
}

// The common way back to rest: cancels the current wait or action, drops queued bond cues and
// clears the pose, even when the conditions below then forbid a new wait.
void SpriteView::scheduleIdle() {
    idleTimer_->stop();
    reacting_ = false;
    playingBondPerformance_ = false;
    pendingBondCues_.clear();
    setPose(IdleActions::Pose{});
    // facingLeft counts here by being set, not by its value: a pet that looks right at a near
    // pointer does not start a wait either.
    if (!input_.lively || !motionAllowed() || input_.moving || input_.nightcap || input_.facingLeft ||
        flailTimer_->isActive())
        return;
    // A draw of 0.25 gives 20 + 40 * 0.25 = 30 seconds.
    const double wait = idleWaitShortest + (idleWaitLongest - idleWaitShortest) * uniform();
    idleTimer_->start({.interval = toMilliseconds(wait), .tolerance = idleWaitTolerance}, [this] {
        // Scales the draw to an index: with five actions, 0.5 would give 2. The min below keeps
        // the index within the list even if the product rounds up to its size.
        const auto pick = static_cast<std::size_t>(uniform() * IdleActions::allCases.size());
        play(IdleActions::steps(IdleActions::allCases[std::min(pick, IdleActions::allCases.size() - 1)]));
    });
}

// While a bond performance plays, further bond cues wait their turn and other cues are dropped. A
// cue equal to the previous one is not played again.
void SpriteView::applyCue(const std::optional<PetCue>& cue, const std::optional<PetCue>& old) {
    // The first value a view receives is what was already there: it is never played.
    if (cueBaseline_ && cue && cue != old) {
        if (!playingBondPerformance_)
            performCue(*cue);
        else if (PetCues::isBondPerformance(cue->kind))
            pendingBondCues_.push_back(*cue);
    }
    cueBaseline_ = true;
}

void SpriteView::performCue(const PetCue& cue) {
    const bool bond = PetCues::isBondPerformance(cue.kind);
    if (bond) {
        // A good-night cue needs the nightcap on; every other bond cue needs it off.
        const bool nightcapFits = input_.nightcap == (cue.kind == PetCue::Kind::goodNight);
        if (!motionAllowed() || !nightcapFits || input_.reduceMotion || flailTimer_->isActive()) {
            // This also empties pendingBondCues_, so a bond cue that cannot play takes the ones
            // queued behind it along.
            scheduleIdle();
            return;
        }
        if (cue.kind == PetCue::Kind::stretch)
            frameIndex_ = 0;
    }
    const bool facing = cue.towardsLeft.value_or(input_.facingLeft.value_or(false));
    perform(PetCues::steps(cue.kind, facing, input_.moving));
    // perform may have refused and gone back to idling, which leaves reacting_ false; the flag is
    // therefore set only for a bond cue that really started.
    playingBondPerformance_ = reacting_ && bond;
}

void SpriteView::perform(std::vector<IdleActions::Step> steps) {
    if (!input_.lively || !isVisible() || DisplaySleepMonitor::shared().reducesMotion() ||
        flailTimer_->isActive()) {
        scheduleIdle();
        return;
    }
    idleTimer_->stop();
    reacting_ = true;
    play(std::move(steps));
}

// Shows the first step and hands the rest to the timer, which calls this again until the list is
// empty. Then the next queued bond cue plays or, without one, the idle wait starts over.
void SpriteView::play(std::vector<IdleActions::Step> steps) {
    if (steps.empty()) {
        if (!pendingBondCues_.empty()) {
            const PetCue next = pendingBondCues_.front();
            pendingBondCues_.erase(pendingBondCues_.begin());
            performCue(next);
        } else {
            scheduleIdle();
        }
        return;
    }
    const IdleActions::Step step = steps.front();
    steps.erase(steps.begin());
    setPose(step.pose);
    if (!motionAllowed())
        return;  // the pose stays until something restarts the pet
    const milliseconds duration = toMilliseconds(step.duration);
    // A tenth of the step, at most 50 ms: a 180 ms hop gets 18 ms, a one-second step 50 ms.
    const milliseconds tolerance = std::min(duration / 10, milliseconds(50));
    idleTimer_->start({.interval = duration, .tolerance = tolerance},
                      [this, rest = std::move(steps)]() mutable { play(std::move(rest)); });
}

void SpriteView::beginFlailIfDragging() {
    // The window moves on every step of a walk: the cheap checks come first.
    if (!input_.lively || flailTimer_->isActive() || !leftButtonDown() || !motionAllowed())
        return;
    // The same reset as in scheduleIdle, written out because that method would start a new idle
    // wait while the flail timer is not yet active.
    idleTimer_->stop();
    reacting_ = false;
    playingBondPerformance_ = false;
    pendingBondCues_.clear();
    setPose(IdleActions::Pose{});
    flailTimer_->start({.interval = flailInterval, .repeats = true}, [this] {
        if (leftButtonDown()) {
            advanceFrame();
            return;
        }
        // Stopped before perform, which refuses to play anything while the flail timer is active.
        flailTimer_->stop();
        perform(landingSteps());
    });
    update();
}

std::optional<SpriteView::RenderState> SpriteView::renderState() const {
    // A strip takes precedence over the pet and leaves state.pet null, which is how paintEvent
    // tells the two apart.
    if (strip_) {
        RenderState band;
        band.scene =
            SceneArt::image({.scene = strip_->scene,
                             .width = strip_->width,
                             .height = strip_->height,
                             .input = {.scroll = strip_->scroll,
                                       .spansStrip = true,
                                       .rainPhase = motionAllowed() ? SceneArt::liveRainPhase() : 0}},
                            strip_->theme);
        return band;
    }
    const ViewEnvironment& environment = environmentOf(this);
    if (!input_.pet || !environment.pets)
        return std::nullopt;
    const AppTheme& theme = environment.theme;
    const bool riding = input_.scene && std::holds_alternative<FloatingScene::Riding>(input_.scene->place) &&
                        theme.definition;
    const bool flailing = flailTimer_->isActive();
    const bool walking = !riding && input_.moving && !pose_.pausesWalking;
    const bool even = frameIndex_ % 2 == 0;
    PetFrame frame = PetFrame::rest;
    // The first match wins: road show, the pose's own frame, a hop, then walking or flailing, and
    // last the resting pair. The walking and resting pairs alternate with the parity of
    // frameIndex_.
    if (input_.roadShow) {
        // The cat kind crouches on every frame, other road shows only on frames 1 and 3.
        const bool crouches = input_.roadShow->kind == RoadShowFrame::Kind::cat ||
                              input_.roadShow->frame == 1 || input_.roadShow->frame == 3;
        frame = crouches ? PetFrame::crouch : PetFrame::rest;
    } else if (pose_.frame) {
        frame = *pose_.frame;
    } else if (pose_.hopping) {
        frame = PetFrame::rest;
    } else if (walking || flailing) {
        frame = even ? PetFrame::stepLeft : PetFrame::stepRight;
    } else {
        frame = even ? PetFrame::rest : PetFrame::bob;
    }
    RenderState state;
    state.pet = Sprites::image({.pet = *input_.pet,
                                .form = input_.form,
                                .identity = input_.identity,
                                .frame = frame,
                                .nightcap = input_.nightcap,
                                .wearing = input_.wearing,
                                .raincoat = input_.raincoat,
                                .scheme = input_.darkSurface ? ThemeScheme::dark : theme.scheme},
                               *environment.pets);
    if (state.pet.isNull())
        return state;
    // Whole pixels only: the scale is the largest that fits the view's height.
    const int s = std::max(1, height() / state.pet.height());
    if (input_.scene && theme.definition) {
        // Rain that may not move is still drawn, held at phase 0; a scene without rain gets no
        // phase at all.
        const bool liveRain = input_.lively && motionAllowed() && !input_.reduceMotion;
        std::optional<Emote> emote = pose_.emote;
        if (input_.roadShow && input_.roadShow->kind == RoadShowFrame::Kind::cat)
            emote = Emote::heart;
        state.scene = SceneArt::image(
            {.scene = *input_.scene,
             .width = state.pet.width() + FloatingScene::extraColumns,
             .height = state.pet.height(),
             .input = {.scroll = input_.moving && !flailing ? frameIndex_ : 0,
                       .emote = emote,
                       .sparkle = input_.sparkle,
                       .spansStrip = false,
                       .rainPhase = !input_.raining ? std::nullopt
                                                    : std::optional<std::int64_t>(
                                                          liveRain ? SceneArt::liveRainPhase() : 0),
                       .roadShow = input_.roadShow}},
            theme);
    }
    const int petWidth = s * state.pet.width();
    const int petHeight = s * state.pet.height();
    if (riding) {
        // Half size, inside the vehicle, six pet pixels above the bottom.
        const int width = petWidth / 2;
        const int tall = petHeight / 2;
        // With s = 2 and a pet image 17 pixels high, petHeight is 34 and tall is 17, so the top
        // lies at 34 - 12 - 17 = 5 and the pet ends 12 view pixels above the bottom.
        state.petRect = QRect(s * (state.pet.width() + FloatingScene::extraColumns) / 2 - width / 2,
                              petHeight - 6 * s - tall, width, tall);
    } else {
        state.petRect = QRect(0, 0, petWidth, petHeight);
    }
    // A hop lifts the pet by one pet pixel, which is s view pixels; the scene stays where it is.
    if (!input_.roadShow && pose_.hopping)
        state.petRect.translate(0, -s);
    if (input_.roadShow)
        state.flipped = false;  // a top-level pet window has no parent window to face away from
    else if (input_.moving)
        state.flipped = pose_.flipped;
    else if (input_.facingLeft && !pose_.ignoresPointer)
        state.flipped = *input_.facingLeft;
    else
        state.flipped = pose_.flipped;
    return state;
}

// Falls back to a 16 by 16 sprite without a pet, a catalog or a two-part size. One row is added to
// the height: 16 by 16 at scale 3 without a scene asks for 48 by 51.
QSize SpriteView::sizeHint() const {
    const ViewEnvironment& environment = environmentOf(this);
    QSize sprite(16, 16);
    if (environment.pets && input_.pet) {
        const PixelSprite& body = environment.pets->sprite(*input_.pet, input_.form);
        if (body.size.size() == 2)
            sprite = QSize(static_cast<int>(body.size[0]), static_cast<int>(body.size[1]));
    }
    const int extra = input_.scene ? static_cast<int>(FloatingScene::extraColumns) : 0;
    const int scale = std::max(0, input_.scale);
    return {scale * (sprite.width() + extra), scale * (sprite.height() + 1)};
}

void SpriteView::paintEvent(QPaintEvent*) {
    const std::optional<RenderState> state = renderState();
    if (!state)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (state->pet.isNull()) {
        if (!state->scene.isNull())  // the strip's band, at the largest whole scale its height allows
            painter.drawImage(
                QRect(QPoint(0, 0), state->scene.size() * std::max(1, height() / state->scene.height())),
                state->scene);
        return;
    }
    const int s = std::max(1, height() / state->pet.height());
    if (!state->scene.isNull())
        painter.drawImage(QRect(QPoint(0, 0), state->scene.size() * s), state->scene);
    // Set up after the scene is drawn, so only the pet is mirrored. x becomes 2 * left + width -
    // x: for left 10 and width 20, 10 and 30 change places and the pet stays within its rectangle.
    if (state->flipped) {
        painter.translate(state->petRect.left() * 2 + state->petRect.width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(state->petRect, state->pet);
}

void SpriteView::watchWindow() {
    QWidget* window = this->window();
    if (window == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window;
    // A view that is its own window gets no filter, so moving it starts no flail.
    if (window != nullptr && window != this)
        window->installEventFilter(this);
}

bool SpriteView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Move)
        beginFlailIfDragging();
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange)
        restartTimer(false);
    return QWidget::eventFilter(watched, event);
}

void SpriteView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Moved under another root: the pet catalog that sizes the sprite may have changed.
    if (event->type() == QEvent::ParentChange)
        updateGeometry();
}

void SpriteView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    restartTimer(false);
}

void SpriteView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // restartTimer does not touch the flail timer, so it is stopped here, and first, because
    // scheduleIdle looks at whether it is active.
    flailTimer_->stop();
    restartTimer(false);
}

}  // namespace roam::app
