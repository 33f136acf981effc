#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/PanelHostView.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/SpriteClock.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace roam::app {
namespace {

using namespace testsupport;

// Two screens side by side; the test can take one away.
struct Screens {
    std::vector<FloatingPlacement::Display> attached{{"left", QRectF(0, 0, 1280, 800)},
                                                     {"right", QRectF(1280, 0, 1024, 768)}};
};

// The floating pet over a travelled journey, with its clocks in the test's hands.
struct Desktop {
    explicit Desktop(bool realScreens = false) {
        world.model->setFloatingEnabled(true);
        FloatingController::Options options{.onOpen = [this] { ++opened; },
                                            .sessionEvents = &events,
                                            .timers = &timers,
                                            .reactionTimers = &reactionTimers,
                                            .clock = world.clock,
                                            .displays = {},
                                            .monotonic = [this] { return monotonic; }};
        if (!realScreens)
            options.displays = [this] { return screens.attached; };
        controller = std::make_unique<FloatingController>(*world.model, std::move(options));
    }
    QRect frame() const { return controller->panel()->geometry(); }
    PanelHostView& host() const { return *controller->host(); }
    std::optional<std::string> storedDisplay() const {
        const std::optional<FloatingPlacement> placement = controller->placement();
        return placement ? std::optional(placement->display) : std::nullopt;
    }
    // The single click's wait is the first timer the controller made.
    void passDoubleClickInterval() { timers.made.at(0)->fire(); }

