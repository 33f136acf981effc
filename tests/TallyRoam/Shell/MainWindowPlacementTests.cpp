#include <gtest/gtest.h>

#include <array>

#include "TallyRoam/Shell/MainWindowHost.hpp"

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

}  // namespace
}  // namespace roam::app
