/*
 * Exercises the little map of a mishap, from the list of stops through their names and pixel
 * positions to the finished picture. The stops come from the mishap letter, the other letters and
 * a home city; everything after that is derived from them. Positions and legend entries are in the
 * order of the stops, so the same index means the same stop. The drawing tests look up pixels
 * relative to the positions, which works only while image() and positions() place the stops alike.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Letters/Actions/MishapDoodle.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Stop = MishapDoodle::Stop;
using Point = MishapDoodle::Point;

// Fills in just what the search for the route's start goes by: id, kind, city and trip.
Letter daily(std::int64_t id, std::string city, std::optional<std::int64_t> trip) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::daily;
    letter.cityId = std::move(city);
    letter.tripNumber = trip;
    return letter;
}

// The id is fixed at 10, so in the tables below letters 3 and 7 are earlier and 11 and 12 later.
// The trip is 2 unless a case says otherwise.
Letter mishap(std::vector<std::string> arrivals, std::optional<std::string> target,
              std::optional<std::int64_t> trip = 2) {
    Letter letter = daily(10, "", trip);
    letter.arrivals = std::move(arrivals);
    letter.transitTargetId = std::move(target);
    return letter;
}

TEST(MishapDoodle, TheRouteStartsAtThisTripsPreviousDailyLetterElseAtHome) {
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        Letter letter;
        std::vector<Stop> stops;
    };
    // A stop written with `true` is the one still ahead. In the second row letter 12 comes after
    // the mishap's id 10 and is passed over, and 7 is later than 3, so the route starts in Kyoto.
    // In the fifth row only neighbours are merged: the second Lisbon in a row goes, the one after
    // Kyoto stays.
    const std::vector<Case> cases{
        {"no earlier daily letter",
         {daily(11, "kyoto", 2)},
         mishap({"lisbon"}, std::nullopt),
         {{"shanghai"}, {"lisbon"}}},
        {"the latest earlier one of this trip",
         {daily(3, "london", 2), daily(7, "kyoto", 2), daily(12, "cusco", 2)},
         mishap({"lisbon"}, "london"),
         {{"kyoto"}, {"lisbon"}, {"london", true}}},
        {"the earlier one is of another trip",
         {daily(7, "kyoto", 1)},
         mishap({"lisbon"}, std::nullopt),
         {{"shanghai"}, {"lisbon"}}},
        {"two absent trips are the same trip",
         {daily(7, "kyoto", std::nullopt)},
         mishap({"lisbon"}, std::nullopt, std::nullopt),
         {{"kyoto"}, {"lisbon"}}},
        {"arrivals at the start or repeated add nothing; a later return stays",
         {},
         mishap({"shanghai", "lisbon", "lisbon", "kyoto", "lisbon"}, std::nullopt),
         {{"shanghai"}, {"lisbon"}, {"kyoto"}, {"lisbon"}}},
        {"a target equal to the last arrival is no heading stop",
         {},
         mishap({"lisbon"}, "lisbon"),
         {{"shanghai"}, {"lisbon"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MishapDoodle(c.letter, c.letters, "shanghai").stops(), c.stops) << c.name;
}

TEST(MishapDoodle, TheLegendNamesEveryStopAndTheOneAhead) {
    const L10n l10n(Language::en);
    const CityCatalog& catalog = shippedCatalog();
    const MishapDoodle doodle(mishap({"nowhere-at-all"}, "lisbon"), {}, "shanghai");
    const std::vector<std::string> legend = doodle.legend(catalog, l10n);
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0], l10n.cityName(catalog.city("shanghai")));
    EXPECT_EQ(legend[1], l10n("city.unknown"));
    EXPECT_EQ(legend[2], l10n("letter.mishapHeading", l10n.cityName(catalog.city("lisbon"))));
}

TEST(MishapDoodle, StopsArePlacedInTheBoxAndTheStretchAheadReservesItsRoom) {
    const CityCatalog& catalog = shippedCatalog();
    // A single body stop sits at the box's left middle; the one ahead 30 pixels off, within the bounds.
    const std::vector<Point> alone = MishapDoodle(mishap({}, "lisbon"), {}, "shanghai").positions(catalog);
    ASSERT_EQ(alone.size(), 2u);
    // x is the left margin of 10, and y is the middle between the top limit 10 and the bottom
    // limit 50.
    EXPECT_EQ(alone[0], (Point{10, 30}));
    EXPECT_GE(alone[1].x, 10);
    EXPECT_LE(alone[1].x, 140);
    EXPECT_GE(alone[1].y, 10);
    EXPECT_LE(alone[1].y, 50);
    // Lisbon lies west of Shanghai: the stretch ahead points left and is clamped at the box's edge.
    EXPECT_EQ(alone[1].x, 10);

    // Without a stop ahead the route spans the full 130 pixels (or 40 high), centred.
    const std::vector<Point> body =
        MishapDoodle(mishap({"kyoto"}, std::nullopt), {}, "shanghai").positions(catalog);
    ASSERT_EQ(body.size(), 2u);
    const int spanX = std::abs(body[1].x - body[0].x);
    const int spanY = std::abs(body[1].y - body[0].y);
    // Filling one direction is enough, as the route's shape decides which limit is met first. One
    // pixel less than 130 or 40 is accepted for rounding to whole pixels.
    EXPECT_TRUE(spanX >= 129 || spanY >= 39) << spanX << " × " << spanY;
    for (const Point p : body) {
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 140);
        EXPECT_GE(p.y, 10);
        EXPECT_LE(p.y, 50);
    }
}

TEST(MishapDoodle, TheDrawingDependsOnlyOnItsInputsAndMarksEveryStop) {
    const CityCatalog& catalog = shippedCatalog();
    // Three different values, so the colour of a pixel tells which part of the drawing put it
    // there.
    const MishapDoodle::Colours colours{.line = 0x111111, .heading = 0x222222, .cross = 0x333333};
    // Four stops: the start in Shanghai, the arrivals Kyoto and London, and Lisbon ahead as index
    // 3.
    const MishapDoodle doodle(mishap({"kyoto", "london"}, "lisbon"), {}, "shanghai");
    const PixelBuffer first = doodle.image(7, catalog, colours);
    // Same seed, same stops, same colours: a second drawing has to match pixel by pixel.
    EXPECT_EQ(first, doodle.image(7, catalog, colours));
    EXPECT_EQ(first.width, 150);
    EXPECT_EQ(first.height, 60);
    EXPECT_EQ(first.rgba().size(), 150u * 60u * 4u);

    const std::vector<Point> points = doodle.positions(catalog);
    // Pixels are stored row by row, 150 to a row. Stops keep at least 10 pixels from the edges, so
    // the small offsets used below stay inside the buffer.
    const auto at = [&](Point p, int dx, int dy) {
        return first.pixels[static_cast<std::size_t>((p.y + dy) * 150 + p.x + dx)];
    };
    EXPECT_EQ(at(points[0], 0, -2), colours.line);  // the house's roof
    EXPECT_EQ(at(points[1], 2, 2), colours.cross);
    EXPECT_EQ(at(points[1], -2, 2), colours.cross);
    EXPECT_EQ(at(points[3], 0, -3), colours.heading);  // the question mark
    EXPECT_EQ(at(points[3], 0, 2), colours.heading);
}

// Along a segment that runs more across than down every step takes a column of its own, so a column
// holds the segment's colour exactly when its step is drawn.
void expectDashes(const PixelBuffer& picture, MishapDoodle::Point from, MishapDoodle::Point to,
                  std::uint32_t colour, int period, const char* name) {
    const int n = std::abs(to.x - from.x);
    // The check by columns only works for a segment wider than it is high. If the chosen cities
    // ever broke that, this stops the helper before it reports misleading gaps.
    ASSERT_GT(n, std::abs(to.y - from.y)) << name;
    const int direction = to.x > from.x ? 1 : -1;
    for (int i = 3; i <= n - 3; ++i) {  // clear of the markers at both ends
        const int x = from.x + direction * i;
        bool inked = false;
        // Searches the whole height of the column, so it does not matter on which row the step was
        // drawn.
        for (int y = 0; y < MishapDoodle::height; ++y)
            inked = inked || picture.pixels[static_cast<std::size_t>(y * MishapDoodle::width + x)] == colour;
        // The gap is the third step of each period. With period 3 the steps 2, 5 and 8 are blank,
        // with period 4 the steps 2, 6 and 10.
        EXPECT_EQ(inked, i % period != 2) << name << ": step " << i;
    }
}

TEST(MishapDoodle, TheRouteIsDashedOnOnOffAndTheStretchAheadOnOnOffOn) {
    const CityCatalog& catalog = shippedCatalog();
    const MishapDoodle::Colours colours{.line = 0xAAAAAA, .heading = 0xBBBBBB, .cross = 0xCCCCCC};
    // Both doodles join Shanghai and Kyoto; in one Kyoto has been reached, in the other it lies
    // ahead, which changes the colour and the dashes.
    const MishapDoodle route(mishap({"kyoto"}, std::nullopt), {}, "shanghai");
    const MishapDoodle ahead(mishap({}, "kyoto"), {}, "shanghai");
    const std::vector<Point> routePoints = route.positions(catalog);
    const std::vector<Point> aheadPoints = ahead.positions(catalog);
    // The dashes must stay the same for any of these seeds; the last one is too large for a signed
    // 32-bit number.
    for (const std::uint32_t seed : {1u, 99u, 4000000000u}) {
        expectDashes(route.image(seed, catalog, colours), routePoints[0], routePoints[1], colours.line, 3,
                     "route");
        expectDashes(ahead.image(seed, catalog, colours), aheadPoints[0], aheadPoints[1], colours.heading, 4,
                     "ahead");
    }
}

}  // namespace
}  // namespace roam::app
