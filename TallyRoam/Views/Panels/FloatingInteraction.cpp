/*
 * Turns pointer positions, mail counts, bond points and walking reports into timed pet cues and
 * the display state the card draws. Pointer events drive the arrival, facing, rub and rest logic
 * in pointer(), and view timers finish what needs a pause. A cue goes through play(), which asks
 * allow() for the cool-down; allow() is called alone where a moment should count without being
 * shown. Fields set through assign() emit changed() only when their value differs. A road show
 * runs as a separate object that writes its frames into the interaction for as long as it is the
 * latest one started.
 */
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "TallyRoam/Views/Panels/FloatingLayout.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>

namespace roam::app {

using namespace std::chrono_literals;

namespace {

constexpr double rubWindow = 1.5;
constexpr double patWindow = 20;
// Shared by the cool-down table and by pointer(), which checks it before arming the nuzzle timer.
constexpr double nuzzleCooldown = 600;
// The shortest time, in seconds, over which an arrival's speed is measured; it also keeps that
// division away from zero.
constexpr double arrivalJudgedAfter = 0.016;

// Seconds since the last accepted cue of the same kind before another is accepted.
double cooldown(PetCue::Kind kind) {
    switch (kind) {
    case PetCue::Kind::greet:
        return 30;
    case PetCue::Kind::startle:
        return 5;
    case PetCue::Kind::pet:
    case PetCue::Kind::shy:
        return 1.2;
    case PetCue::Kind::wonder:
        return 20;
    case PetCue::Kind::doze:
        return 10;
    case PetCue::Kind::lookBack:
        return 4;
    case PetCue::Kind::nuzzle:
        return nuzzleCooldown;
    // Cheer, goodMorning, stretch, fond and fondFull land here. An elapsed time of 0 is not below
    // 0, so they pass unless the clock goes back.
    default:
        return 0;
    }
}

// Shy shares the pet's cool-down.
PetCue::Kind cooldownKey(PetCue::Kind kind) {
    return kind == PetCue::Kind::shy ? PetCue::Kind::pet : kind;
}

double spriteCentre(PetForm form) {
    return FloatingLayout::spriteCenterX(form, FloatingScale::standard);
}

// The sprite's area with a margin of 6, mirrored around its centre: a centre of 30 gives x from 6
// to 54.
QRectF spriteRect(PetForm form) {
    const double centre = spriteCentre(form);
    return {6, 6, 2 * (centre - 6), FloatingLayout::normalSize(form, FloatingScale::standard).height() - 12};
}

}  // namespace

// Returns true once per rub. Positions 10, 16, 10, 16 within the window give strokes right, left,
// right: two reversals, so the fourth call reports the rub.
bool RubDetector::move(double x, double time) {
    if (!anchor) {
        anchor = x;
        return false;
    }
    // The anchor stays put on small moves, so a slow stroke adds up over several events while
    // jitter below 5 points is ignored.
    if (std::abs(x - *anchor) < minimumStroke)
        return false;
    const double stroke = x > *anchor ? 1 : -1;
    if (direction != 0 && direction != stroke)
        reversals.push_back(time);
    direction = stroke;
    anchor = x;
    std::erase_if(reversals, [time](double reversal) { return time - reversal > rubWindow; });
    if (reversals.size() >= 2) {
        // Direction and anchor are kept, so the very next reversal already counts towards another
        // rub.
        reversals.clear();
        return true;
    }
    return false;
}

// The timers are made from timers_, which must therefore stay declared before them in the class; a
// caller's ViewTimers is held by reference and has to outlive this object.
FloatingInteraction::FloatingInteraction(std::function<void(BondSource)> onBond, Services services)
    : onBond_(std::move(onBond)),
      timers_(services.timers != nullptr ? *services.timers : ViewTimers::qt()),
      uptime_(services.uptime ? std::move(services.uptime) : std::function<double()>(&FloatingInteraction::processUptime)),
      buttonsHeld_(services.buttonsHeld ? std::move(services.buttonsHeld)
                                        : std::function<bool()>([] { return QGuiApplication::mouseButtons() != Qt::NoButton; })),
      detailTimer_(timers_.make()),
      stillTimer_(timers_.make()),
      nuzzleTimer_(timers_.make()),
      envelopeTimer_(timers_.make()),
      fondTimer_(timers_.make()) {}

// Counts from the first call in the process, so only differences between two readings mean
// anything.
double FloatingInteraction::processUptime() {
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(started.nsecsElapsed()) / 1e9;
}

FloatingInteraction::FloatingInteraction(std::function<void(BondSource)> onBond)
    : FloatingInteraction(std::move(onBond), Services{}) {}

FloatingInteraction::~FloatingInteraction() = default;

double FloatingInteraction::uptime() const {
    return uptime_();
}

template <typename T>
void FloatingInteraction::assign(T& field, T value) {
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT changed();
}

void FloatingInteraction::showDisplay(bool showsDetail, bool mailFocused) {
    assign(showsDetail_, showsDetail);
    assign(mailFocused_, mailFocused);
}

void FloatingInteraction::setSpecialLine(std::optional<FloatingLine> line) {
    assign(specialLine_, std::move(line));
}

// A refused cue changes nothing: neither the stored time nor the bond. A greet at 100 blocks
// greets until 130, when the next is accepted.
bool FloatingInteraction::allow(PetCue::Kind kind, double time) {
    const PetCue::Kind key = cooldownKey(kind);
    if (const auto last = lastCue_.find(key); last != lastCue_.end() && time - last->second < cooldown(kind))
        return false;
    lastCue_[key] = time;
    if (onBond_) {
        if (kind == PetCue::Kind::pet || kind == PetCue::Kind::shy)
            onBond_(BondSource::pet);
        else if (kind == PetCue::Kind::greet)
            onBond_(BondSource::greet);
    }
    return true;
}

bool FloatingInteraction::play(PetCue::Kind kind, double time, std::optional<bool> towardsLeft) {
    if (!allow(kind, time))
        return false;
    // The serial rises with each accepted cue, so the same kind played twice still gives two
    // different values.
    cue_ = PetCue{.kind = kind, .serial = (cue_ ? cue_->serial : 0) + 1, .towardsLeft = towardsLeft};
    Q_EMIT changed();
    return true;
}

void FloatingInteraction::pointer(std::optional<QPointF> at, double time, PetForm form,
                                  const PointerContext& context) {
    if (!at) {
        pointerLeft();
        return;
    }
    const QPointF p = *at;
    // Kept in a field because pointerRested() runs from a timer and has no context to ask.
    asleep_ = context.nightcap;
    bool playedMorning = false;
    if (!inside_) {
        inside_ = true;
        rub_.reset();
        if (context.nightcap)
            play(PetCue::Kind::doze, time);
        else if (context.canSayGoodMorning && context.canSayGoodMorning())
            playedMorning = play(PetCue::Kind::goodMorning, time);
        // The entry itself has no speed yet. A later event judges it, or the 400 ms timer does if
        // none has by then.
        arrival_ = Arrival{p, time, playedMorning};
        detailTimer_->start({.interval = 400ms}, [this] { pointerRested(); });
    } else if (arrival_) {
        playedMorning = arrival_->playedMorning;
        // Events that come sooner leave the arrival pending. With scale 1, 30 points in 0.02 s is
        // 1500 a second, which already counts as a rush.
        if (time - arrival_->time >= arrivalJudgedAfter) {
            const QPointF moved = p - arrival_->point;
            const double speed = std::hypot(moved.x(), moved.y()) * context.scale / (time - arrival_->time);
            arrival_.reset();
            const bool rush = speed >= rushSpeed;
            if (!asleep_ && !playedMorning)
                play(rush ? PetCue::Kind::startle : PetCue::Kind::greet, time);
            else if (!rush)
                allow(PetCue::Kind::greet, time);
        }
    }

    const QRectF sprite = spriteRect(form);
    std::optional<bool> facing;
    // Over the sprite a known direction is held, so the pet does not flip back and forth during a
    // rub; under the nightcap it faces neither way.
    if (!context.nightcap)
        facing = sprite.contains(p) && facingLeft_ ? facingLeft_
                                                   : std::optional(FloatingLayout::facesLeft(p.x(), form, facingLeft_));
    assign(facingLeft_, facing);
    const bool onMark = mailMarkFrame_ && mailMarkFrame_->adjusted(-FloatingLayout::mailMarkReach,
                                                                   -FloatingLayout::mailMarkReach,
                                                                   FloatingLayout::mailMarkReach,
                                                                   FloatingLayout::mailMarkReach)
                                              .contains(p);
    assign(mailFocused_, onMark);
    // Runs after the mail focus is updated: a detail view that is due waits while the pointer is
    // on the mark and opens on the first move off it.
    showDetailIfDue();
    // Both timers restart with each move, so they measure how long the pointer has rested.
    stillTimer_->stop();
    nuzzleTimer_->stop();

    if (context.nightcap) {
        if (!sprite.contains(p))
            rub_.reset();
        else if (rub_.move(p.x(), time))
            allow(PetCue::Kind::pet, time);
        // A sleeping pet counts the rub for the bond but shows no cue, and wonder, look-back and
        // nuzzle stay off.
        return;
    }
    stillTimer_->start({.interval = 5000ms}, [this] { pointerStayedStill(); });
    bool rubbed = false;
    if (!sprite.contains(p)) {
        rub_.reset();
    } else if (rub_.move(p.x(), time)) {
        petOrShy(time);
        rubbed = true;
    }
    // A rub or a good morning from the same entry takes precedence, since a look back would
    // replace its cue at once.
    if (!rubbed && context.moving && !playedMorning && p.x() < spriteCentre(form) - FloatingLayout::facingDeadZone)
        play(PetCue::Kind::lookBack, time);

    if (context.canNuzzle && sprite.adjusted(-8, -8, 8, 8).contains(p)) {
        const auto last = lastCue_.find(PetCue::Kind::nuzzle);
        // Adds the 1.5 s the timer will take: after a nuzzle at 100, a move at 698.5 arms it
        // because it fires at 700, while one at 698 does not.
        if (last != lastCue_.end() && (time - last->second) + 1.5 < nuzzleCooldown)
            return;
        nuzzleTimer_->start({.interval = 1500ms}, [this, x = p.x(), form, canNuzzle = context.canNuzzle] {
            // Asked again on firing, as the permission and the mouse buttons may have changed
            // during the wait.
            if (canNuzzle() && !buttonsHeld_())
                play(PetCue::Kind::nuzzle, uptime(), FloatingLayout::facesLeft(x, form, facingLeft_));
        });
    }
}

// Rubs accepted at 0, 5 and 10 s give pet, pet, shy; the shy one empties the list, so the next is
// a pet again. A rub refused by the cool-down leaves the list as it was.
void FloatingInteraction::petOrShy(double time) {
    std::vector<double> recent;
    std::copy_if(pats_.begin(), pats_.end(), std::back_inserter(recent),
                 [time](double pat) { return time - pat < patWindow; });
    const bool shy = recent.size() >= 2;
    if (!play(shy ? PetCue::Kind::shy : PetCue::Kind::pet, time))
        return;
    if (shy) {
        pats_.clear();
    } else {
        recent.push_back(time);
        pats_ = std::move(recent);
    }
}

void FloatingInteraction::pointerRested() {
    if (!inside_)
        return;
    // Still unjudged after 400 ms, so the arrival counts as a slow one.
    if (arrival_) {
        const bool quiet = asleep_ || arrival_->playedMorning;
        arrival_.reset();
        if (quiet)
            allow(PetCue::Kind::greet, uptime());
        else
            play(PetCue::Kind::greet, uptime());
    }
    detailDue_ = true;
    showDetailIfDue();
}

void FloatingInteraction::showDetailIfDue() {
    if (detailDue_ && !mailFocused_ && !showsDetail_)
        assign(showsDetail_, true);
}

void FloatingInteraction::pointerStayedStill() {
    if (inside_)
        play(PetCue::Kind::wonder, uptime());
}

// Repeated leave events do nothing. The envelope and fond timers keep running, as they do not
// depend on the pointer.
void FloatingInteraction::pointerLeft() {
    if (!inside_)
        return;
    inside_ = false;
    arrival_.reset();
    detailDue_ = false;
    detailTimer_->stop();
    pressed();
    assign(facingLeft_, std::optional<bool>{});
    assign(showsDetail_, false);
    assign(mailFocused_, false);
}

void FloatingInteraction::pressed() {
    stillTimer_->stop();
    nuzzleTimer_->stop();
}

void FloatingInteraction::resetGesture() {
    rub_.reset();
    arrival_.reset();
    nuzzleTimer_->stop();
}

void FloatingInteraction::unreadChanged(std::int64_t from, std::int64_t to) {
    if (to == 0) {
        // With no unread mail a stale frame would keep taking the pointer's focus and hold back
        // the detail view.
        mailMarkFrame_.reset();
        assign(mailFocused_, false);
        showDetailIfDue();
    }
    if (from < to) {
        play(PetCue::Kind::cheer, uptime());
        assign(showsEnvelope_, true);
        envelopeTimer_->start({.interval = 3000ms}, [this] { assign(showsEnvelope_, false); });
    }
}

void FloatingInteraction::bonded(bool filledToday) {
    // The card holds a single cue, so the delay keeps the glow from replacing one played just
    // before.
    fondTimer_->start({.interval = 1200ms}, [this, filledToday] {
        play(filledToday ? PetCue::Kind::fondFull : PetCue::Kind::fond, uptime());
    });
}

void FloatingInteraction::cancelFond() {
    fondTimer_->stop();
}

void FloatingInteraction::updateMovement(bool moving, double at, bool canStretch) {
    // An unset state equals neither true nor false, so the first report is recorded even when the
    // pet stands still.
    if (spriteMoving_ == moving)
        return;
    if (moving) {
        // A stop at 1000 and a start at 2200 is exactly 1200 seconds apart and earns the stretch;
        // a first start with no known stop does not.
        if (stoppedAt_ && at - *stoppedAt_ >= 1200 && canStretch)
            play(PetCue::Kind::stretch, uptime());
        stoppedAt_.reset();
    } else {
        stoppedAt_ = at;
    }
    assign(spriteMoving_, std::optional(moving));
}

std::unique_ptr<FloatingInteraction::RoadShow> FloatingInteraction::playRoadShow(
    std::optional<RoadShowRequest> request, FloatingReactions& reactions, AppModel::Clock clock) {
    if (!request)
        return nullptr;
    return std::make_unique<RoadShow>(*this, std::move(*request), reactions, std::move(clock));
}

namespace {

std::chrono::milliseconds milliseconds(double seconds) {
    // A ready time already past gives a negative wait, which becomes 0.
    return std::chrono::milliseconds(std::llround(std::max(seconds, 0.0) * 1000));
}

}  // namespace

FloatingInteraction::RoadShow::RoadShow(FloatingInteraction& stage, RoadShowRequest request,
                                        FloatingReactions& reactions, AppModel::Clock clock)
    : stage_(&stage), request_(std::move(request)), reactions_(reactions), timer_(stage.timers_.make()) {
    // Even a show that is ready now starts from the event loop, never inside the caller's own update.
    const double wait = request_.readyAt && clock ? request_.readyAt->since(clock()) : 0;
    timer_->start({.interval = milliseconds(wait), .tolerance = 0ms}, [this] { begin(); });
}

FloatingInteraction::RoadShow::~RoadShow() {
    finish();
}

void FloatingInteraction::RoadShow::begin() {
    // The show is taken only when its wait is over; if the stage is gone or the take is refused,
    // no frame is set.
    if (!stage_ || !reactions_.takeRoadShow(request_))
        return;
    // Becoming the running show is what displaces an earlier one, which notices at its next step.
    identity_ = ++stage_->roadShowsStarted_;
    stage_->runningRoadShow_ = identity_;
    steps_ = FloatingReactions::roadShowSteps(request_.performance);
    step(0);
}

void FloatingInteraction::RoadShow::step(std::size_t index) {
    // Also the normal end: the step after the last frame's time finds no entry and finishes.
    if (!stage_ || stage_->runningRoadShow_ != identity_ || index >= steps_.size()) {
        finish();
        return;
    }
    stage_->assign(stage_->roadShowFrame_, std::optional(steps_[index].first));
    timer_->start({.interval = milliseconds(steps_[index].second), .tolerance = 0ms},
                  [this, index] { step(index + 1); });
}

void FloatingInteraction::RoadShow::finish() {
    timer_->stop();
    // Clears the frame only while this show still owns it, so an older show that ends late leaves
    // its successor's frame alone. Resetting the identity makes a second call, as from the
    // destructor, harmless.
    if (stage_ && identity_ && stage_->runningRoadShow_ == identity_) {
        stage_->runningRoadShow_.reset();
        stage_->assign(stage_->roadShowFrame_, std::optional<RoadShowFrame>{});
    }
    identity_.reset();
}

}  // namespace roam::app
