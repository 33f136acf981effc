/*
 * Tests how a pet view sizes itself, when it listens to the sprite clock, how it answers cues and
 * what it hands over to be drawn. Stage puts the view in an offscreen root on timers that the
 * tests fire themselves, so a step ends at a known call and not by real time. State goes in
 * through setInput or setStripScene and is read back through renderState, pose and the reaction
 * flags. The first cue a view sees is only a baseline, so tests that want a reaction send two with
 * different serials.
 */
#include <gtest/gtest.h>

#include <memory>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QCoreApplication>

namespace roam::app {
namespace {

using namespace testsupport;
using Kind = PetCue::Kind;

// A pet view in a shown (offscreen) window of the light theme, on a clock and timers of its own.
struct Stage {
    // The order of the members matters: the clock is built on the timers, and the root, declared
    // last, is destroyed first, taking the view with it while the clock and timers it points to
    // still exist.
    ManualTimers timers;
    SpriteClock clock{timers};
    SpriteView* view = nullptr;
    std::unique_ptr<LocalizedRoot> root;

    explicit Stage(SpriteView::Input input, bool shown = true) {
        ensureApplication();
        // A fixed 0.5 in place of a random draw puts the idle wait in the middle of its range, so
        // its length can be checked exactly.
        view = new SpriteView({.clock = &clock, .timers = &timers, .uniform = [] { return 0.5; }});
        root = std::make_unique<LocalizedRoot>(environment(ThemeScheme::light), view);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        // The input goes in after the root holds the view, as the pet catalog comes from the root,
        // and before the resize, as sizeHint depends on the input.
        view->setInput(input);
        root->resize(view->sizeHint());
        if (shown)
            root->show();
    }
    // Changes the cue alone and keeps the rest of the current input, so a nightcap set earlier
    // still applies. A serial already seen plays nothing.
    void cue(Kind kind, std::int64_t serial) {
        SpriteView::Input input = view->input();
        input.cue = PetCue{.kind = kind, .serial = serial};
        view->setInput(input);
    }
    // Plays the current step to its end.
    void finishStep() {
        // Repeating timers are passed over and the first active one-shot is fired. The loop ends
        // right there, because firing may start the next step and add to the list being walked.
        // With no one-shot running the call does nothing.
        for (auto* timer : timers.made)
            if (timer->isActive() && !timer->schedule().repeats)
                return timer->fire();
    }
};

SpriteView::Input pigeon() {
    return {.pet = PetID{"pigeon"}, .scale = 3, .form = PetForm::teen, .lively = true};
}

TEST(SpriteView, AsksForWholePetPixelsWithRoomForTheSceneAndHeadroom) {
    ensureApplication();
    const PixelSprite& body = shippedCatalog().pets().sprite(PetID{"pigeon"}, PetForm::teen);
    Stage plain(pigeon(), false);
    EXPECT_EQ(plain.view->sizeHint(),
              QSize(3 * static_cast<int>(body.size[0]), 3 * static_cast<int>(body.size[1] + 1)));
    SpriteView::Input withScene = pigeon();
    withScene.scene = FloatingScene{FloatingScene::Road{}};
    Stage scenic(withScene, false);
    EXPECT_EQ(scenic.view->sizeHint().width(), 3 * static_cast<int>(body.size[0] + 8));

    SpriteView outside;  // no root, so no pet catalog: a 16 × 16 sprite, and nothing to draw
    outside.setInput(pigeon());
    // 3 × 16 wide, and 3 × (16 + 1) high with the row of headroom.
    EXPECT_EQ(outside.sizeHint(), QSize(48, 51));
    EXPECT_FALSE(outside.renderState());
}

TEST(SpriteView, SubscribesToTheClockOnlyWhileItCanBeSeen) {
    Stage hidden(pigeon(), false);
    EXPECT_EQ(hidden.clock.subscriberCount(SpriteClock::Cadence::idle), 0u);
    Stage stage(pigeon());
    EXPECT_EQ(stage.clock.subscriberCount(SpriteClock::Cadence::idle), 1u);
    SpriteView::Input moving = pigeon();
    moving.moving = true;
    stage.view->setInput(moving);
    EXPECT_EQ(stage.clock.subscriberCount(SpriteClock::Cadence::moving), 1u);
    EXPECT_EQ(stage.clock.subscriberCount(SpriteClock::Cadence::idle), 0u);
    stage.clock.tick(SpriteClock::Cadence::moving);
    EXPECT_EQ(stage.view->frameIndex(), 1);
    // Equal cache keys mean the view shows the very image that Sprites keeps for this request, not
    // a copy with equal pixels.
    EXPECT_EQ(stage.view->renderState()->pet.cacheKey(),
              Sprites::image({.pet = PetID{"pigeon"}, .form = PetForm::teen, .frame = PetFrame::stepRight},
                             shippedCatalog().pets())
                  .cacheKey());
    stage.root->hide();
    EXPECT_FALSE(stage.clock.isRunning(SpriteClock::Cadence::moving));
}

TEST(SpriteView, ALockedScreenStopsTheClockAndTheIdleWaitUntilItIsUnlocked) {
    Stage stage(pigeon());
    ASSERT_TRUE(stage.clock.isRunning(SpriteClock::Cadence::idle));
    // The monitor is shared by the whole process, so it has to be woken again before the test
    // ends, or later views would find the screen asleep. The checks in between are EXPECT, which
    // carry on after a failure and so still reach the second setAsleep.
    DisplaySleepMonitor::shared().setAsleep(true);
    EXPECT_FALSE(stage.clock.isRunning(SpriteClock::Cadence::idle));
    EXPECT_FALSE(stage.view->idleWaiting());
    EXPECT_EQ(stage.timers.active(), 0u);  // nothing left to wake the process
    DisplaySleepMonitor::shared().setAsleep(false);
    EXPECT_TRUE(stage.clock.isRunning(SpriteClock::Cadence::idle));
    EXPECT_TRUE(stage.view->idleWaiting());
}

TEST(SpriteView, WaitsTwentyToSixtySecondsOnlyWhenLeftAlone) {
    struct Case {
        const char* name;
        void (*change)(SpriteView::Input&);
        bool waits;
    };
    const Case cases[] = {
        {"resting and lively", [](SpriteView::Input&) {}, true},
        {"moving", [](SpriteView::Input& input) { input.moving = true; }, false},
        {"nightcap", [](SpriteView::Input& input) { input.nightcap = true; }, false},
        {"facing the pointer", [](SpriteView::Input& input) { input.facingLeft = true; }, false},
        {"not lively", [](SpriteView::Input& input) { input.lively = false; }, false},
    };
    for (const Case& test : cases) {
        SpriteView::Input input = pigeon();
        test.change(input);
        Stage stage(input);
        EXPECT_EQ(stage.view->idleWaiting(), test.waits) << test.name;
    }
    Stage stage(pigeon());
    // Relies on the idle wait being the first timer made on the stage; one made earlier would
    // shift the index.
    const auto* idle = stage.timers.made[0];
    EXPECT_EQ(idle->schedule().interval.count(), 40'000);  // 20 s + 40 s × 0.5
    EXPECT_EQ(idle->schedule().tolerance.count(), 2'000);
}

TEST(SpriteView, TheFirstCueIsOnlyRecordedAndANewSerialPlaysAgain) {
    SpriteView::Input input = pigeon();
    // The kind stays greet throughout, so only the serial can tell the last cue from the first.
    input.cue = PetCue{.kind = Kind::greet, .serial = 1};
    Stage stage(input);
    EXPECT_FALSE(stage.view->isReacting());
    stage.view->setInput(input);  // the same cue again
    EXPECT_FALSE(stage.view->isReacting());
    stage.cue(Kind::greet, 2);
    EXPECT_TRUE(stage.view->isReacting());
}

TEST(SpriteView, BondPerformancesQueueAndOtherCuesAreLostMeanwhile) {
    Stage stage(pigeon());
    stage.cue(Kind::greet, 1);  // the baseline
    stage.cue(Kind::fondFull, 2);
    ASSERT_TRUE(stage.view->isPlayingBondPerformance());
    stage.cue(Kind::nuzzle, 3);
    stage.cue(Kind::greet, 4);
    // The condition is tested before each step, so the idle wait that starts after the last
    // performance is not fired as well. The bound of 64 turns a performance that never ends into a
    // failed check below instead of a hang.
    for (int step = 0; step < 64 && stage.view->isPlayingBondPerformance(); ++step)
        stage.finishStep();
    EXPECT_FALSE(stage.view->isPlayingBondPerformance());  // fondFull, then nuzzle; greet never played
    EXPECT_FALSE(stage.view->isReacting());
    EXPECT_TRUE(stage.view->idleWaiting());
}

TEST(SpriteView, GoodNightPlaysOnlyInTheNightcapAndWelcomeBackOnlyWithout) {
    struct Case {
        Kind kind;
        bool nightcap;
        bool plays;
    };
    constexpr Case cases[] = {{Kind::goodNight, false, false},
                              {Kind::goodNight, true, true},
                              {Kind::welcomeBack, true, false},
                              {Kind::welcomeBack, false, true}};
    for (const Case& test : cases) {
        SpriteView::Input input = pigeon();
        input.nightcap = test.nightcap;
        Stage stage(input);
        // Serves as the baseline; without it the cue under test would be the first one, only
        // recorded, and no case would play.
        stage.cue(Kind::greet, 1);
        stage.cue(test.kind, 2);
        EXPECT_EQ(stage.view->isPlayingBondPerformance(), test.plays) << test.nightcap;
    }
}

TEST(SpriteView, AHopLiftsThePetByOnePetPixelUnlessARoadShowIsOn) {
    Stage stage(pigeon());
    const QRect resting = stage.view->renderState()->petRect;
    stage.cue(Kind::greet, 1);
    stage.cue(Kind::cheer, 2);  // the cheer hops
    ASSERT_TRUE(stage.view->pose().hopping);
    // One pet pixel is 3 points at scale 3, and up is negative y.
    EXPECT_EQ(stage.view->renderState()->petRect, resting.translated(0, -3));

    SpriteView::Input show = pigeon();
    // pigeon() carries no cue, so the cheer is repeated with its serial 2: the view sees nothing
    // new, and the hop goes on while the road show is added.
    show.cue = PetCue{.kind = Kind::cheer, .serial = 2};
    show.roadShow = RoadShowFrame{.kind = RoadShowFrame::Kind::cat, .frame = 0};
    stage.view->setInput(show);
    ASSERT_TRUE(stage.view->pose().hopping);  // the same cue: still mid-hop
    EXPECT_EQ(stage.view->renderState()->petRect, resting);
}

TEST(SpriteView, TheStripBandReplacesThePetAndNeedsAThemeDefinition) {
    Stage stage(pigeon());
    stage.view->setStripScene(SpriteView::StripSceneArt{.scene = FloatingScene{FloatingScene::Road{}},
                                                        .width = 96,
                                                        .height = 20,
                                                        .theme = shippedTheme(ThemeScheme::dark),
                                                        .scroll = 3});
    auto band = stage.view->renderState();
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->pet.isNull());
    EXPECT_EQ(band->scene.size(), QSize(96, 20));
    EXPECT_TRUE(band->petRect.isEmpty());
    // An empty AppTheme has no definition to draw the scene from, so the scene is null while
    // renderState itself still has a value.
    stage.view->setStripScene(SpriteView::StripSceneArt{.scene = FloatingScene{FloatingScene::Road{}},
                                                        .width = 96,
                                                        .height = 20,
                                                        .theme = AppTheme{},
                                                        .scroll = 0});
    EXPECT_TRUE(stage.view->renderState()->scene.isNull());
}

TEST(SpriteView, ARideWithoutAThemeDefinitionDrawsThePetStandingAndNoScene) {
    ensureApplication();
    SpriteView::Input input = pigeon();
    input.scene = FloatingScene{FloatingScene::Riding{}};
    auto* view = new SpriteView;
    LocalizedRoot root(
        ViewEnvironment{.theme = AppTheme{}, .language = Language::en, .pets = shippedCatalog().pets()},
        view);
    view->setInput(input);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(view->sizeHint());
    root.show();
    const auto state = view->renderState();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->scene.isNull());
    EXPECT_EQ(state->petRect.topLeft(), QPoint(0, 0));
    EXPECT_EQ(state->petRect.width(), 3 * state->pet.width());
}

}  // namespace
}  // namespace roam::app
