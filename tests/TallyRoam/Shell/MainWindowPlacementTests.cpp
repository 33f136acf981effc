#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "TallyRoam/Shell/MainWindowHost.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using Room = MainWindowHost::Room;

// The notch hanging from the top centre of a work area, and the card 24 points in from its top right.
QRect notchOf(const QRect& available) {
    return {available.center().x() - 150, available.top(), 300, 32};
}
QRect cardOf(const QRect& available) {
    return {available.right() + 1 - 24 - 166, available.top() + 24, 166, 48};
}

// The window's frame, the notch and the card on the work areas of a small laptop, a common monitor and
// a screen too small for all three: the window stays inside the area at its least size or more, opens
// below the notch and beside the card where the area has room for them, and keeps its default size
// where it can.
TEST(MainWindowPlacement, TheWindowFitsTheWorkAreaClearOfTheNotchAndTheCardWhereThereIsRoom) {
    struct Case {
        const char* name;
        QRect available;
        bool clearOfNotch;
        bool clearOfCard;
        QSize client;  // the window's own size within its frame
    };
    const std::array cases{
        Case{"a 1280 x 800 laptop under a 28-point panel", QRect(0, 28, 1280, 772), true, true,
             QSize(940, 696)},
        Case{"a 1920 x 1080 monitor", QRect(0, 0, 1920, 1040), true, true, QSize(940, 800)},
        Case{"a 1024 x 600 netbook: too low for the notch band, narrowed beside the card",
             QRect(0, 24, 1024, 576), false, true, QSize(818, 540)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect notch = notchOf(c.available), card = cardOf(c.available);
        const Room room{
            .available = c.available, .frame = MainWindowHost::assumedFrame, .keepClear = {notch, card}};
        const QRect frame = MainWindowHost::placement(room);
        EXPECT_TRUE(c.available.contains(frame)) << "inside the work area";
        EXPECT_EQ(frame.marginsRemoved(room.frame).size(), c.client);
        EXPECT_EQ(!frame.intersects(notch), c.clearOfNotch);
        EXPECT_EQ(!frame.intersects(card), c.clearOfCard);
        // Without the pet's panels it stands centred.
        const QRect alone =
            MainWindowHost::placement({.available = c.available, .frame = room.frame, .keepClear = {}});
        EXPECT_LE(std::abs(alone.center().x() - c.available.center().x()), 1);
    }
}

// A window the user leaves with its title bar's middle under the notch or the card moves the least way
// that frees the middle third of the bar, staying in the work area; one already clear, or with no free
// place in reach, stays where the user put it.
TEST(MainWindowPlacement, AWindowLeftUnderAPanelIsNudgedTheLeastWayThatFreesItsTitleBar) {
    const QRect available(0, 28, 1280, 772);
    // The notch at (489, 28), 300 x 32; the card at (1090, 52), 166 x 48.
    const QRect notch = notchOf(available), card = cardOf(available);
    const Room room{
        .available = available, .frame = MainWindowHost::assumedFrame, .keepClear = {notch, card}};
    struct Case {
        const char* name;
        QRect frame;
        QRect expected;
    };
    const std::array cases{
        Case{"the bar under the notch: below it", QRect(170, 28, 948, 700), QRect(170, 68, 948, 700)},
        Case{"the bar's middle reaching under the card: left of it, nearer than below it",
             QRect(635, 60, 700, 600), QRect(616, 60, 700, 600)},
        Case{"the bar's middle under the card: below it, nearer than left of it", QRect(700, 60, 700, 600),
             QRect(700, 108, 700, 600)},
        Case{"the bar just below the notch's band: below it", QRect(200, 50, 948, 600),
             QRect(200, 68, 948, 600)},
        Case{"clear already", QRect(40, 200, 948, 500), QRect(40, 200, 948, 500)},
        Case{"only the bar's end under the card", QRect(300, 60, 948, 500), QRect(300, 60, 948, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowHost::reachable(room, c.frame), c.expected);
    }
    // A work area with no free place for the bar: the window stays.
    const QRect narrow(0, 0, 320, 40);
    const QRect under(0, 0, 300, 40);
    EXPECT_EQ(
        MainWindowHost::reachable(
            {.available = narrow, .frame = MainWindowHost::assumedFrame, .keepClear = {QRect(0, 0, 320, 40)}},
            under),
        under);
}

// The real window: moved by hand under the notch it goes below it once it rests, and moved clear it
// stays where it was put.
TEST(MainWindowPlacement, AWindowMovedUnderTheNotchComesOutBelowItOnceItRests) {
    testsupport::ensureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    const QRect notch = notchOf(available);
    MainWindowHost window(new QLabel(QStringLiteral("TallyRoam")), QStringLiteral("TallyRoam"));
    window.setKeepClear([&] { return std::vector<QRect>{notch}; });
    window.present();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }, std::chrono::seconds(5)));
    const int left = available.left() + 4;
    window.move(left, available.top());
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.frameGeometry().top() > notch.bottom(); },
                                       std::chrono::seconds(5)))
        << "the window stays at y " << window.frameGeometry().top();
    EXPECT_EQ(window.frameGeometry().left(), left) << "straight down";
    // Clear of the notch: left alone however long it rests.
    const QPoint clear(left, notch.bottom() + 20);
    window.move(clear);
    testsupport::waitUntil([] { return false; },
                           std::chrono::milliseconds(2 * MainWindowHost::settleMilliseconds));
    EXPECT_EQ(window.frameGeometry().topLeft(), clear);
}

}  // namespace
}  // namespace roam::app
