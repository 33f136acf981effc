/*
 * Pins the floating card's geometry, its remembered place on each screen, and the rule for when
 * the user has been away long enough. The layout and placement cases pass plain rectangles and
 * compare the returned frame, so they need no window; only those that measure text start the Qt
 * application first. Placement cases go through a round trip: a frame is recorded against a
 * display, kept as an offset from that display's corner, then turned back into desktop coordinates
 * for a card of some size. Absence cases feed begin and end events in order to one object, so each
 * result depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <array>

#include "TallyRoam/Views/Floating/FloatingAbsence.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using FloatingLayout::facesLeft;

TEST(FloatingLayout, TheCardGrowsWithTheFormAndTheSizeSetting) {
    struct Case {
        PetForm form;
        FloatingScale scale;
        QSizeF size;
        double inset;
    };
    // Sizes are the standard ones times 1, 1.5 or 2: a hatchling's 166 × 48 becomes 249 × 72 and
    // then 332 × 96. Juvenile and teen share one base of 174 × 56. Width less inset is the text
    // column, 100 points times the same factor in each row, so a wider pet moves the text along
    // without narrowing it.
    const std::array cases{Case{PetForm::hatchling, FloatingScale::standard, {166, 48}, 66},
                           Case{PetForm::hatchling, FloatingScale::medium, {249, 72}, 99},
                           Case{PetForm::hatchling, FloatingScale::large, {332, 96}, 132},
                           Case{PetForm::juvenile, FloatingScale::standard, {174, 56}, 74},
                           Case{PetForm::teen, FloatingScale::medium, {261, 84}, 111},
                           Case{PetForm::teen, FloatingScale::large, {348, 112}, 148}};
    for (const Case& c : cases) {
        EXPECT_EQ(FloatingLayout::normalSize(c.form, c.scale), c.size);
        EXPECT_DOUBLE_EQ(FloatingLayout::textInset(c.form, c.scale), c.inset);
    }
}

// The third argument is the facing held so far. Around 24 it decides the answer, which keeps the
// pet from flipping back and forth on small movements; 17.9 and 30.1 are far enough out to
// override the opposite facing. With no earlier facing, 22 gives right.
TEST(FloatingLayout, ThePetKeepsItsFacingNearItsCentre) {
    EXPECT_TRUE(facesLeft(24, PetForm::hatchling, true));
    EXPECT_FALSE(facesLeft(24, PetForm::hatchling, false));
    EXPECT_FALSE(facesLeft(22, PetForm::hatchling, std::nullopt));
    EXPECT_TRUE(facesLeft(17.9, PetForm::hatchling, false));
    EXPECT_FALSE(facesLeft(30.1, PetForm::teen, true));
}

TEST(FloatingLayout, ALongerLineStaysUpLongerUpToALimit) {
    testsupport::ensureApplication();  // text is measured with the desktop's fonts
    EXPECT_DOUBLE_EQ(FloatingLayout::readingFactor(""), 1);
    const double shortLine =
        FloatingLayout::readingFactor("Hello there, how are you today? I walked a long way.");
    const double longLine = FloatingLayout::readingFactor(std::string(400, 'm'));
    EXPECT_GT(shortLine, 1);
    EXPECT_LT(shortLine, longLine);
    // Equality, not just an upper bound: 400 wide letters must reach the cap itself.
    EXPECT_DOUBLE_EQ(longLine, FloatingLayout::maximumReadingFactor);
}

TEST(FloatingLayout, ASpeechCardStaysBetweenTheNormalCardAndItsMaximum) {
    testsupport::ensureApplication();
    const QSizeF normal = FloatingLayout::normalSize(PetForm::hatchling, FloatingScale::standard);
    // A short line with no tags must give exactly the normal size, so the card does not jump when
    // the pet says something brief.
    EXPECT_EQ(
        FloatingLayout::reactionSize("Hi", {}, std::nullopt, PetForm::hatchling, FloatingScale::standard),
        normal);
    std::string essay;
    for (int word = 0; word < 120; ++word)
        essay += "wander ";
    // The optional size is a ceiling on the whole card, tag row included. 120 words overflow it,
    // so both dimensions have to be held.
    const QSizeF capped = FloatingLayout::reactionSize(essay, {"A partner"}, QSizeF(200, 60),
                                                       PetForm::hatchling, FloatingScale::standard);
    EXPECT_LE(capped.width(), 200);
    EXPECT_LE(capped.height(), 60);
    // With no ceiling given, the layout's own maximum for this form and scale applies, and the
    // essay is long enough to reach it in both directions.
    EXPECT_EQ(FloatingLayout::reactionSize(essay, {}, std::nullopt, PetForm::teen, FloatingScale::large),
              QSizeF(600, 256));
    const QSizeF tagged = FloatingLayout::reactionSize("Hi", {"Tea House"}, std::nullopt, PetForm::hatchling,
                                                       FloatingScale::standard);
    EXPECT_GT(tagged.height(), normal.height()) << "a tag adds a row";
}

TEST(FloatingLayout, TheNormalCardReturnsWhereTheSpeechCardWasDragged) {
    const QRectF visible(0, 0, 1280, 800);
    const QRectF normal(1000, 100, 166, 48);
    const QRectF speech(1000, 100, 260, 90);
    const QRectF dragged = speech.translated(100, -40);
    // Only the drag's offset carries over, not the speech card's size: (1000, 100) moved by (100,
    // -40) is (1100, 60), still 166 × 48. In the next check the same sum gives x = 1400, which is
    // cut to 1280 - 166 = 1114.
    EXPECT_EQ(FloatingLayout::restoredFrame(normal, speech, dragged, visible), QRectF(1100, 60, 166, 48));
    // Dragged past the right edge: pulled back in.
    EXPECT_EQ(FloatingLayout::restoredFrame(normal, speech, speech.translated(400, 0), visible),
              QRectF(1280 - 166, 100, 166, 48));
}

// Two screens side by side, as X11 lays them out.
const FloatingPlacement::Display left{"left", QRectF(0, 0, 1280, 800)};
// Its origin is at x = 1280, so mixing up desktop coordinates and offsets within a screen shows up
// here: an offset of 10 on this screen is x = 1290.
const FloatingPlacement::Display right{"right", QRectF(1280, 0, 1024, 768)};

// A screen the card has not been on: near its top-right corner, below the notifications stacked there.
TEST(FloatingPlacement, TheCardGoesToItsScreensOwnPlaceOrItsTopRightCorner) {
    const QSizeF size(166, 48);
    struct Case {
        const char* name;
        // Holds the name of the display the card was last on, then one offset per display name,
        // measured from that display's top-left corner.
        FloatingPlacement placement;
        std::vector<FloatingPlacement::Display> displays;
        QRectF frame;
    };
    const std::array cases{
        Case{"nothing remembered",
             {},
             {left, right},
             {1280 - 166 - 24, 24 + FloatingPlacement::notificationClearance, 166, 48}},
        Case{"on the right screen", {"right", {{"right", {10, 20}}}}, {left, right}, {1290, 20, 166, 48}},
        Case{"its screen is gone: the first screen's own place",
             {"right", {{"right", {10, 20}}, {"left", {100, 200}}}},
             {left},
             {100, 200, 166, 48}},
        Case{"its screen is gone, the first never held it",
             {"right", {{"right", {10, 20}}}},
             {left},
             {1280 - 166 - 24, 24 + FloatingPlacement::notificationClearance, 166, 48}},
        Case{"past the edges: pulled back",
             {"left", {{"left", {5000, 5000}}}},
             {left, right},
             {1280 - 166, 800 - 48, 166, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The front display is also the one the card falls back to when the placement names none
        // of the listed screens.
        EXPECT_EQ(c.placement.frame(size, c.displays, c.displays.front()), c.frame);
    }
    // A card larger than the screen ends at its left and top edges.
    EXPECT_EQ(FloatingPlacement{}.frame(QSizeF(2000, 900), {left}, left), QRectF(0, 0, 2000, 900));
}

// The card's width follows its status, form and size: one in the right half of its screen keeps its right
// edge, one in the left half its left edge, and one pushed inside by the screen's edge goes back once it
// is narrow again.
TEST(FloatingPlacement, AResizedCardKeepsTheEdgeItIsAnchoredTo) {
    struct Case {
        const char* name;
        QRectF recorded;
        double width;  // the card's next width
        QRectF frame;
    };
    // The edge nearer the card stays put. Right half: 1090 + 166 = 1256, so at width 200 the card
    // starts at 1256 - 200 = 1056, and at 174 at 1082. Left half: x stays 100 whatever the width.
    // The last card ends at 1366, past the screen, so its right edge counts as 1280 and the new x
    // is 1080.
    const std::array cases{
        Case{"right half, wider", {1090, 152, 166, 48}, 200, {1056, 152, 200, 48}},
        Case{"right half, narrower", {1056, 152, 200, 48}, 174, {1082, 152, 174, 48}},
        Case{"left half, wider", {100, 50, 200, 48}, 332, {100, 50, 332, 48}},
        Case{"at the edge, wider", {1100, 152, 176, 48}, 300, {976, 152, 300, 48}},
        Case{"let go past the edge: inside", {1200, 152, 166, 48}, 200, {1080, 152, 200, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingPlacement placement;
        placement.record(c.recorded, left);
        // Asking for a frame leaves the recorded place unchanged, so a card widened for a while
        // can return to where it was put.
        EXPECT_EQ(placement.frame(QSizeF(c.width, 48), {left, right}, left), c.frame);
        EXPECT_TRUE(left.visibleFrame.contains(placement.frame(QSizeF(c.width, 48), {left, right}, left)));
    }
}

TEST(FloatingPlacement, RecordingKeepsTheOtherScreensPlaces) {
    FloatingPlacement placement{"left", {{"left", {100, 200}}}};
    // Stored relative to the right screen: 1300 - 1280 = 20 across and 50 down. The left screen's
    // entry must survive, or the card would lose its place there.
    placement.record(QRectF(1300, 50, 166, 48), right);
    EXPECT_EQ(placement, (FloatingPlacement{"right", {{"left", {100, 200}}, {"right", {20, 50}}}}));
    EXPECT_EQ(FloatingPlacement::fromJson(placement.toJson()), placement);
}

TEST(FloatingPlacement, OnlyAWellFormedRecordIsRead) {
    struct Case {
        const char* json;
        bool reads;
    };
    // Both keys are required with the right types, and each offset needs a numeric x and top.
    // Unknown keys are ignored and an empty set of offsets is valid. Every text here parses as
    // JSON, so a refusal comes from the record's own checks.
    const std::array cases{
        Case{R"({"display":"a","offsets":{}})", true},
        Case{R"({"display":"a","offsets":{"a":{"x":1.5,"top":2}},"extra":1})", true},
        Case{R"({"display":"a"})", false},
        Case{R"({"offsets":{}})", false},
        Case{R"({"display":3,"offsets":{}})", false},
        Case{R"({"display":"a","offsets":{"a":{"x":"1","top":2}}})", false},
        Case{R"({"display":"a","offsets":{"a":{"x":1}}})", false},
        Case{R"([1,2])", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatingPlacement::fromJson(Json::parse(c.json)).has_value(), c.reads) << c.json;
}

TEST(FloatingAbsence, OnlyTheEndOfTheLastReasonAfterHalfAnHourIsALongReturn) {
    using Reason = FloatingAbsence::Reason;
    // Times are in seconds, and the limit is inclusive: 1799 is too short, 1800 counts.
    FloatingAbsence absence;
    absence.began(Reason::sleep, 0);
    EXPECT_FALSE(absence.returned(Reason::sleep, 1799));

    absence.began(Reason::sleep, 0);
    EXPECT_TRUE(absence.returned(Reason::sleep, 1800));

    // Locked, then asleep, woken: still locked. Unlocked later: measured from the lock.
    absence.began(Reason::lock, 100);
    absence.began(Reason::sleep, 700);
    absence.began(Reason::lock, 800);  // a second lock changes nothing
    // 1800 seconds have passed since sleep began at 700, enough on their own, yet the lock is
    // still open and so the user is not back.
    EXPECT_FALSE(absence.returned(Reason::sleep, 2500));
    EXPECT_TRUE(absence.away());
    // One unlock ends the lock although it was reported twice, so reasons are not counted.
    // Measured from 100, the absence lasted 2700 seconds.
    EXPECT_TRUE(absence.returned(Reason::lock, 2800));
    EXPECT_FALSE(absence.away());

    // An unlock with no lock before it (started while locked).
    EXPECT_FALSE(absence.returned(Reason::lock, 9000));
}

}  // namespace
}  // namespace roam::app