    FlowWorld world{6};
    Screens screens;
    SessionEvents events;
    ManualTimers timers;
    SteppedClock reactionTimers{world.time};
    double monotonic = 1000;
    int opened = 0;
    std::unique_ptr<FloatingController> controller;
};

TEST(FloatingController, TheCardSitsAtTheTopRightFirstAndWhereItWasDraggedAfter) {
    Desktop desktop;
    desktop.controller->show();
    ASSERT_TRUE(desktop.controller->isShown());
    const Qt::WindowFlags flags = desktop.controller->panel()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // The normal card, or taller for a status of two lines, 24 points in from the corner and below the
    // notifications there.
    const QSize card = desktop.controller->card()->surfaceSize().toSize();
    EXPECT_EQ(card.width(), 166);
    EXPECT_GE(card.height(), 48);
    EXPECT_EQ(desktop.frame(), QRect(QPoint(1280 - card.width() - 24, 24 + 128), card));

    // Dragged onto the right screen: remembered there, the left screen's place kept.
    QTest::mousePress(&desktop.host(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&desktop.host(), QPoint(300, 110));
    QTest::mouseRelease(&desktop.host(), Qt::LeftButton, {}, QPoint(300, 110));
    EXPECT_EQ(desktop.storedDisplay(), "right");
    const QRect onRight = desktop.frame();
    EXPECT_GT(onRight.left(), 1280);
    EXPECT_EQ(desktop.world.model->floatingReaction(), false) << "a drag is no click";

    // The next launch puts it there again.
    desktop.controller->hide();
    desktop.controller->show();
    EXPECT_EQ(desktop.frame(), onRight);

    // The right screen goes away: the card moves to the left screen's corner.
    desktop.screens.attached.pop_back();
    desktop.controller->screensChanged();
    EXPECT_EQ(desktop.frame(), QRect(QPoint(1280 - card.width() - 24, 24 + 128), card));
    EXPECT_EQ(desktop.storedDisplay(), "right") << "only a drag rewrites the place";
}

// The card grows and shrinks with the size setting (as with its status): near the right edge of the
// screen it keeps its right edge, pushed inside only while it is too wide, and never leaves the screen.
TEST(FloatingController, AResizedCardKeepsItsEdgeAndStaysOnTheScreen) {
    Desktop desktop;
    desktop.controller->show();
    const QRect screen(0, 0, 1280, 800);
    const int right = desktop.frame().x() + desktop.frame().width();
    EXPECT_EQ(right, 1280 - 24);
    for (const FloatingScale scale : {FloatingScale::large, FloatingScale::medium, FloatingScale::standard}) {
        desktop.world.model->setFloatingScale(scale);
        EXPECT_EQ(desktop.frame().x() + desktop.frame().width(), right) << rawValue(scale);
    }
    // Dragged 20 points right, 4 from the edge: a larger card is pushed inside, and comes back.
    QTest::mousePress(&desktop.host(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&desktop.host(), QPoint(30, 10));
    QTest::mouseRelease(&desktop.host(), Qt::LeftButton, {}, QPoint(30, 10));
    const QRect dragged = desktop.frame();
    ASSERT_EQ(dragged.x() + dragged.width(), 1280 - 4);
    desktop.world.model->setFloatingScale(FloatingScale::large);
    EXPECT_TRUE(screen.contains(desktop.frame())) << desktop.frame().x() << " " << desktop.frame().width();
    desktop.world.model->setFloatingScale(FloatingScale::standard);
    EXPECT_EQ(desktop.frame(), dragged);
    // In the left half the left edge holds.
    QTest::mousePress(&desktop.host(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&desktop.host(), QPoint(10 - 1000, 10));
    QTest::mouseRelease(&desktop.host(), Qt::LeftButton, {}, QPoint(10 - 1000, 10));
    const int leftEdge = desktop.frame().x();
    desktop.world.model->setFloatingScale(FloatingScale::large);
    EXPECT_EQ(desktop.frame().x(), leftEdge);
}

TEST(FloatingController, ASingleClickGrowsASpeechCardUntilTheReactionEnds) {
    Desktop desktop;
    desktop.controller->show();
    const QRect normal = desktop.frame();
    QTest::mouseClick(&desktop.host(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(desktop.world.model->floatingReaction()) << "waits out the double-click interval";
    desktop.passDoubleClickInterval();
    ASSERT_TRUE(desktop.world.model->floatingReaction());
    const QRect speech = desktop.frame();
    EXPECT_EQ(speech.topLeft(), normal.topLeft());
    EXPECT_GE(speech.width(), normal.width());
    EXPECT_EQ(QSizeF(speech.size()), desktop.controller->card()->surfaceSize());
    desktop.reactionTimers.advance(FloatingLayout::maximumReadingFactor * 3 + 0.1);
    EXPECT_FALSE(desktop.world.model->floatingReaction());
    EXPECT_EQ(desktop.frame(), normal);
}

// The pet on the desktop wears what it was given, and takes it off when the wardrobe changes.
TEST(FloatingController, TheCardsPetWearsItsClothes) {
    Desktop desktop;
    AppModel& model = *desktop.world.model;
    CareState care = *model.care();
    care.wardrobe = WardrobeState::make({"trial-scarf"}, {{WardrobeSlot::neck, "trial-scarf"}});
    model.setCare(care);
    desktop.controller->show();
    ASSERT_NE(desktop.controller->card(), nullptr);
    EXPECT_EQ(desktop.controller->card()->pet()->input().wearing,
              (std::map<WardrobeSlot, std::string>{{WardrobeSlot::neck, "trial-scarf"}}));
    care.wardrobe = WardrobeState::make({"trial-scarf"}, {});
    model.setCare(care);
    EXPECT_TRUE(desktop.controller->card()->pet()->input().wearing.empty());
}

TEST(FloatingController, ADoubleClickOpensThePostOfficeInsteadOfSpeaking) {
    Desktop desktop;
    desktop.controller->show();
    // As the window system delivers it: a click, then a second press that Qt reports as a double click.
    QTest::mouseClick(&desktop.host(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseDClick(&desktop.host(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&desktop.host(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(desktop.opened, 1);
    EXPECT_FALSE(desktop.timers.made.at(0)->isActive());
    EXPECT_FALSE(desktop.world.model->floatingReaction());
}

// The menu's entries, and what choosing them changes.
TEST(FloatingController, TheContextMenuChangesTheSizeTheStyleAndHidesThePet) {
    Desktop desktop;
    desktop.controller->show();
    std::unique_ptr<QMenu> menu(desktop.controller->contextMenu());
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << action->text();
    const L10n l10n(desktop.world.model->language());
    const auto text = [&](const char* key) { return QString::fromStdString(l10n(key)); };
    EXPECT_EQ(titles, (QStringList{text("share.moment.action"), text("menu.openPostOffice"),
                                   text("floating.scale.menu"), text("roadStrip.style.setting"),
                                   text("menu.hideFloating")}));
    QMenu* sizes = menu->actions().at(2)->menu();
    ASSERT_NE(sizes, nullptr);
    EXPECT_TRUE(sizes->actions().at(0)->isChecked());
    sizes->actions().at(2)->trigger();
    EXPECT_EQ(desktop.world.model->floatingScale(), FloatingScale::large);
    EXPECT_EQ(desktop.frame().size(), desktop.controller->card()->surfaceSize().toSize());
    EXPECT_EQ(desktop.frame().width(), 332);
    EXPECT_GE(desktop.frame().height(), 96);
    desktop.controller->selectScale("3");  // not a size
    EXPECT_EQ(desktop.world.model->floatingScale(), FloatingScale::large);

    menu->actions().at(0)->trigger();
    ASSERT_NE(desktop.controller->momentWindow(), nullptr);
    EXPECT_TRUE(desktop.controller->momentWindow()->isVisible());
    menu->actions().at(4)->trigger();
    EXPECT_FALSE(desktop.world.model->floatingEnabled());
}

TEST(FloatingController, OnlyALongAbsenceIsGreetedAndTheClockStopsWhileLocked) {
    Desktop desktop;
    desktop.controller->show();
    CareState care = *desktop.world.model->care();
    care.bond = BondState{.points = 60, .earnedByDay = {}};  // three hearts
    desktop.world.model->setCare(care);
    DisplaySleepMonitor::shared().follow(desktop.events);
    const auto ticking = [] {
        return SpriteClock::shared().isRunning(SpriteClock::Cadence::idle) ||
               SpriteClock::shared().isRunning(SpriteClock::Cadence::moving);
    };
    EXPECT_TRUE(ticking()) << "the pet on show animates";

    emit desktop.events.screenLocked();
    EXPECT_TRUE(desktop.controller->absence().away());
    EXPECT_FALSE(ticking()) << "no frame clock while the screen is locked";
    desktop.monotonic += 600;
    emit desktop.events.screenUnlocked();
    EXPECT_FALSE(desktop.controller->interaction().cue()) << "ten minutes away is no long absence";

    emit desktop.events.screenLocked();
    desktop.monotonic += 1800;
    emit desktop.events.screenUnlocked();
    ASSERT_TRUE(desktop.controller->interaction().cue());
    EXPECT_EQ(desktop.controller->interaction().cue()->kind, PetCue::Kind::welcomeBack);
}

// The nightcap note showing up at 01:30 sends the pet to sleep and, from six hearts, says good night once
// for the evening before.
TEST(FloatingController, TheNightcapSaysGoodNightOncePerNight) {
    Desktop desktop;
    desktop.controller->show();
    AppModel& model = *desktop.world.model;
    CareState care = *model.care();
    care.bond = BondState{.points = 240, .earnedByDay = {}};  // six hearts
    model.setCare(care);
    const Instant night = desktop.world.time.advanced(4.5 * 3600);  // 01:30 the next morning
    desktop.world.time = night;
    model.setNow(night);
    const auto putOn = [&](double minutesAgo) {
        JourneyState journey = *model.state();
        journey.usageEvents = journey.usageEvents.value_or(UsageEvents{});
        journey.usageEvents->nightcap =
            NightcapEvent{.date = DayKey::string(night, Calendar::current()),
                          .observedAt = night.advanced(-60 * minutesAgo),
                          .note = {.id = "late",
                                   .contentVersion = 1,
                                   .texts = LocalizedText{{"en", "Still up?"}, {"zh-Hans", "还没睡？"}}}};
        model.setState(journey);
    };
    putOn(1);
    ASSERT_TRUE(desktop.controller->interaction().cue());
    EXPECT_EQ(desktop.controller->interaction().cue()->kind, PetCue::Kind::goodNight);
    EXPECT_TRUE(desktop.controller->interaction().asleep());
    const std::string evening = DayKey::string(night.advanced(-86400), Calendar::current());
    EXPECT_FALSE(model.takeDailyBondPerformance(DailyBondPerformance::goodNight, evening)) << "the evening's";

    // Taken off and put on again the same night: asleep again, no second good night.
    JourneyState awake = *model.state();
    awake.usageEvents->nightcap.reset();
    model.setState(awake);
    const std::int64_t serial = desktop.controller->interaction().cue()->serial;
    putOn(0.5);
    EXPECT_EQ(desktop.controller->interaction().cue()->serial, serial);
    EXPECT_TRUE(desktop.controller->interaction().asleep());
}

// On the desktop's own screens (TALLYROAM_DESKTOP_SHOTS names a folder for the pictures): placed at the
// first screen's top-right corner, dragged onto the last screen and remembered there, clicked, its menu
// opened, the moment window shown. Under an X server each step is a picture of the whole desktop.
TEST(FloatingDesktop, OnTheDesktopsOwnScreens) {
    const char* shots = std::getenv("TALLYROAM_DESKTOP_SHOTS");
    ensureApplication();
    if (shots == nullptr)
        GTEST_SKIP() << "run by hand with TALLYROAM_DESKTOP_SHOTS";
    const bool x11 = QGuiApplication::platformName() == "xcb";
    Desktop desktop(true);
    const auto snap = [&](const char* name) {
        for (int settle = 0; settle < 10; ++settle)
            QTest::qWait(50);
        if (x11)
            QProcess::execute(
                "sh", {"-c", QString("xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > %1/%2.png")
                                 .arg(shots, name)});
        else
            desktop.controller->panel()->grab().save(QString("%1/%2.png").arg(shots, name));
    };
    desktop.controller->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(desktop.controller->panel()));
    const QRect first = QGuiApplication::screens().at(0)->availableGeometry();
    EXPECT_EQ(desktop.frame().topRight(), QPoint(first.right() - 24, first.top() + 24));
    snap("1-placed");

    const QScreen* last = QGuiApplication::screens().back();
    const QPoint target = last->availableGeometry().topLeft() + QPoint(200, 300);
    QTest::mousePress(&desktop.host(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&desktop.host(), desktop.host().mapFromGlobal(target));
    QTest::mouseRelease(&desktop.host(), Qt::LeftButton, {}, desktop.host().mapFromGlobal(target));
    EXPECT_EQ(desktop.storedDisplay(), last->name().toStdString());
    EXPECT_TRUE(last->availableGeometry().contains(desktop.frame()));
    snap("2-dragged");

    QTest::mouseClick(&desktop.host(), Qt::LeftButton, {}, QPoint(20, 20));
    desktop.passDoubleClickInterval();
    EXPECT_TRUE(desktop.world.model->floatingReaction());
    snap("3-speaking");
    desktop.reactionTimers.advance(10);

    std::unique_ptr<QMenu> menu(desktop.controller->contextMenu());
    menu->popup(desktop.controller->panel()->geometry().bottomLeft());
    snap("4-menu");
    menu->hide();
    menu->actions().at(0)->trigger();
    snap("5-moment-window");
}

// For measuring by hand what the floating pet costs (TALLYROAM_FLOAT_SECONDS seconds of each phase):
// it floats and animates, then the screen is locked. Each phase starts with a line on standard output
// naming it, so a watcher can read the process's CPU time and wake-ups between the lines.
TEST(FloatingDesktop, FloatsForAMeasuredWhile) {
    const char* seconds = std::getenv("TALLYROAM_FLOAT_SECONDS");
    if (seconds == nullptr)
        GTEST_SKIP() << "run by hand with TALLYROAM_FLOAT_SECONDS";
    Desktop desktop(true);
    DisplaySleepMonitor::shared().follow(desktop.events);
    desktop.world.model->updateScanBook([&](ScanBook& book) { book.isMoving = true; });
    desktop.controller->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(desktop.controller->panel()));
    const auto phase = [&](const char* name) {
        std::printf("phase %s\n", name);
        std::fflush(stdout);
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds(std::atoi(seconds)), &loop, &QEventLoop::quit);
        loop.exec();
    };
    phase("floating");
    emit desktop.events.screenLocked();
    phase("locked");
    std::printf("phase done\n");
    std::fflush(stdout);
}

}  // namespace
}  // namespace roam::app
