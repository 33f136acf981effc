
/*
 * Moves one notch panel between its chips and its expanded form while keeping target flags,
 * painted levels and the window's frame in step. hover() arms a delay that ends in setExpanded(),
 * which either lands at once through settle() or starts stages with animate(), whose completions
 * start the next stage. step() moves all the levels from one shared frame timer. The frame is
 * widened before a change and cut to its resting size afterwards, so the moving parts have room.
 * Staged steps compare their id with transitionID_ or layoutID_, so code that abandons a run must
 * raise the matching counter.
 */
#include <algorithm>
#include <chrono>

#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include "TallyRoam/Views/Notch/NotchPresentation.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QCursor>
#include <QElapsedTimer>

namespace roam::app {

namespace {

using std::chrono::milliseconds;

double processSeconds() {
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(started.nsecsElapsed()) / 1e9;
}

// A spring of this response settles in about that time; the panel eases out over it.
constexpr double openSpring = 0.35, closeSpring = 0.28, mailSpring = 0.22;

}  // namespace

// Starts collapsed and at rest. The first frame is stored without calling onFrameChange, which
// cannot be set yet, so the owner has to read canvasFrame() for it.
NotchPresentation::NotchPresentation(const NotchMetrics& metrics, const QRectF& area, Services services)
    : metrics_(metrics), area_(area), services_(std::move(services)) {
    ViewTimers& timers = services_.timers != nullptr ? *services_.timers : ViewTimers::qt();
    hoverTimer_ = timers.make();
    contentTimer_ = timers.make();
    frameTimer_ = timers.make();
    canvasFrame_ = collapsedFrame();
    mailVisible_ = metrics_.rightChipWidth > 0;
    levels_.mail = mailVisible_ ? 1 : 0;
    levels_.leftChipWidth = metrics_.leftChipWidth;
}

NotchPresentation::~NotchPresentation() = default;

double NotchPresentation::now() const {
    return services_.clock ? services_.clock() : processSeconds();
}

bool NotchPresentation::pointerInNotch() const {
    const QPointF at = services_.pointerLocation ? services_.pointerLocation() : QPointF(QCursor::pos());
    return collapsedFrame().contains(at);
}

void NotchPresentation::hover(bool inside) {
    if (inside && opening_)
        return;  // moving about does not restart the wait
    hoverTimer_->stop();
    opening_ = false;
    if (inside) {
        if (expanded_ || !pointerInNotch())
            return;
        opening_ = true;
        hoverTimer_->start({.interval = milliseconds(openDelayMs)}, [this] {
            opening_ = false;
            // The pointer is looked up again after the wait: one that left without a hover(false)
            // must not open the panel.
            if (pointerInNotch())
                setExpanded(true);
        });
        return;
    }
    if (!expanded_)
        return;
    // A short slip is forgiven: hover(true) within 250 ms stops this timer above, then returns
    // because the panel is still expanded.
    hoverTimer_->start({.interval = milliseconds(closeDelayMs)}, [this] { setExpanded(false); });
}

void NotchPresentation::setExpanded(bool value) {
    if (expanded_ == value)
        return;
    contentTimer_->stop();
    const int id = ++transitionID_;
    // Measured before the frames are worked out, so the window has room for the new height from
    // the start. Zero, a negative value or NaN keeps the last height.
    if (value && measureExpandedHeight)
        if (const double height = measureExpandedHeight(metrics_); height > 0)
            metrics_.expandedHeight = height;
    expanded_ = value;
    if (value && onExpand)
        onExpand();
    setInteractive(false);
    if (!services_.animationsEnabled || reduceMotion_) {
        settle();
        return;
    }
    transitioning_ = true;
    resize(canvasFrame_.united(metrics_.animationFrame(area_)));
    emit changed();
    if (!value) {
        // A collapse runs in sequence: the content fades in 0.1 s, the shell shrinks in 0.28 s,
        // then the chips return in 0.15 s, about 0.53 s in all. The completions check the id
        // because step() also runs those of animations whose values a later one took over.
        animate({{&levels_.content, 0}}, 0.1, Curve::easeOut, [this, id] {
            if (id != transitionID_)
                return;
            animate({{&levels_.shell, 0}}, closeSpring, Curve::easeOut, [this, id] {
                if (id != transitionID_)
                    return;
                transitioning_ = false;
                finishResizing(false);
                chipsVisible_ = true;
                animate({{&levels_.chips, 1}}, 0.15, Curve::easeIn);
            });
        });
        contentVisible_ = false;
        shellExpanded_ = false;
        return;
    }
    // The expansion's staged part waits one turn of the event loop, so a collapse asked for in the same
    // turn cancels it before anything moves.
    contentTimer_->start({.interval = milliseconds(0)}, [this, id] { startExpansion(id); });
}

void NotchPresentation::startExpansion(int id) {
    if (id != transitionID_)
        return;
    chipsVisible_ = false;
    // An expansion overlaps its stages: chips and shell start together, the content follows after
    // 80 ms and is full at about 230 ms, while the shell grows until 350 ms.
    animate({{&levels_.chips, 0}}, 0.1, Curve::easeOut);
    shellExpanded_ = true;
    animate({{&levels_.shell, 1}}, openSpring, Curve::easeOut, [this, id] {
        if (id != transitionID_)
            return;
        transitioning_ = false;
        finishResizing(true);
    });
    contentTimer_->start({.interval = milliseconds(contentDelayMs)}, [this, id] {
        if (id != transitionID_)
            return;
        contentVisible_ = true;
        animate({{&levels_.content, 1}}, 0.15, Curve::easeOut);
        setInteractive(true);
    });
}

void NotchPresentation::finishResizing(bool expanded) {
    QRectF frame = metrics_.frame(area_, expanded);
    // A chip may still be changing width, so the frame is not cut yet; finishLayout() does that
    // when the chips are done.
    if (layoutChanging_)
        frame = frame.united(canvasFrame_);
    resize(frame);
}

void NotchPresentation::settle() {
    contentTimer_->stop();
    // jump() drops tweens but not their groups, so a later step() still calls the old completions;
    // raising both counters makes them return without acting.
    ++transitionID_;
    ++layoutID_;
    layoutChanging_ = false;
    pendingLayouts_ = 0;
    transitioning_ = false;
    shellExpanded_ = expanded_;
    contentVisible_ = expanded_;
    chipsVisible_ = !expanded_;
    leftChipVisible_ = true;
    mailVisible_ = metrics_.rightChipWidth > 0;
    jump({{&levels_.shell, expanded_ ? 1 : 0},
          {&levels_.content, expanded_ ? 1 : 0},
          {&levels_.chips, expanded_ ? 0 : 1},
          {&levels_.leftChip, 1},
          {&levels_.mail, mailVisible_ ? 1 : 0},
          {&levels_.leftChipWidth, metrics_.leftChipWidth}});
    resize(metrics_.frame(area_, expanded_));
    setInteractive(expanded_);
    emit changed();
}

void NotchPresentation::collapseNow() {
    // settle() leaves the hover timer alone, so a pending open would expand the panel again if it
    // were not stopped first.
    hoverTimer_->stop();
    opening_ = false;
    expanded_ = false;
    settle();
}

void NotchPresentation::tearDown() {
    hoverTimer_->stop();
    opening_ = false;
    contentTimer_->stop();
    frameTimer_->stop();
    tweens_.clear();
    groups_.clear();
    ++transitionID_;
    ++layoutID_;
}

void NotchPresentation::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_)
        return;
    reduceMotion_ = reduce;
    settle();
}

