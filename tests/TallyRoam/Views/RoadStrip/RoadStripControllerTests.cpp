#include <gtest/gtest.h>

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/PanelHostView.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripController.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripViews.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

// The floating pet as the shell runs it, over a travelled journey, with screens, timers and pointer in
// the test's hands; the shell's display callback shows or hides it by the settings.
struct StripDesktop {
    // `desktopPointer`: the strip follows the pointer as its panel and the desktop tell it, not the
    // test's cursor.
    explicit StripDesktop(bool desktopPointer = false) {
        AppModel& model = *world.model;
        model.setFloatingEnabled(true);
        JourneyState journey = *model.state();
        if (journey.phase != JourneyPhase::outbound && journey.phase != JourneyPhase::returning) {
            journey.phase = JourneyPhase::outbound;
            model.setState(journey);
        }
        FloatingController::Options options{.onOpen = [this] { ++opened; },
                                            .sessionEvents = &events,
                                            .timers = &timers,
                                            .reactionTimers = &reactionTimers,
                                            .clock = world.clock,
                                            .displays = [this] { return screens; },
                                            .monotonic = [] { return 1000.0; }};
        options.makeRoadStrip = [this, desktopPointer](const RoadStripSurface::Context& context,
                                                       const std::string& display) {
            RoadStripController::Options strip{.displays = [this] { return screens; },
                                               .display = display,
                                               .timers = &stripTimers,
                                               .cursor = [this] { return cursor; },
                                               .buttonsHeld = [this] { return held; }};
            if (desktopPointer)
                strip.cursor = {};
            return std::make_unique<RoadStripController>(context, std::move(strip));
        };
        controller = std::make_unique<FloatingController>(model, std::move(options));
        model.onDisplayChange = [this] {
            if (world.model->floatingEnabled())
                controller->show();
            else
                controller->hide();
        };
    }
    ~StripDesktop() { world.model->onDisplayChange = nullptr; }

    RoadStripController* strip() const { return dynamic_cast<RoadStripController*>(controller->roadStrip()); }
    // Lets the panels map and report their exposure.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    FlowWorld world{6};
    std::vector<FloatingPlacement::Display> screens{{"left", QRectF(0, 0, 1280, 800)},
                                                    {"right", QRectF(1280, 0, 1024, 768)}};
    SessionEvents events;
    ManualTimers timers;
    ManualTimers stripTimers;
    SteppedClock reactionTimers{world.time};
    QPoint cursor{-100, -100};
    bool held = false;
    int opened = 0;
    std::unique_ptr<FloatingController> controller;
};

TEST(RoadStrip, ChoosingTheStyleSwapsCardAndStripWithoutLosingThePet) {
    StripDesktop desktop;
    AppModel& model = *desktop.world.model;
    desktop.controller->show();
    ASSERT_NE(desktop.controller->panel(), nullptr);
    EXPECT_EQ(desktop.strip(), nullptr);

    // From the card's own menu.
    std::unique_ptr<QMenu> menu(desktop.controller->contextMenu());
    menu->actions().at(3)->menu()->actions().at(1)->trigger();
    StripDesktop::settle();
    EXPECT_EQ(model.floatingStyle(), FloatingStyle::roadStrip);
    EXPECT_EQ(desktop.controller->panel(), nullptr) << "the card goes";
    ASSERT_NE(desktop.strip(), nullptr) << "the strip comes";
    EXPECT_TRUE(desktop.controller->isShown());
    EXPECT_TRUE(desktop.strip()->pet()->isVisible());
    EXPECT_EQ(desktop.strip()->displayID(), "left") << "on the screen the card stood on";

    // On the strip the size entries are its heights.
    menu.reset(desktop.controller->contextMenu());
    QMenu* heights = menu->actions().at(2)->menu();
    ASSERT_EQ(heights->actions().size(), 3);
    EXPECT_TRUE(heights->actions().at(0)->isChecked());
    heights->actions().at(2)->trigger();
    EXPECT_EQ(model.roadStripHeight(), RoadStripHeight::high);
    EXPECT_EQ(desktop.strip()->layout().pixel, 4);
    EXPECT_EQ(desktop.strip()->backdrop()->height(), 96);

    // Back from the settings' side, as the settings page sets it.
    model.setFloatingStyle(FloatingStyle::card);
    StripDesktop::settle();
    EXPECT_EQ(desktop.strip(), nullptr);
    ASSERT_NE(desktop.controller->panel(), nullptr);
    EXPECT_TRUE(desktop.controller->panel()->isVisible());
    model.setFloatingStyle(FloatingStyle::roadStrip);
    StripDesktop::settle();
    ASSERT_NE(desktop.strip(), nullptr);
    EXPECT_EQ(desktop.controller->panel(), nullptr);

    // Hiding takes the strip down; showing it again brings the strip, not the card.
    model.setFloatingEnabled(false);
    EXPECT_FALSE(desktop.controller->isShown());
    model.setFloatingEnabled(true);
    EXPECT_NE(desktop.strip(), nullptr);
}

