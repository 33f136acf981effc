/*
 * Checks the sizes and positions of the notch, its chips and its open panel. NotchMetrics::measure
 * takes the bar's height from the gap between the screen and its work area, frame() and its
 * relatives turn the metrics into rectangles, and fitting() replaces the chip widths with ones
 * suited to the model's journey and mail. Because fitting() reads the model, an edited journey has
 * to go through setState first. The last test measures the progress text that the left chip makes
 * room for.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include <array>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Panels/VehicleIcon.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Builds metrics directly, without a screen. The open height is the taller of bar and notch plus
// 126, so a 32-point notch under a 24-point bar gives 158. A right width of 0 means that there is
// no mail chip.
NotchMetrics metricsOf(QSizeF notch, double menuBar, double left = 82, double right = 0) {
    return {.notchSize = notch,
            .menuBarHeight = menuBar,
            .leftChipWidth = left,
            .rightChipWidth = right,
            .notchCenterOffsetX = 0,
            .expandedHeight = std::max(menuBar, notch.height()) + 126};
}

TEST(NotchMetrics, TheExpandedPanelIsAtLeast472WideAndElseTheNotchPlus256) {
    struct Case {
        double notch;
        double width;
    };
    // 216 + 256 is exactly 472, so that row is the last one held by the minimum. A notch of 185
    // would give only 441, and one of 230 gives 486.
    for (const Case& c : std::array<Case, 5>{{{180, 472}, {185, 472}, {216, 472}, {230, 486}, {250, 506}}}) {
        SCOPED_TRACE(c.notch);
        const NotchMetrics metrics = metricsOf({c.notch, 32}, 24);
        EXPECT_EQ(metrics.expandedWidth(), c.width);
        EXPECT_EQ(metrics.frame(QRectF(0, 0, 1920, 1080), true).width(), c.width);
    }
}

TEST(NotchMetrics, ChipsCollapsedAndExpandedHeightsFollowTheMenuBar) {
    struct Case {
        double menuBar;
        double chip;
        double collapsed;
        double expanded;
    };
    // 37 + 24 = 61, half of it 30.5, is less than the notch's 32; a 60-point bar reaches 42.
    for (const Case& c :
         std::array<Case, 4>{{{37, 24, 32, 163}, {24, 24, 32, 158}, {20, 20, 32, 158}, {60, 24, 42, 186}}}) {
        SCOPED_TRACE(c.menuBar);
        // The work area starts menuBar points below the top of the screen, and that gap is all
        // measure() has to go by for the bar's height.
        const NotchMetrics metrics =
            NotchMetrics::measure(QRectF(0, c.menuBar, 1920, 1080 - c.menuBar), QRectF(0, 0, 1920, 1080));
        EXPECT_EQ(metrics.menuBarHeight, c.menuBar);
        // The chips are as high as the bar but stop at 24 points: a 20-point bar gives 20, while
        // 37 and 60 both give 24.
        EXPECT_EQ(metrics.chipHeight(), c.chip);
        EXPECT_EQ(metrics.collapsedSize().height(), c.collapsed);
        // The taller of the bar and the 32-point notch, plus 126: 37 gives 163, 60 gives 186, and
        // both 24 and 20 give 158.
        EXPECT_EQ(metrics.expandedHeight, c.expanded);
    }
}

TEST(NotchMetrics, ACollapsedPanelHasASecondGapOnlyWithTheMailChip) {
    // 273 points without mail. An absent chip must take its gap of 6 with it, or the panel would
    // end in an empty strip; with the chip the width is 311.
    EXPECT_EQ(metricsOf({185, 32}, 24, 82, 0).collapsedSize().width(), 82 + 6 + 185);
    EXPECT_EQ(metricsOf({185, 32}, 24, 82, 32).collapsedSize().width(), 82 + 6 + 185 + 6 + 32);
}

TEST(NotchMetrics, TheNotchHangsAtTheTopCentreOfTheWorkAreaBelowATopPanel) {
    // A 1920-wide screen at x 1920 with a 28-point panel on top.
    const QRectF geometry(1920, 0, 1920, 1080);
    const QRectF area = NotchMetrics::screenArea(geometry, QRectF(1920, 28, 1920, 1052));
    const NotchMetrics metrics = NotchMetrics::measure(area, geometry);
    EXPECT_EQ(metrics.notchSize, NotchMetrics::fallbackNotchSize);
    EXPECT_EQ(metrics.menuBarHeight, 28);
    const QRectF notch = metrics.notchRect(area);
    // The screen's centre is at x 2880 and half of 185 is 92.5. The left edge is therefore moved
    // from 2787.5 to 2787, which is where the 93 comes from.
    EXPECT_EQ(notch, QRectF(1920 + 960 - 93, 28, 185, 32));  // on whole points
    const QRectF collapsed = metrics.frame(area, false);
    EXPECT_EQ(collapsed.top(), 28);
    // The left chip and its gap extend outwards from the notch, so the notch keeps its place
    // whatever the chip's width.
    EXPECT_EQ(collapsed.left(), notch.left() - 82 - 6);
    const QRectF expanded = metrics.frame(area, true);
    EXPECT_EQ(expanded.top(), 28);
    // The notch is an odd number of points wide and set on whole points, so its centre can be half
    // a point away from that of the 472-point panel.
    EXPECT_LE(std::abs(expanded.center().x() - notch.center().x()), 0.5);
    // The frame used while moving has to contain both end states, or one of them would be cut off.
    EXPECT_EQ(metrics.animationFrame(area), expanded.united(collapsed));

    // No top panel: at the screen's top, the menu bar as thick as a status bar.
    const NotchMetrics bare = NotchMetrics::measure(NotchMetrics::screenArea(geometry, geometry), geometry);
    EXPECT_EQ(bare.menuBarHeight, NotchMetrics::statusBarThickness);
    EXPECT_EQ(bare.frame(geometry, false).top(), 0);
    // A bottom panel leaves the top where it is.
    const QRectF bottomPanel = NotchMetrics::screenArea(geometry, QRectF(1920, 0, 1920, 1040));
    // Only the gap at the top counts as a bar. The 40 points missing at the bottom must not be
    // taken for one.
    EXPECT_EQ(NotchMetrics::measure(bottomPanel, geometry).menuBarHeight, NotchMetrics::statusBarThickness);
}

TEST(NotchMetrics, TheChipsFitTheJourneyAndTheUnreadLetters) {
    FlowWorld world(6);
    AppModel& model = *world.model;
    const NotchMetrics measured = metricsOf({185, 32}, 24);
    // Counted with the mailbox's own rule, so the expected width holds whether or not the fixture
    // has unread letters.
    const std::int64_t unread = Mailbox::unreadCount(*model.state(), model.now());
    const NotchMetrics fitted = measured.fitting(model);
    EXPECT_EQ(fitted.rightChipWidth, unread >= 1 ? NotchMetrics::mailChipWidth : 0);
    // Fitting changes the chip widths and leaves the measured sizes alone.
    EXPECT_EQ(fitted.notchSize, measured.notchSize);
    EXPECT_EQ(fitted.expandedHeight, measured.expandedHeight);

    // Outbound far from the destination: pet, gap, blocks and the padding.
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::home;
    model.setState(journey);
    const NotchDisplay home =
        NotchDisplay::make(journey, model.care(), model.now(), *model.catalog(), L10n(model.language()));
    ASSERT_FALSE(home.vehicleID);
    // 16 for the pet, a gap of 6, 40 for the blocks and 20 of padding make 82, the default left
    // width in metricsOf.
    EXPECT_EQ(measured.fitting(model).leftChipWidth, 16 + 6 + NotchCollapsedProgress::blocksWidth + 20);

    // Staying adds the flag.
    journey.phase = JourneyPhase::staying;
    model.setState(journey);
    // The flag is 10 wide and brings another gap of 6, so 82 becomes 98.
    EXPECT_EQ(measured.fitting(model).leftChipWidth, 16 + 6 + 40 + 6 + 10 + 20);

    // Pending: the next stop's width when it is short enough.
    journey.phase = JourneyPhase::pending;
    model.setState(journey);
    const NotchDisplay pending =
        NotchDisplay::make(journey, model.care(), model.now(), *model.catalog(), L10n(model.language()));
    // Falls back to the width of the blocks when the text is too wide, so the sum below is right
    // for a destination of any length.
    const double progress = NotchCollapsedProgress::width(
        L10n(model.language())("compact.destination", pending.pending->destination));
    EXPECT_EQ(measured.fitting(model).leftChipWidth, 16 + 6 + progress + 20);
}

// Riding a vehicle with an icon, the left chip takes the icon's width exactly, after one more gap: the
// icon stands whole in the chip, and a point less would cut its last column.
TEST(NotchMetrics, TheLeftChipHoldsTheVehiclesIconToTheLastPoint) {
    FlowWorld world(6);
    AppModel& model = *world.model;
    const NotchMetrics measured = metricsOf({185, 32}, 24);
    const CityCatalog& catalog = *model.catalog();
    int vehicles = 0;
    for (const RideVehicle& vehicle : catalog.vehicles().all()) {
        const QImage icon = VehicleIcon::image(vehicle.id, catalog);
        if (icon.isNull())
            continue;
        SCOPED_TRACE(vehicle.id);
        ++vehicles;
        JourneyState journey = *model.state();
        journey.phase = JourneyPhase::outbound;
        journey.outboundSegments.reset();
        // With no fuel, 1,000,000,000 is left, or 1,000 km at a million per kilometre, far beyond
        // the 50 km at which the flag appears.
        journey.legCost = 1'000'000'000;
        journey.legFuel = 0;  // far from the destination: no flag
        // Boarding time and day both come from the model's own clock, so the ride belongs to the
        // moment at which the display is built.
        journey.currentRide = CurrentRide{.vehicle = vehicle,
                                          .boardedOn = model.now(),
                                          .day = DayKey::string(model.now(), Calendar::current()),
                                          .direct = false,
                                          .spentTokens = 0};
        model.setState(journey);
        const NotchDisplay display =
            NotchDisplay::make(journey, model.care(), model.now(), catalog, L10n(model.language()));
        // The sum below counts an icon and no flag, so both conditions are settled before the
        // width is compared.
        ASSERT_EQ(display.vehicleID, vehicle.id);
        ASSERT_FALSE(display.nearDestination);
        EXPECT_EQ(measured.fitting(model).leftChipWidth,
                  16 + NotchMetrics::chipContentGap + NotchCollapsedProgress::blocksWidth +
                      NotchMetrics::chipContentGap + icon.width() + 2 * NotchMetrics::chipPadding);
    }
    // Vehicles without an icon are skipped above. Without this check the test would pass even if
    // all of them were.
    EXPECT_GT(vehicles, 0) << "the roster has vehicles with icons";
}

TEST(NotchMetrics, WithoutAJourneyTheLeftChipKeepsItsWidth) {
    FlowWorld world(6);
    // With no journey there is nothing to fit the left chip to, so it keeps the 82 passed in,
    // while the mail chip's 32 falls to 0.
    world.model->setState(std::nullopt);
    const NotchMetrics fitted = metricsOf({185, 32}, 24, 82, 32).fitting(*world.model);
    EXPECT_EQ(fitted.leftChipWidth, 82);
    EXPECT_EQ(fitted.rightChipWidth, 0);
}

TEST(NotchCollapsedProgress, ANextStopUpTo56PointsShowsElseTheBlocks) {
    // Qt needs an application object before it can measure text in a font.
    ensureApplication();
    EXPECT_EQ(NotchCollapsedProgress::width(std::nullopt), 40);
    // Ark Pixel's Latin letters are narrow and the width grows with the text; find the edge.
    std::string text;
    double last = 0;
    // Adds one letter at a time until the text no longer fits and the width drops back to the
    // blocks' 40. A text that happens to measure exactly 40 on the way up is not mistaken for that
    // drop, because the width before it was not above 40.
    while (true) {
        text += "m";
        const double width = NotchCollapsedProgress::width(text);
        if (width == 40 && last > 40)
            break;
        ASSERT_LE(width, 56);
        last = width;
        // Ends the search after 40 letters in case the width never falls back.
        ASSERT_LT(text.size(), 40u);
    }
    EXPECT_LE(last, 56);
}

}  // namespace
}  // namespace roam::app