void NotchPresentation::updateMetrics(const NotchMetrics& next) {
    if (next == metrics_)
        return;
    if (!services_.animationsEnabled || reduceMotion_) {
        metrics_ = next;
        settle();
        return;
    }
    // Layouts have their own counter, so a new chip width does not cancel an expansion under way.
    const int id = ++layoutID_;
    layoutChanging_ = true;
    const bool show = next.rightChipWidth > 0;
    const bool mailChanges = mailVisible_ != show;
    const bool leftChanges = next.leftChipWidth != metrics_.leftChipWidth;
    // When the width changes and the mail chip appears, two animations report to finishLayout():
    // the width after 0.18 s takes the count from 2 to 1, the mail chip after 0.22 s ends the
    // layout.
    pendingLayouts_ = (mailChanges ? 1 : 0) + (leftChanges ? 1 : 0);
    const QRectF target = transitioning_ ? next.animationFrame(area_) : next.frame(area_, expanded_);
    resize(canvasFrame_.united(target));
    metrics_ = next;
    if (!leftChanges) {
        // An earlier tween may still be heading for this same width, but its completion now
        // carries an old id, so the level lands at once.
        jump({{&levels_.leftChipWidth, metrics_.leftChipWidth}});
        if (!mailChanges) {
            finishLayout(id);
            emit changed();
            return;
        }
    } else {
        leftChipVisible_ = true;
        animate({{&levels_.leftChipWidth, next.leftChipWidth}, {&levels_.leftChip, 1}}, 0.18,
                Curve::easeInOut, [this, id] { finishLayout(id); });
    }
    if (mailChanges) {
        mailVisible_ = show;
        animate({{&levels_.mail, show ? 1 : 0}}, show ? mailSpring : 0.15, Curve::easeOut,
                [this, id] { finishLayout(id); });
    }
    emit changed();
}