TEST(RoadStrip, TheBandLiesAlongTheWorkAreaAndThePetWalksOnlyWhileItCanBeSeen) {
    StripDesktop desktop;
    AppModel& model = *desktop.world.model;
    model.setFloatingStyle(FloatingStyle::roadStrip);
    StripDesktop::settle();
    RoadStripController* strip = desktop.strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->backdrop()->geometry(), QRect(320, 800 - 48, 640, 48));
    const Qt::WindowFlags flags = strip->pet()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint) && flags.testFlag(Qt::WindowDoesNotAcceptFocus) &&
                flags.testFlag(Qt::FramelessWindowHint) && flags.testFlag(Qt::Tool));
    EXPECT_TRUE(strip->backdrop()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    const QRect start = strip->pet()->geometry();
    EXPECT_EQ(start.bottom() + 1 + 2, 800) << "feet one strip pixel above the band's edge";
    ASSERT_TRUE(strip->walks()) << "travelling, shown and awake";

    strip->step();
    EXPECT_EQ(strip->pet()->geometry().left(), start.left() + 2);
    EXPECT_EQ(strip->scroll(), 1);
    // A pointer resting on the pet, or a button held, holds it up.
    desktop.cursor = strip->pet()->geometry().center();
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), 1);
    desktop.cursor = QPoint(-100, -100);
    desktop.held = true;
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), 1);
    desktop.held = false;

    // Asleep or locked: no timer at all.
    DisplaySleepMonitor::shared().setAsleep(true);
    EXPECT_FALSE(strip->walks());
    DisplaySleepMonitor::shared().setAsleep(false);
    EXPECT_TRUE(strip->walks());
    DisplaySleepMonitor::shared().setReducesMotion(true);
    EXPECT_FALSE(strip->walks());
    DisplaySleepMonitor::shared().setReducesMotion(false);
    EXPECT_TRUE(strip->walks()) << "back from the same column";
    EXPECT_EQ(strip->walkingPixel(), 1);

    // Arrived: the pet stands a third of the way along, and nothing ticks.
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::staying;
    model.setState(journey);
    EXPECT_FALSE(strip->walks());
    const RoadStripLayout& layout = strip->layout();
    EXPECT_EQ(strip->pet()->geometry().left(), 320 + layout.petFrame(petForm(model), std::nullopt).left());
}

