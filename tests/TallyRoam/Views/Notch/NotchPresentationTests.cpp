/*
 * Drives NotchPresentation by hand through opening, closing and relayout. A hover starts the
 * opening wait, and when that timer fires the panel expands: a zero-delay timer starts the shell's
 * growth, a later one the content's fade-in, and a repeating frame timer moves the levels. Nothing
 * advances unless a test fires a timer, and the animations see time pass only through the clock in
 * Panel. The callbacks record every frame and every change of interactivity, so the tests can
 * check what was reported last and what was not reported at all.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "TallyRoam/Views/Notch/NotchPresentation.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using std::chrono::milliseconds;

// The work area of a 1920 by 1080 screen below a 28-point top bar. metrics() measures against the
// same screen, so frames worked out in the tests can be compared with reported ones.
const QRectF area(0, 28, 1920, 1052);

// Measured sizes with chosen chip widths, so no model is needed. The default right width of 0
// leaves the mail chip out.
NotchMetrics metrics(double left = 82, double right = 0) {
    NotchMetrics made = NotchMetrics::measure(area, QRectF(0, 0, 1920, 1080));
    made.leftChipWidth = left;
    made.rightChipWidth = right;
    return made;
}

// A presentation on timers the test fires, a clock it moves and a pointer it places.
struct Panel {
    // The clock and pointer functions capture this, so a Panel must stay where it was built. The
    // timers, the clock and the pointer are declared before the presentation because it is
    // constructed with access to them.
    explicit Panel(bool animations = true, NotchMetrics start = metrics())
        : presentation(start, area,
                       {.animationsEnabled = animations,
                        .timers = &timers,
                        .clock = [this] { return seconds; },
                        .pointerLocation = [this] { return pointer; }}) {
        // Attached in the body, when the vectors below exist. They therefore record only what
        // happens after construction.
        presentation.onFrameChange = [this](QRectF frame) { frames.push_back(frame); };
        presentation.onInteractiveChange = [this](bool value) { interactive.push_back(value); };
        presentation.onExpand = [this] { ++expansions; };
    }
    // The pending one-shot timer of this interval, none when none waits.
    ManualTimers::Timer* waiting(int interval) {
        // Searches from the newest timer back, so a wait that was started again is found before
        // older ones. Stopped and repeating timers do not count.
        for (auto it = timers.made.rbegin(); it != timers.made.rend(); ++it)
            if ((*it)->isActive() && !(*it)->schedule().repeats &&
                (*it)->schedule().interval == milliseconds(interval))
                return *it;
        return nullptr;
    }
    // The repeating timer that drives the animation. A null result is how the tests see that
    // nothing is moving.
    ManualTimers::Timer* frameTimer() {
        for (ManualTimers::Timer* timer : timers.made)
            if (timer->isActive() && timer->schedule().repeats)
                return timer;
        return nullptr;
    }
    // Lets time pass frame by frame until nothing moves (or a limit).
    void runAnimations(double limit = 2) {
        // The limit is in the test's own seconds. At 0.016 a step, 2 s allow about 125 steps, so
        // an animation that does not end cannot hang the test.
        const double until = seconds + limit;
        while (seconds < until) {
            // Fired before the clock moves, so the growth of the shell starts at the current time
            // and not one step late.
            if (ManualTimers::Timer* zero = waiting(0))
                zero->fire();
            seconds += 0.016;
            // Holds the content back until 80 ms after contentStart, as the real timer would, so
            // that the shell is already growing when the fade-in begins.
            if (ManualTimers::Timer* content = waiting(NotchPresentation::contentDelayMs);
                content != nullptr && seconds - contentStart >= 0.08)
                content->fire();
            // The loop ends only when no frame timer runs and neither wait is left. Between two
            // stages the frame timer alone would not be enough to tell.
            if (ManualTimers::Timer* frame = frameTimer())
                frame->fire();
            else if (waiting(0) == nullptr && waiting(NotchPresentation::contentDelayMs) == nullptr)
                return;
        }
    }
    void hoverInside() {
        // The pointer has to be placed first, because hover() checks where it is before it starts
        // the wait.
        pointer = presentation.metrics().frame(area, false).center();
        presentation.hover(true);
    }
    void openNow() {
        hoverInside();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(waiting(NotchPresentation::openDelayMs), nullptr);
        waiting(NotchPresentation::openDelayMs)->fire();
        contentStart = seconds;
    }

    ManualTimers timers;
    double seconds = 100;
    // Set only by openNow(). A panel opened in another way keeps 0, and since the clock starts at
    // 100 its content then appears in the first step.
    double contentStart = 0;
    QPointF pointer{-10, -10};
    NotchPresentation presentation;
    std::vector<QRectF> frames;
    std::vector<bool> interactive;
    int expansions = 0;
};

TEST(NotchPresentation, ItOpensHalfASecondAfterThePointerEntersTheChipsAndStaysForMovements) {
    Panel panel;
    panel.hoverInside();
    ManualTimers::Timer* open = panel.waiting(NotchPresentation::openDelayMs);
    ASSERT_NE(open, nullptr);
    panel.presentation.hover(true);  // a movement does not restart the wait
    // The very same timer must still be waiting. If each movement started a new one, a pointer in
    // motion would keep the panel from opening.
    EXPECT_EQ(panel.waiting(NotchPresentation::openDelayMs), open);
    open->fire();
    EXPECT_TRUE(panel.presentation.expanded());
    EXPECT_EQ(panel.expansions, 1);
    // Only false is reported while the panel grows. It accepts input once the animation has ended,
    // which the check after runAnimations shows.
    EXPECT_EQ(panel.interactive, std::vector<bool>{false});
    panel.runAnimations();
    EXPECT_TRUE(panel.presentation.shellExpanded());
    EXPECT_TRUE(panel.presentation.contentVisible());
    EXPECT_FALSE(panel.presentation.transitioning());
    EXPECT_EQ(panel.interactive.back(), true);
    EXPECT_EQ(panel.frames.back(), metrics().frame(area, true));
    EXPECT_EQ(panel.presentation.levels().shell, 1);
    EXPECT_EQ(panel.presentation.levels().chips, 0);
    EXPECT_EQ(panel.frameTimer(), nullptr) << "nothing moves, so no frame timer runs";
}

TEST(NotchPresentation, LeavingBeforeTheWaitOrEnteringOutsideTheChipsDoesNotOpen) {
    Panel panel;
    panel.hoverInside();
    panel.presentation.hover(false);
    EXPECT_EQ(panel.waiting(NotchPresentation::openDelayMs), nullptr);
    EXPECT_FALSE(panel.presentation.expanded());
    // In the window (enlarged for an animation) but outside the collapsed chips.
    panel.pointer = metrics().frame(area, true).bottomLeft() + QPointF(2, -2);
    panel.presentation.hover(true);
    EXPECT_EQ(panel.waiting(NotchPresentation::openDelayMs), nullptr);
    // The pointer went away during the wait.
    panel.hoverInside();
    // Moved without a hover(false), so the opening timer stays active. The position has to be
    // checked again when it fires.
    panel.pointer = QPointF(-10, -10);
    panel.waiting(NotchPresentation::openDelayMs)->fire();
    EXPECT_FALSE(panel.presentation.expanded());
}

TEST(NotchPresentation, ComingBackWithinAQuarterSecondKeepsItOpenElseItCollapses) {
    Panel panel;
    panel.openNow();
    panel.runAnimations();
    panel.presentation.hover(false);
    ASSERT_NE(panel.waiting(NotchPresentation::closeDelayMs), nullptr);
    // Coming back cancels the wait to close; the panel has not begun to collapse and stays as it
    // is.
    panel.presentation.hover(true);
    EXPECT_EQ(panel.waiting(NotchPresentation::closeDelayMs), nullptr);
    EXPECT_TRUE(panel.presentation.expanded());
    panel.presentation.hover(false);
    panel.waiting(NotchPresentation::closeDelayMs)->fire();
    EXPECT_FALSE(panel.presentation.expanded());
    // Input is given up as soon as the collapse begins, before any frame of it has run.
    EXPECT_FALSE(panel.interactive.back());
    panel.runAnimations();
    EXPECT_TRUE(panel.presentation.chipsVisible());
    EXPECT_EQ(panel.presentation.levels().chips, 1);
    EXPECT_EQ(panel.presentation.levels().shell, 0);
    // The window ends at the size of the chips, so it no longer covers the area of the open panel.
    EXPECT_EQ(panel.frames.back(), metrics().frame(area, false));
    EXPECT_EQ(panel.frameTimer(), nullptr);
}

TEST(NotchPresentation, ClosingDuringTheExpansionCancelsTheContentsFadeIn) {
    Panel panel;
    panel.openNow();
    panel.waiting(0)->fire();  // the shell starts growing
    // The content's timer is still waiting at this point. Left alone it would fade the content in
    // over a panel that is closing.
    panel.presentation.setExpanded(false);
    EXPECT_EQ(panel.waiting(NotchPresentation::contentDelayMs), nullptr);
    panel.runAnimations();
    EXPECT_FALSE(panel.presentation.contentVisible());
    EXPECT_EQ(panel.presentation.levels().content, 0);
    EXPECT_FALSE(panel.interactive.back());
    EXPECT_EQ(panel.frames.back(), metrics().frame(area, false));
}

TEST(NotchPresentation, WithoutAnimationsEveryChangeLandsAtOnce) {
    Panel panel(false);
    // No runAnimations() follows: with animations off, firing the opening timer must already
    // produce the final state.
    panel.openNow();
    EXPECT_TRUE(panel.presentation.shellExpanded());
    EXPECT_TRUE(panel.presentation.contentVisible());
    EXPECT_EQ(panel.interactive.back(), true);
    EXPECT_EQ(panel.frames.back(), metrics().frame(area, true));
    EXPECT_EQ(panel.frameTimer(), nullptr);
    // Arrives while the panel is open, and the new chip widths are kept for the collapse below. A
    // right width of 32 makes the mail chip visible.
    panel.presentation.updateMetrics(metrics(120, 32));
    EXPECT_EQ(panel.presentation.levels().leftChipWidth, 120);
    EXPECT_TRUE(panel.presentation.mailVisible());
    panel.presentation.setExpanded(false);
    EXPECT_EQ(panel.frames.back(), metrics(120, 32).frame(area, false));
    EXPECT_EQ(panel.interactive.back(), false);
    EXPECT_EQ(panel.frameTimer(), nullptr);
}

TEST(NotchPresentation, TheMeasuredHeightIsTakenUnlessItIsNothing) {
    Panel panel(false);
    // A measurement of 0 is no answer, so the height that came with the metrics stays.
    panel.presentation.measureExpandedHeight = [](const NotchMetrics&) { return 0.0; };
    panel.openNow();
    EXPECT_EQ(panel.presentation.metrics().expandedHeight, metrics().expandedHeight);
    panel.presentation.updateExpandedHeight(240);
    EXPECT_EQ(panel.presentation.metrics().expandedHeight, 240);
    EXPECT_EQ(panel.frames.back().height(), 240);
    // The same rule for a direct update: 0 does not replace the 240 taken before.
    panel.presentation.updateExpandedHeight(0);
    EXPECT_EQ(panel.presentation.metrics().expandedHeight, 240);
    panel.presentation.setExpanded(false);
    // Each opening measures again, so 210 replaces the 240 kept from the last time.
    panel.presentation.measureExpandedHeight = [](const NotchMetrics&) { return 210.0; };
    panel.presentation.setExpanded(true);
    EXPECT_EQ(panel.frames.back().height(), 210);
}

TEST(NotchPresentation, ARelayoutMovesTheChipsAndEqualMetricsChangeNothing) {
    Panel panel;
    const std::size_t before = panel.frames.size();
    // Equal metrics must neither report a frame nor start the timer, so passing them again costs
    // no relayout.
    panel.presentation.updateMetrics(metrics());
    EXPECT_EQ(panel.frames.size(), before);
    EXPECT_EQ(panel.frameTimer(), nullptr);

    NotchMetrics taller = metrics();
    taller.expandedHeight += 20;  // only outside the chips: taken at once
    panel.presentation.updateMetrics(taller);
    EXPECT_EQ(panel.frameTimer(), nullptr);
    EXPECT_EQ(panel.frames.back(), taller.frame(area, false));

    NotchMetrics wider = taller;
    wider.leftChipWidth = 110;
    wider.rightChipWidth = 32;
    panel.presentation.updateMetrics(wider);
    EXPECT_NE(panel.frameTimer(), nullptr);
    // While the chips move, the window covers both the old and the new layout, so neither is cut
    // off. It shrinks to the new frame at the end.
    EXPECT_EQ(panel.frames.back(), taller.frame(area, false).united(wider.frame(area, false)));
    panel.runAnimations();
    EXPECT_EQ(panel.presentation.levels().leftChipWidth, 110);
    EXPECT_EQ(panel.presentation.levels().mail, 1);
    EXPECT_EQ(panel.frames.back(), wider.frame(area, false));
    EXPECT_EQ(panel.frameTimer(), nullptr);
}

TEST(NotchPresentation, ReducedMotionAndTearingDownSettleAndSilenceEverything) {
    Panel panel;
    panel.openNow();
    // Leaves the panel in the middle of its growth, with the content still waiting.
    panel.waiting(0)->fire();
    panel.presentation.setReduceMotion(true);  // settles in the logical state
    EXPECT_TRUE(panel.presentation.contentVisible());
    EXPECT_FALSE(panel.presentation.transitioning());
    EXPECT_EQ(panel.frames.back(), metrics().frame(area, true));
    // From now on changes land at once, so the collapsed frame is there without running any
    // animation.
    panel.presentation.setExpanded(false);
    EXPECT_EQ(panel.frames.back(), metrics().frame(area, false));
    // Starts a new opening wait, so that tearDown() has a running timer to stop.
    panel.hoverInside();
    panel.presentation.tearDown();
    EXPECT_EQ(panel.timers.active(), 0u);
}

}  // namespace
}  // namespace roam::app