void NotchPresentation::finishLayout(int id) {
    if (id != layoutID_)
        return;
    const int before = pendingLayouts_;
    pendingLayouts_ = std::max(0, pendingLayouts_ - 1);
    if (before > 1)
        return;
    layoutChanging_ = false;
    if (!transitioning_)
        resize(metrics_.frame(area_, expanded_));
}

void NotchPresentation::updateExpandedHeight(double height) {
    if (!expanded_ || !(height > 0) || height == metrics_.expandedHeight)
        return;
    metrics_.expandedHeight = height;
    if (transitioning_)
        resize(canvasFrame_.united(metrics_.animationFrame(area_)));
    else
        finishResizing(true);
    emit changed();
}

void NotchPresentation::resize(const QRectF& frame) {
    canvasFrame_ = frame;
    if (onFrameChange)
        onFrameChange(frame);
}

void NotchPresentation::setInteractive(bool value) {
    interactive_ = value;
    if (onInteractiveChange)
        onInteractiveChange(value);
}

void NotchPresentation::jump(std::vector<std::pair<double*, double>> targets) {
    for (const auto& [value, to] : targets) {
        std::erase_if(tweens_, [value](const Tween& tween) { return tween.value == value; });
        *value = to;
    }
    if (tweens_.empty())
        frameTimer_->stop();
}

void NotchPresentation::animate(std::vector<std::pair<double*, double>> targets, double seconds, Curve curve,
                                std::function<void()> done) {
    const int group = ++nextGroup_;
    const double start = now();
    for (const auto& [value, to] : targets) {
        // A value has at most one tween, and a new one starts from the present level: a shell
        // caught at 0.4 while opening shrinks from 0.4, over the full duration.
        std::erase_if(tweens_, [value](const Tween& tween) { return tween.value == value; });
        tweens_.push_back({value, *value, to, start, seconds, curve, group});
    }
    groups_.push_back({group, std::move(done)});
    if (!frameTimer_->isActive())
        frameTimer_->start({.interval = milliseconds(frameIntervalMs), .repeats = true}, [this] { step(); });
}

void NotchPresentation::step() {
    const double at = now();
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        const double p = it->duration > 0 ? std::clamp((at - it->start) / it->duration, 0.0, 1.0) : 1.0;
        double eased = p;
        // Halfway through, easeOut stands at 0.75 and easeIn at 0.25; easeInOut stands at 0.125
        // after a quarter of the time and 0.875 after three quarters.
        switch (it->curve) {
            case Curve::easeOut:
                eased = 1 - (1 - p) * (1 - p);
                break;
            case Curve::easeIn:
                eased = p * p;
                break;
            case Curve::easeInOut:
                eased = p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p);
                break;
        }
        *it->value = it->from + (it->to - it->from) * eased;
        it = p >= 1 ? tweens_.erase(it) : it + 1;
    }
    // Completions of every animation that has arrived (or whose values a later one took over).
    std::vector<std::function<void()>> finished;
    // Completions are moved out and run last, because they may call animate(), which appends to
    // groups_ and restarts the frame timer if it was stopped below.
    std::erase_if(groups_, [&](Group& group) {
        const bool running = std::any_of(tweens_.begin(), tweens_.end(),
                                         [&](const Tween& tween) { return tween.group == group.id; });
        if (!running && group.completion)
            finished.push_back(std::move(group.completion));
        return !running;
    });
    if (tweens_.empty() && groups_.empty())
        frameTimer_->stop();
    emit changed();
    for (const std::function<void()>& completion : finished)
        completion();
}

}  // namespace roam::app
