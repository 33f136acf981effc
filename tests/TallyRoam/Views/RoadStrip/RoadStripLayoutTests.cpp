/*
 * Checks the road strip's geometry against numbers worked out by hand: where the band lies in a
 * work area, where the pet's box stands inside the band, and which card point a point on the pet
 * stands for. The static frame turns a work area and three settings into a band; a band size and a
 * pixel size then make a RoadStripLayout, from which petFrame, span and cardPoint answer. Two
 * units are in play: rectangles are in points, while walked distances and spans count strip pixels
 * of 2, 3 or 4 points.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "TallyRoam/Model/AppModel.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/RoadStrip/RoadStripLayout.hpp"

namespace roam::app {
namespace {

// A work area 1,511 points wide and 900 tall, 25 points under a top panel, as the desktop gives it
// (y down).
const QRectF workArea(100, 25, 1511, 900);

TEST(RoadStripLayout, TheBandsRectangleAndPixelForEveryWidthHeightAndPosition) {
    struct Case {
        RoadStripWidth width;
        RoadStripHeight height;
        RoadStripPosition position;
        QRectF band;
        // Points to one strip pixel. With 24 rows, 2, 3 and 4 give the heights 48, 72 and 96.
        double pixel;
    };
    // Half: floor(1511 / 2) = 755 wide, centred at 100 + 755.5 − 377.5 = 478. Bottom: 25 + 900 − h.
    const std::array<Case, 12> cases{{
        {RoadStripWidth::half, RoadStripHeight::low, RoadStripPosition::bottom, {478, 877, 755, 48}, 2},
        {RoadStripWidth::half, RoadStripHeight::medium, RoadStripPosition::bottom, {478, 853, 755, 72}, 3},
        {RoadStripWidth::half, RoadStripHeight::high, RoadStripPosition::bottom, {478, 829, 755, 96}, 4},
        {RoadStripWidth::half, RoadStripHeight::low, RoadStripPosition::top, {478, 25, 755, 48}, 2},
        {RoadStripWidth::half, RoadStripHeight::medium, RoadStripPosition::top, {478, 25, 755, 72}, 3},
        {RoadStripWidth::half, RoadStripHeight::high, RoadStripPosition::top, {478, 25, 755, 96}, 4},
        {RoadStripWidth::full, RoadStripHeight::low, RoadStripPosition::bottom, {100, 877, 1511, 48}, 2},
        {RoadStripWidth::full, RoadStripHeight::medium, RoadStripPosition::bottom, {100, 853, 1511, 72}, 3},
        {RoadStripWidth::full, RoadStripHeight::high, RoadStripPosition::bottom, {100, 829, 1511, 96}, 4},
        {RoadStripWidth::full, RoadStripHeight::low, RoadStripPosition::top, {100, 25, 1511, 48}, 2},
        {RoadStripWidth::full, RoadStripHeight::medium, RoadStripPosition::top, {100, 25, 1511, 72}, 3},
        {RoadStripWidth::full, RoadStripHeight::high, RoadStripPosition::top, {100, 25, 1511, 96}, 4},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.width)) + " " + std::string(rawValue(c.height)) + " " +
                     std::string(rawValue(c.position)));
        // At the bottom the lower edge stays at 925 and a higher band grows upwards: y is 877, 853
        // or 829. At the top y is 25 for all three heights.
        EXPECT_EQ(RoadStripLayout::frame(workArea, c.position, c.width, c.height), c.band);
        EXPECT_EQ(RoadStripLayout::pixelOf(c.height), c.pixel);
        // Height and pixel size have to change together, or the rows would no longer fill the band
        // exactly.
        EXPECT_EQ(RoadStripLayout::stripHeight(c.height), RoadStripLayout::rows * c.pixel);
    }
}

TEST(RoadStripLayout, ThePetsBoxForEveryFormHeightAndWalk) {
    struct Case {
        PetForm form;
        RoadStripHeight height;
        double width;  // the band's
        // Strip pixels walked so far, or nullopt for a pet that stands still a third of the way
        // along. The count may pass the span and then wraps: 365 on 362 columns is column 3, so x
        // is 3 × 2 = 6.
        std::optional<std::int64_t> walked;
        // In points from the band's own top left corner, not the screen's. A low hatchling has y =
        // 48 − 34 − 2 = 12.
        QRectF box;
        // Columns the box's left edge can take, column 0 included, so the last one is span − 1:
        // 361 × 2 = 722, and 722 + 32 = 754 still fits in 755.
        std::int64_t span;
    };
    // Box: 16 × 17 strip pixels for a hatchling, 20 × 21 for the others; feet one pixel above the bottom.
    const std::array<Case, 12> cases{{
        // 755 wide, low: (755 − 32) / 2 + 1 = 362 columns; standing at 362 / 3 = 120.
        {PetForm::hatchling, RoadStripHeight::low, 755, std::nullopt, {240, 12, 32, 34}, 362},
        {PetForm::hatchling, RoadStripHeight::low, 755, 0, {0, 12, 32, 34}, 362},
        {PetForm::hatchling, RoadStripHeight::low, 755, 361, {722, 12, 32, 34}, 362},
        {PetForm::hatchling, RoadStripHeight::low, 755, 362, {0, 12, 32, 34}, 362},
        {PetForm::hatchling, RoadStripHeight::low, 755, 365, {6, 12, 32, 34}, 362},
        // Medium: 48 × 51, y = 72 − 51 − 3; (755 − 48) / 3 = 235.67 → 235 + 1 columns.
        {PetForm::hatchling, RoadStripHeight::medium, 755, std::nullopt, {78 * 3, 18, 48, 51}, 236},
        {PetForm::juvenile, RoadStripHeight::medium, 755, std::nullopt, {77 * 3, 6, 60, 63}, 232},
        // High: juvenile 80 × 84, y = 96 − 84 − 4.
        {PetForm::juvenile, RoadStripHeight::high, 755, std::nullopt, {56 * 4, 8, 80, 84}, 169},
        {PetForm::teen, RoadStripHeight::high, 1511, 10, {40, 8, 80, 84}, 358},
        {PetForm::teen, RoadStripHeight::low, 1511, std::nullopt, {245 * 2, 4, 40, 42}, 736},
        // Narrower than the box: one column, at the left end, walking or not.
        {PetForm::teen, RoadStripHeight::low, 30, std::nullopt, {0, 4, 40, 42}, 1},
        {PetForm::teen, RoadStripHeight::low, 0, 7, {0, 4, 40, 42}, 1},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.form)) + " " + std::string(rawValue(c.height)) + " " +
                     std::to_string(c.width) + " walked " + (c.walked ? std::to_string(*c.walked) : "none"));
        // Height and pixel size both come from c.height, since the box's y depends on the two
        // together.
        const RoadStripLayout layout{{c.width, RoadStripLayout::stripHeight(c.height)},
                                     RoadStripLayout::pixelOf(c.height)};
        EXPECT_EQ(layout.petFrame(c.form, c.walked), c.box);
        EXPECT_EQ(layout.span(c.form), c.span);
    }
}

TEST(RoadStripLayout, APointOnThePetIsTheSameSpotOnTheCard) {
    const RoadStripLayout low{{755, 48}, 2};
    const RoadStripLayout medium{{755, 72}, 3};
    const RoadStripLayout high{{755, 96}, 4};
    // The pet's corner lands on the same card point for each form and pixel size, so the offset of
    // 6 depends on neither.
    for (const PetForm form : {PetForm::hatchling, PetForm::juvenile, PetForm::teen})
        for (const RoadStripLayout& layout : {low, medium, high})
            EXPECT_EQ(layout.cardPoint({0, 0}, form), QPointF(6, 6));
    // One strip pixel is two points on the card: 3 / 3 × 2 + 6 = 8.
    EXPECT_EQ(medium.cardPoint({3, 3}, PetForm::teen), QPointF(8, 8));
    // Across 40 / 4 × 2 + 6 = 26, down 20 / 4 × 2 + 6 = 16.
    EXPECT_EQ(high.cardPoint({40, 20}, PetForm::hatchling), QPointF(26, 16));
}

TEST(RoadStripLayout, AScreenOfNoSizeOrOfNoNumberGivesAnEmptyBandWithoutFault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinite = std::numeric_limits<double>::infinity();
    // A width of 1 belongs here too, because half of it floors to 0.
    for (const QRectF& visible : {QRectF(0, 0, 0, 0), QRectF(10, 10, 1, 1), QRectF(0, 0, nan, nan),
                                  QRectF(0, 0, infinite, 600), QRectF(0, 0, -200, -50)}) {
        const QRectF band = RoadStripLayout::frame(visible, RoadStripPosition::bottom, RoadStripWidth::half,
                                                   RoadStripHeight::high);
        // The span is an integer, and C++ leaves the conversion of NaN or infinity to an integer
        // undefined, so the band has to be finite before a layout is made from it.
        EXPECT_TRUE(std::isfinite(band.x()) && std::isfinite(band.y()) && std::isfinite(band.width()));
        EXPECT_GE(band.width(), 0);
        const RoadStripLayout layout{band.size(), 4};
        // The huge walked count shows that the wrap still holds with a single column, where each
        // remainder is 0.
        const QRectF box = layout.petFrame(PetForm::teen, 123456789);
        EXPECT_EQ(box.x(), 0) << "one column where nothing fits";
        // The box keeps its full 20 × 4 by 21 × 4 points even when the band has no room for it.
        EXPECT_EQ(box.size(), QSizeF(80, 84));
    }
}

}  // namespace
}  // namespace roam::app