// A step of the walk reads nothing of the model: what the band shows of it is read when the model
// changes. The pet waits under the pointer its panel hears come and go, and while its menu is open.
TEST(RoadStrip, TheBandFollowsTheModelBetweenStepsAndThePetWaitsUnderThePointerAndItsMenu) {
    StripDesktop desktop(true);
    AppModel& model = *desktop.world.model;
    model.setFloatingStyle(FloatingStyle::roadStrip);
    StripDesktop::settle();
    RoadStripController* strip = desktop.strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->walks());
    EXPECT_FALSE(strip->backdropView()->band().heart) << "the bond is not full";
    CareState care = *model.care();
    care.bond = BondState{.points = 1000, .earnedByDay = {}};
    model.setCare(care);
    EXPECT_TRUE(strip->backdropView()->band().heart) << "the full bond's heart comes without a step";
    strip->step();
    EXPECT_TRUE(strip->backdropView()->band().heart) << "and stays on the next";
    const QColor lightPaper = strip->backdropView()->band().paper;
    model.setAppearancePreference({.kind = AppearancePreference::Kind::dark, .themeID = {}});
    EXPECT_NE(strip->backdropView()->band().paper, lightPaper) << "the theme's paper follows at once";

    PanelHostView* host = strip->petHost();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));  // a corner of the pet's box
    QApplication::sendEvent(host, &enter);
    std::int64_t walked = strip->walkingPixel();
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), walked) << "the pointer rests on the pet";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(host, &leave);
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), ++walked);

    // The pet's menu open: the pet waits, though the menu took the pointer; closed with the pointer back
    // over the pet, it still waits, and walks on once the pointer is elsewhere.
    QApplication::sendEvent(host, &enter);
    QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(1, 1), strip->pet()->geometry().topLeft());
    QApplication::sendEvent(host, &asked);
    QMenu* menu = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMenu*>(widget); found != nullptr && found->isVisible())
            menu = found;
    ASSERT_NE(menu, nullptr);
    QApplication::sendEvent(host, &leave);
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), walked) << "its menu is open";
    QCursor::setPos(strip->pet()->geometry().center());
    menu->close();
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), walked) << "the pointer came back over it";
    QApplication::sendEvent(host, &leave);
    strip->step();
    EXPECT_EQ(strip->walkingPixel(), walked + 1);
}

TEST(RoadStrip, AScreenThatGoesTakesTheBandToTheFirstAndBackWhenItReturns) {
    StripDesktop desktop;
    AppModel& model = *desktop.world.model;
    model.setRoadStripPosition(RoadStripPosition::top);
    model.setRoadStripWidth(RoadStripWidth::full);
    desktop.screens = {{"right", QRectF(1280, 0, 1024, 768)}, {"left", QRectF(0, 0, 1280, 800)}};
    model.setFloatingStyle(FloatingStyle::roadStrip);
    StripDesktop::settle();
    RoadStripController* strip = desktop.strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->backdrop()->geometry(), QRect(1280, 0, 1024, 48));

    desktop.screens = {{"left", QRectF(0, 0, 1280, 800)}};
    strip->screenChanged();
    EXPECT_EQ(strip->backdrop()->geometry(), QRect(0, 0, 1280, 48));
    EXPECT_EQ(strip->displayID(), "right") << "it goes back when its screen returns";
    desktop.screens = {{"left", QRectF(0, 0, 1280, 800)}, {"right", QRectF(1280, 0, 1024, 768)}};
    strip->screenChanged();
    EXPECT_EQ(strip->backdrop()->geometry(), QRect(1280, 0, 1024, 48));

    // No screen at all, or one of no size: nothing breaks and the band keeps a place.
    desktop.screens = {};
    strip->screenChanged();
    EXPECT_EQ(strip->backdrop()->geometry(), QRect(1280, 0, 1024, 48));
    desktop.screens = {{"right", QRectF(1280, 0, 0, 0)}};
    strip->screenChanged();
    EXPECT_EQ(strip->backdrop()->width(), 0);
    strip->step();
}

