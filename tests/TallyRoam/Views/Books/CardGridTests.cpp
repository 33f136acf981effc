/*
 * Checks the layout arithmetic of a card grid without building a widget, by passing plain
 * descriptions of headings and cards to its static functions. One table of cases gives the exact
 * rectangles and total height for a given width, and a second test covers the width the grid asks
 * for when none is offered. Both run under two sets of options, because the rules for columns and
 * row heights differ between them. A subview with a minimum width opens a new section and sets its
 * columns; one without is a card that flows into the current section.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

// The collection's pieces first: their core headers must come before Qt's keyword macros.
#include "TallyRoam/Views/Collection/CollectionViews.hpp"

#include "TallyRoam/Views/Books/BookShelf.hpp"

namespace roam::app {
namespace {

using Placement = CardGrid::Placement;

// The expected positions build on this value: under a first heading the collection's cards start
// at 38, which is 30 plus the gap of 8.
constexpr double headingHeight = 30;

// A heading of least column width `m`, 30 high.
CardGrid::Subview heading(double m) {
    return {.sectionMinimumWidth = m, .height = [](double) { return headingHeight; }};
}
// Having no minimum width is what makes this a card. The height is captured by value because the
// lambda outlives the parameter.
CardGrid::Subview card(double height = 40) {
    return {.sectionMinimumWidth = std::nullopt, .height = [height](double) { return height; }};
}

// The books' grid (whole columns, each row as tall as its tallest card) and the collection's (one card
// per row before every heading, every card as tall as the tallest and at least 168, exact widths).
const CardGrid::Options books{.minimumColumn = 240, .spacing = 12};
// The 8 is the gap between cards, so rows of 168 start 176 apart.
const CardGrid::Options collection = CollectionCardGrid::options(8);

TEST(CardGrid, ArrangesCardsInTheColumnsOfTheirSection) {
    // Placements read x, y, width, height and the column count of the section, in subview order.
    // The options are held by reference, which works because both sets live at namespace scope.
    struct Case {
        const CardGrid::Options& options;
        const char* name;
        double width;
        std::vector<CardGrid::Subview> subviews;
        std::vector<Placement> placements;
        double height;
    };
    // As many columns fit as (width + spacing) / (minimum + spacing), rounded down, but at least
    // one. A heading of 120 in 400 gives 408 / 128, so 3 columns of (400 - 16) / 3 = 128. The
    // books round the column down too: (501 - 12) / 2 = 244.5 becomes 244. A heading of -8 makes
    // the divisor zero, which must still end in one column.
    const std::array cases{
        Case{collection,
             "a heading of 120 in 400 makes three columns of 128",
             400,
             {heading(120), card(), card(), card(), card(), card()},
             {{0, 0, 400, 30, 3},
              {0, 38, 128, 168, 3},
              {136, 38, 128, 168, 3},
              {272, 38, 128, 168, 3},
              {0, 214, 128, 168, 3},
              {136, 214, 128, 168, 3}},
             382},
        Case{collection,
             "cards before every heading stand one per row at the full width",
             400,
             {card(), card(), heading(120), card()},
             {{0, 0, 400, 168, 1}, {0, 176, 400, 168, 1}, {0, 364, 400, 30, 3}, {0, 402, 128, 168, 3}},
             570},
        Case{collection,
             "a heading after a partly filled row starts 20 below it and the next card at column 0",
             400,
             {heading(120), card(), card(), card(), card(), heading(120), card()},
             {{0, 0, 400, 30, 3},
              {0, 38, 128, 168, 3},
              {136, 38, 128, 168, 3},
              {272, 38, 128, 168, 3},
              {0, 214, 128, 168, 3},
              {0, 402, 400, 30, 3},
              {0, 440, 128, 168, 3}},
             608},
        Case{collection,
             "one card of 200 makes every card 200 high, also in other sections",
             400,
             {heading(120), card(40), card(200), heading(190), card(40)},
             {{0, 0, 400, 30, 3},
              {0, 38, 128, 200, 3},
              {136, 38, 128, 200, 3},
              {0, 258, 400, 30, 2},
              {0, 296, 196, 200, 2}},
             496},
        Case{collection,
             "a heading wider than the grid still gives one column",
             400,
             {heading(500), card(), card()},
             {{0, 0, 400, 30, 1}, {0, 38, 400, 168, 1}, {0, 214, 400, 168, 1}},
             382},
        Case{collection,
             "a heading whose width and spacing add up to nothing gives one column and no failure",
             400,
             {heading(-8), card()},
             {{0, 0, 400, 30, 1}, {0, 38, 400, 168, 1}},
             206},
        Case{collection, "no subviews take no height", 400, {}, {}, 0},
        Case{books,
             "two whole columns of 244 in 501, the odd pixel left at the trailing edge",
             501,
             {card(40), card(90), card(60)},
             {{0, 0, 244, 90, 2}, {256, 0, 244, 90, 2}, {0, 102, 244, 60, 2}},
             162},
        Case{books,
             "a narrow books' grid gives one column at the full width",
             300,
             {card(40), card(50)},
             {{0, 0, 300, 40, 1}, {0, 52, 300, 50, 1}},
             102},
        Case{books,
             "in the books' grid a heading sets the columns under it and starts 20 below the row above",
             501,
             {card(40), heading(150), card(70), card(20), card(30), card(10)},
             {{0, 0, 244, 40, 2},
              {0, 60, 501, 30, 3},
              {0, 102, 159, 70, 3},
              {171, 102, 159, 70, 3},
              {342, 102, 159, 70, 3},
              {0, 184, 159, 10, 3}},
             194},
        Case{books, "no cards in the books' grid take no height", 501, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const CardGrid::Arrangement arrangement = CardGrid::arrange(c.subviews, c.width, c.options);
        // Exact comparison of doubles works because the expected values are whole numbers.
        EXPECT_EQ(arrangement.width, c.width) << c.name;
        EXPECT_EQ(arrangement.height, c.height) << c.name;
        EXPECT_EQ(arrangement.placements, c.placements) << c.name;
    }
}

TEST(CardGrid, OfferedNoWidthItAsksForItsWidestSection) {
    // The widest heading decides, not a sum over sections, and cards under a heading add nothing.
    EXPECT_EQ(CardGrid::idealWidth(std::vector{heading(150), card(), heading(220), card()}, collection), 220);
    EXPECT_EQ(CardGrid::idealWidth(std::vector{card(), card()}, collection), 0)
        << "one card a row asks for none";
    EXPECT_EQ(CardGrid::idealWidth(std::vector{card(), card()}, books), 240) << "one column of the books";
    // The books' minimum column of 240 still counts for the card before the heading, but 300 is
    // larger.
    EXPECT_EQ(CardGrid::idealWidth(std::vector{card(), heading(300), card()}, books), 300);
}

}  // namespace
}  // namespace roam::app
