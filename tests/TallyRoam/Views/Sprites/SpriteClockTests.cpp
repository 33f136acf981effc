/*
 * Checks when sprites may move: timers run only while something listens or is shown, and stop when
 * the screen sleeps. SpriteClock is driven by ManualTimers, so a test fires ticks by hand and no
 * real time passes. DisplaySleepMonitor is one shared object for the process, so each test that
 * changes it must set it back before it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/SpriteClock.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"

#include <QObject>

namespace roam::app {
namespace {

using namespace testsupport;
using Cadence = SpriteClock::Cadence;

// Counts the calls it gets from the clock. The owner is an object apart from the pet, so a test
// can destroy it and play a view that is gone while the counters stay readable.
struct FakePet final : SpriteClockSubscriber {
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    bool holds = false;
    bool rain = false;
    int frames = 0;
    int redraws = 0;
    QObject* clockOwner() override { return owner.get(); }
    bool holdsFrame() const override { return holds; }
    bool rainFalls() const override { return rain; }
    void advanceFrame() override { ++frames; }
    void redisplay() override { ++redraws; }
};

TEST(SpriteClock, OneTimerPerCadenceRunningOnlyWhileSomebodyListens) {
    ManualTimers timers;
    SpriteClock clock(timers);
    FakePet a, b;
    clock.subscribe(&a, Cadence::idle);
    clock.subscribe(&b, Cadence::idle);
    EXPECT_EQ(timers.made.size(), 1u);
    // made lists the timers in the order they were created: the idle one is at 0, and the moving
    // one comes at 1 further down.
    EXPECT_EQ(timers.made[0]->schedule().interval.count(), 800);
    EXPECT_EQ(timers.made[0]->schedule().tolerance.count(), 200);

    clock.subscribe(&a, Cadence::moving);  // a view ticks on one cadence only
    EXPECT_EQ(clock.subscriberCount(Cadence::idle), 1u);
    EXPECT_EQ(clock.subscriberCount(Cadence::moving), 1u);
    EXPECT_EQ(timers.made[1]->schedule().interval.count(), 400);

    clock.unsubscribe(&b);
    EXPECT_FALSE(clock.isRunning(Cadence::idle));
    clock.unsubscribe(&a);
    EXPECT_FALSE(clock.isRunning(Cadence::moving));
    EXPECT_EQ(timers.active(), 0u);
}

TEST(SpriteClock, ATickStepsWalkersRedrawsStandingPetsInTheRainAndDropsReleasedViews) {
    ManualTimers timers;
    SpriteClock clock(timers);
    FakePet walker, stander, rainy;
    stander.holds = true;
    rainy.holds = true;
    rainy.rain = true;
    FakePet gone;
    for (FakePet* pet : {&walker, &stander, &rainy, &gone})
        clock.subscribe(pet, Cadence::moving);
    gone.owner.reset();  // the view went away without unsubscribing: the next tick forgets it
    clock.tick(Cadence::moving);
    EXPECT_EQ(walker.frames, 1);
    // Both counters only ever rise, so a sum of 0 means the standing pet was neither stepped nor
    // redrawn.
    EXPECT_EQ(stander.frames + stander.redraws, 0);
    EXPECT_EQ(rainy.frames, 0);
    EXPECT_EQ(rainy.redraws, 1);
    // Four were subscribed and the one without an owner was dropped during the tick.
    EXPECT_EQ(clock.subscriberCount(Cadence::moving), 3u);

    timers.made[0]->fire();  // the timer drives the same tick
    EXPECT_EQ(walker.frames, 2);
}

TEST(DisplaySleepMonitor, TheScreenLockStopsTheClockOfAVisiblePet) {
    ensureApplication();
    DisplaySleepMonitor& monitor = DisplaySleepMonitor::shared();
    SessionEvents events;
    monitor.follow(events);
    // Traced through: the lock makes it 1, willSleep adds nothing, the unlock makes it 2, and
    // after removeObserver it stays at 2.
    int calls = 0;
    QObject owner;
    monitor.listen(&owner, [&] { ++calls; });
    emit events.screenLocked();
    EXPECT_TRUE(monitor.isAsleep());
    emit events.willSleep();  // already asleep: nobody is told twice
    EXPECT_EQ(calls, 1);
    emit events.screenUnlocked();
    EXPECT_FALSE(monitor.isAsleep());
    EXPECT_EQ(calls, 2);
    monitor.removeObserver(&owner);
    monitor.setAsleep(true);
    EXPECT_EQ(calls, 2);
    // Left awake again, since a later test with a visible view reads the same monitor.
    monitor.setAsleep(false);
}

QImage frame(QColor colour) {
    QImage image(4, 3, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(PixelArtView, LoopsOnlyWhileShownAwakeAndWithTwoFramesOrMore) {
    ensureApplication();
    ManualTimers timers;
    QWidget window;
    // show() then counts the window as visible without putting it on a screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* view = new PixelArtView(
        {.frames = {frame(Qt::red), frame(Qt::blue)}, .scale = 3, .timers = &timers}, &window);
    // The 4 × 3 frame at scale 3.
    EXPECT_EQ(view->sizeHint(), QSize(12, 9));
    EXPECT_FALSE(view->isAnimating());  // not in a shown window yet
    window.show();
    EXPECT_TRUE(view->isAnimating());
    timers.made[0]->fire();
    EXPECT_EQ(view->frameIndex(), 1);
    timers.made[0]->fire();
    EXPECT_EQ(view->frameIndex(), 0);
    // The third tick leaves the view on frame 1, so that stopping in place can be told apart from
    // going back to 0.
    timers.made[0]->fire();

    DisplaySleepMonitor::shared().setAsleep(true);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->frameIndex(), 1);  // stopped where it was; only reduced motion goes back to 0
    DisplaySleepMonitor::shared().setAsleep(false);
    EXPECT_TRUE(view->isAnimating());
    DisplaySleepMonitor::shared().setReducesMotion(true);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->frameIndex(), 0);
    DisplaySleepMonitor::shared().setReducesMotion(false);

    const QImage same = view->currentImage();
    std::vector<QImage> again{same, frame(Qt::green)};
    view->setFrames({frame(Qt::green)});  // one frame: still, at frame 0
    EXPECT_FALSE(view->isAnimating());
    window.hide();
    // Two frames would be enough to loop, so only the hidden window keeps the view still here.
    view->setFrames(again);
    EXPECT_FALSE(view->isAnimating());
}

}  // namespace
}  // namespace roam::app