TEST(RoadStrip, AClickSpeaksInABubbleAboveThePetOrBelowItOnATopStrip) {
    for (const RoadStripPosition position : {RoadStripPosition::bottom, RoadStripPosition::top}) {
        SCOPED_TRACE(std::string(rawValue(position)));
        StripDesktop desktop;
        AppModel& model = *desktop.world.model;
        model.setRoadStripPosition(position);
        model.setFloatingStyle(FloatingStyle::roadStrip);
        StripDesktop::settle();
        RoadStripController* strip = desktop.strip();
        ASSERT_NE(strip, nullptr);
        PanelHostView* host = strip->petHost();
        desktop.cursor = strip->pet()->geometry().center();
        QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(strip->speech(), nullptr) << "waits out the double-click interval";
        desktop.timers.made.at(0)->fire();
        ASSERT_TRUE(model.floatingReaction());
        ASSERT_NE(strip->speech(), nullptr);
        const QRect pet = strip->pet()->geometry();
        const QRect bubble = strip->speech()->geometry();
        EXPECT_EQ(bubble.width(), 260);
        if (position == RoadStripPosition::bottom) {
            EXPECT_EQ(bubble.bottom() + 1 + 2, pet.top());
            EXPECT_FALSE(strip->speechView()->input().pointsUp);
        } else {
            EXPECT_EQ(bubble.top(), pet.bottom() + 1 + 2);
            EXPECT_TRUE(strip->speechView()->input().pointsUp);
        }
        EXPECT_NEAR(bubble.left() + strip->speechView()->input().tailX, pet.center().x(), 1);
        // The pet waits while it speaks, and the bubble goes when the reaction ends.
        desktop.cursor = QPoint(-100, -100);
        const std::int64_t walked = strip->walkingPixel();
        strip->step();
        EXPECT_EQ(strip->walkingPixel(), walked);
        desktop.reactionTimers.advance(10);
        EXPECT_FALSE(model.floatingReaction());
        EXPECT_EQ(strip->speech(), nullptr);

        // A press released away from the pet is no click.
        desktop.cursor = QPoint(-100, -100);
        QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_FALSE(desktop.timers.made.at(0)->isActive());
    }
}

TEST(RoadStrip, TheHintTellsACardUserWithTwoHeartsOfTheStripOnce) {
    StripDesktop desktop;
    AppModel& model = *desktop.world.model;
    desktop.controller->show();
    StripDesktop::settle();
    ASSERT_FALSE(model.hasShownRoadStripHint());
    EXPECT_FALSE(model.floatingReaction()) << "no hint before two hearts";
    CareState care = *model.care();
    care.bond = BondState{.points = 40, .earnedByDay = {}};  // two hearts
    model.setCare(care);
    ASSERT_TRUE(model.hasShownRoadStripHint());
    EXPECT_TRUE(model.floatingReaction());
    EXPECT_EQ(desktop.controller->interaction().specialLine()->text,
              L10n(model.language())("roadStrip.hint"));
    desktop.reactionTimers.advance(3.1);
    EXPECT_FALSE(model.floatingReaction());
    EXPECT_TRUE(model.defaults().value("hasShownRoadStripHint").has_value()) << "stored";
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

// A settings file naming no known style, position, width or height (or not a text at all) reads as the
// defaults, and the strip lays itself out from them.
TEST(RoadStripSettings, UnknownStoredValuesReadAsTheDefaults) {
    testsupport::FlowWorld world{3};
    for (const char* key : {"floatingStyle", "roadStripPosition", "roadStripWidth", "roadStripHeight"})
        world.defaults.set(key, Json("sideways"));
    world.restart();
    EXPECT_EQ(world.model->floatingStyle(), FloatingStyle::card);
    EXPECT_EQ(world.model->roadStripPosition(), RoadStripPosition::bottom);
    EXPECT_EQ(world.model->roadStripWidth(), RoadStripWidth::half);
    EXPECT_EQ(world.model->roadStripHeight(), RoadStripHeight::low);
    for (const char* key : {"floatingStyle", "roadStripHeight"})
        world.defaults.set(key, Json(7));
    world.restart();
    EXPECT_EQ(world.model->floatingStyle(), FloatingStyle::card);
    EXPECT_EQ(world.model->roadStripHeight(), RoadStripHeight::low);
}

}  // namespace
}  // namespace roam::app
