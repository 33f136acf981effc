/*
 * Checks the journey map from the arithmetic up to the widget. MapViewport turns coordinates into
 * cells of a 120 by 50 grid, MapMarkers says what to mark, PixelMap paints the two into an image,
 * and the views scale that image and swap its frames. The layout tests need no QApplication, while
 * each test that builds a widget calls ensureApplication first. Expected colours are computed from
 * the theme and a base image instead of being written out, so they hold when the palette changes.
 */
#include <gtest/gtest.h>

#include <array>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Map/JourneyMapView.hpp"
#include "TallyRoam/Views/Map/MapLayout.hpp"
#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Map/PixelMapView.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

// A column is three degrees wide, so the two ends lie at x 100.5 and 106.57. The bounds add a
// fifth of the span on each side: 6.07 times 1.4 gives the width of 8.49. At scale 8 the window
// shows 15 by 6.25 cells centred on the bounds, so its left edge is 103.53 less 7.5, about 96.03.
TEST(MapLayout, FitsATripIntoAWindowOfWholeScale) {
    const MapViewport viewport = MapViewport::fit({31.2, 121.5}, {{35.7, 139.7}});
    ASSERT_TRUE(viewport.tripBounds);
    EXPECT_NEAR(viewport.tripBounds->x, 99.29, 0.01);
    EXPECT_NEAR(viewport.tripBounds->y, 16.46, 0.01);
    EXPECT_NEAR(viewport.tripBounds->width, 8.49, 0.01);
    EXPECT_NEAR(viewport.tripBounds->height, 2.19, 0.01);
    EXPECT_EQ(viewport.scale, 8);
    EXPECT_NEAR(viewport.x, 96.03, 0.01);
    EXPECT_NEAR(viewport.y, 14.43, 0.01);

    // Longitudes 170 and -170 lie at x 116.67 and 3.33. Taking the second as 123.33 leaves a span
    // of 6.67, or 9.33 with its margins; without that the trip would stretch across the whole map.
    const MapViewport acrossTheDateLine = MapViewport::fit({0, 170}, {{0, -170}});
    EXPECT_LT(acrossTheDateLine.tripBounds->width, 10);  // the destination is fitted at x 123.33
    // With no destination there is nothing to fit, and the result is the world view.
    EXPECT_EQ(MapViewport::fit({0, 0}, {}), MapViewport::world());
}

// The trip's window holds both of its ends: home and, while a departure waits, the destination it waits
// for (not where the trip before ended); at home, where the last trip went.
TEST(MapLayout, TheTripWindowHoldsHomeAndWhereTheTripGoes) {
    const CityCatalog& catalog = shippedCatalog();
    JourneyState journey = journeyFrom("shanghai");
    // The last trip's end and the next target are different cities, so each phase shows which of
    // the two it uses.
    journey.route = {"hangzhou"};
    journey.targetCityId = "tokyo";
    // Asks for a whole free cell on every side, so a marker at either end is not pressed against
    // the window's edge.
    const auto inside = [](const MapViewport& viewport, const Coordinate& at) {
        const MapPoint point = viewport.point(at);
        return point.x >= 1 && point.x + 1 < mapColumns && point.y >= 1 && point.y + 1 < mapRows;
    };
    journey.phase = JourneyPhase::pending;
    const MapViewport pending = MapViewport::trip(journey, catalog);
    EXPECT_TRUE(inside(pending, journey.homeCoordinate));
    EXPECT_TRUE(inside(pending, catalog.city("tokyo").coordinate())) << "the destination it waits for";
    EXPECT_EQ(pending, MapViewport::fit(journey.homeCoordinate, {catalog.city("tokyo").coordinate()}));
    // The target is still tokyo here; at home it must be ignored in favour of the last city on the
    // route.
    journey.phase = JourneyPhase::home;
    EXPECT_EQ(MapViewport::trip(journey, catalog),
              MapViewport::fit(journey.homeCoordinate, {catalog.city("hangzhou").coordinate()}));
    journey.phase = JourneyPhase::pending;
    journey.targetCityId = "no-such-city";
    EXPECT_EQ(MapViewport::trip(journey, catalog),
              MapViewport::fit(journey.homeCoordinate, {catalog.city("hangzhou").coordinate()}))
        << "an unknown destination: the trip before, as at home";
}

TEST(MapLayout, PlacesPointsWrappingOnlyInTheWorld) {
    struct Case {
        Coordinate at;
        MapPoint world;
    };
    // Longitudes 180 and -180 are the same meridian and share column 0. Latitude does not wrap: 85
    // and -70 are held to the first and last rows, 0 and 49.
    constexpr std::array cases{Case{{0, 180}, {0, 29}}, Case{{85, 0}, {60, 0}}, Case{{-70, 0}, {60, 49}},
                               Case{{0, -180}, {0, 29}}};
    for (const Case& test : cases)
        EXPECT_EQ(MapViewport::world().point(test.at), test.world) << test.at.lat << "," << test.at.lon;

    // A tenth of a degree stays within one cell, so both ends collapse into a single point instead
    // of a repeated one.
    TripRouteLeg same;
    same.from = {10, 10};
    same.to = {10, 10.1};
    EXPECT_EQ(MapViewport::world().path(same).size(), 1u);
    // Thirty degrees are ten columns, hence eleven points counting both ends. The dashes draw two
    // positions and skip two, so path keeps all eleven and pixels only six. At half progress
    // position 4 is already travelled and position 10 is not.
    TripRouteLeg dashed;
    dashed.line = TripRouteLeg::Line::dashed;
    dashed.to = {0, 30};
    dashed.progress = 0.5;
    const auto path = MapViewport::world().path(dashed);
    const auto drawn = MapViewport::world().pixels(dashed);
    ASSERT_EQ(path.size(), 11u);
    ASSERT_EQ(drawn.size(), 6u);  // positions 0, 1, 4, 5, 8, 9
    EXPECT_EQ(drawn[2].point, path[4].point);
    EXPECT_TRUE(path[4].traveled);
    EXPECT_FALSE(path[10].traveled);
}

TEST(MapLayout, TransferNamesComeFromTheHubsBetweenSegmentsNeverTheDestination) {
    const auto& hubs = shippedCatalog().hubs();
    // Two different hubs are needed, so that the destination's name cannot be mistaken for the
    // transfer's.
    ASSERT_GE(hubs.size(), 2u);
    JourneyState journey = journeyFrom("shanghai");
    journey.phase = JourneyState::Phase::outbound;
    using Mode = JourneySegment::Mode;
    const Coordinate a{31, 121}, b{35, 139}, c{40, 140}, d{43, 141};
    // The first hub is named both as the end of one segment and as the start of the next, yet must
    // be listed once.
    journey.outboundSegments =
        std::vector<JourneySegment>{JourneySegment::make(a, b, Mode::flight, std::nullopt, hubs[0].id),
                                    JourneySegment::make(b, c, Mode::train, hubs[0].id, "no-such-hub"),
                                    JourneySegment::make(c, d, Mode::train, std::nullopt, hubs[1].id)};
    const L10n chinese(Language::zhHans);
    const auto names = MapMarkers::transferNames(journey, shippedCatalog(), chinese);
    ASSERT_EQ(names.size(), 1u);  // the unknown hub adds nothing, the last segment is the destination
    EXPECT_EQ(names[0], hubs[0].names.at("zh-Hans"));
    // The first segment is now also the last, so the hub that was a transfer becomes the
    // destination and drops out.
    journey.outboundSegments->resize(1);
    EXPECT_TRUE(MapMarkers::transferNames(journey, shippedCatalog(), chinese).empty());
}

AppTheme light() {
    return shippedTheme(ThemeScheme::light);
}
MapMarkers homeAt(MapPoint home, std::optional<MapPoint> current = std::nullopt) {
    MapMarkers marks;
    marks.home = home;
    marks.current = current;
    return marks;
}
std::uint32_t tokenValue(ThemeToken token) {
    return light().definition->color(token);
}
// Drops the alpha byte, because pixel() returns 0xAARRGGBB while the theme's colours are compared
// as 0xRRGGBB.
std::uint32_t at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// Travelled points are blended at 0.3 first and points ahead at 0.85 over them. A repeat within
// one list counts once, but a point in both lists, such as (70, 30), is blended twice.
TEST(PixelMap, TheRouteKeepsClearOfTheHouseAndBlendsEachPointOncePerList) {
    MapMarkers marks = homeAt({60, 25});
    marks.routeAhead = {{62, 25}, {63, 25}, {63, 25}, {70, 30}};
    marks.routeTraveled = {{70, 30}};
    const QImage image = PixelMap::image(MapViewport::world(), marks, light(), true);
    ASSERT_EQ(image.size(), QSize(120, 50));
    // No position to mark: one image serves both, from the theme's cached pair.
    EXPECT_EQ(PixelMap::image(MapViewport::world(), marks, light(), false).cacheKey(), image.cacheKey());
    // The same map without a route supplies the colour under each point, which the expected blends
    // start from.
    const QImage base = PixelMap::image(MapViewport::world(), homeAt({60, 25}), light(), true);
    const std::uint32_t marker = tokenValue(ThemeToken::mapMarker);
    EXPECT_EQ(at(image, 62, 25), at(base, 62, 25));  // two pixels from home: left out
    EXPECT_EQ(at(image, 63, 25),
              PixelMap::blend(marker, at(base, 63, 25), 0.85));  // once, though listed twice
    EXPECT_EQ(at(image, 70, 30),
              PixelMap::blend(marker, PixelMap::blend(marker, at(base, 70, 30), 0.3), 0.85));
    for (const QPoint house : {QPoint(60, 24), QPoint(59, 25), QPoint(61, 26)})
        EXPECT_EQ(at(image, house.x(), house.y()), marker);
}

// The house and the position mark are wider than one pixel, so in column 119, the last, their
// right part falls outside the grid. The world continues it in column 0; a trip window has no such
// neighbour and drops it.
TEST(PixelMap, TheWorldWrapsAtItsEdgeAndATripWindowCutsOff) {
    const MapMarkers marks = homeAt({119, 25}, MapPoint{119, 10});
    const QImage world = PixelMap::image(MapViewport::world(), marks, light(), true);
    EXPECT_EQ(at(world, 0, 25), tokenValue(ThemeToken::mapMarker));    // the house continues at the left
    EXPECT_EQ(at(world, 0, 10), tokenValue(ThemeToken::mapPosition));  // and so does the mark
    // With a position to mark, the last argument does select a different image; this is the pair
    // of frames that blinks.
    EXPECT_NE(PixelMap::image(MapViewport::world(), marks, light(), false).cacheKey(), world.cacheKey());

    MapViewport trip = MapViewport::fit({31.2, 121.5}, {{35.7, 139.7}});
    const QImage cut = PixelMap::image(trip, marks, light(), true);
    EXPECT_NE(at(cut, 0, 25), tokenValue(ThemeToken::mapMarker));
    // A default-constructed theme gives a null image, so callers have to allow for one.
    EXPECT_TRUE(PixelMap::image(MapViewport::world(), marks, AppTheme{}, true).isNull());
}

TEST(PixelMapView, TheMapTakesTheLargestWholeScaleAndSitsCentred) {
    ensureApplication();
    struct Case {
        int available;
        int scale;
        QSize size;
        int inset;
    };
    // The scale is the width divided by 120, rounded down, and the inset is half of what remains:
    // 400 gives scale 3, a map 360 wide and 20 on the left. Below 120 the scale is 0 and the map
    // has no size.
    constexpr std::array cases{Case{100, 0, {0, 0}, 50}, Case{360, 3, {360, 150}, 0},
                               Case{400, 3, {360, 150}, 20}};
    for (const Case& test : cases) {
        PixelMapView view({.availableWidth = test.available});
        EXPECT_EQ(view.scale(), test.scale) << test.available;
        EXPECT_EQ(view.mapSize(), test.size) << test.available;
        EXPECT_EQ(view.leadingInset(), test.inset) << test.available;
    }
}

TEST(JourneyMapView, BlinksOnlyWhileThePetIsAway) {
    ensureApplication();
    JourneyState away = journeyFrom("shanghai");
    // A copy that differs only in its phase, so the phase alone decides between two frames and
    // one; animate is true for both.
    JourneyState home = away;
    home.phase = JourneyState::Phase::home;
    for (const auto& [journey, frames] : {std::pair{away, 2}, std::pair{home, 1}}) {
        auto* view = new JourneyMapView;
        LocalizedRoot root(environment(ThemeScheme::dark), view);
        view->setInput(
            {.state = journey, .catalog = shippedCatalog(), .availableWidth = 240, .animate = true});
        EXPECT_EQ(view->scale(), 2);
        EXPECT_FALSE(view->art().currentImage().isNull());
        EXPECT_EQ(view->art().frameCount(), frames);
    }
}

TEST(JourneyMapView, FollowsTheModelsJourneyAndScope) {
    ensureApplication();
    TemporaryFolder folder;
    // The saves are written before the model is built, since it takes its state from this folder.
    // The folder and the defaults are declared first so that they outlive the model.
    writeSaves(folder.path(), journeyFrom("shanghai"), petRecord("pigeon"));
    MemoryUserDefaults defaults;
    AppModel model({.defaults = &defaults,
                    .directory = folder.path(),
                    .catalog = shippedCatalog(),
                    .themes = shippedThemes(),
                    .now = fixedNow,
                    .runtimeEnabled = false});
    ASSERT_TRUE(model.state());
    auto* view = new JourneyMapView;
    LocalizedRoot root(&model, view);
    view->follow(model, 240, true);
    EXPECT_EQ(view->input().scope, model.journeyMapScope());
    const qint64 before = view->art().currentImage().cacheKey();
    // A null QImage has cache key 0, so this makes sure a picture existed before the change.
    ASSERT_NE(before, 0);
    // Switches to whichever scope is not in use, so the test does not depend on the default. The
    // view must catch up at once, without a second call to follow.
    model.setJourneyMapScope(model.journeyMapScope() == JourneyMapScope::world ? JourneyMapScope::region
                                                                               : JourneyMapScope::world);
    EXPECT_EQ(view->input().scope, model.journeyMapScope());
    EXPECT_NE(view->art().currentImage().cacheKey(), before);
}

// A shown map at home (one frame, nothing blinks) paints and then rests: the frames follow the theme
// when it changes, not at every paint, which would draw them anew and ask for the next paint.
TEST(JourneyMapView, AShownMapRestsAndFollowsTheTheme) {
    ensureApplication();
    JourneyState home = journeyFrom("shanghai");
    home.phase = JourneyState::Phase::home;
    auto* view = new JourneyMapView;
    LocalizedRoot root(environment(ThemeScheme::dark), view);
    view->setInput({.state = home, .catalog = shippedCatalog(), .availableWidth = 240, .animate = true});
    root.resize(260, 200);
    // A hidden widget receives no paint events, so without showing the window the count of zero
    // below would prove nothing.
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    PaintCounter counter(view, true);
    // Lets the paints caused by showing the window pass before the counter is reset; only those in
    // the next 200 ms count.
    QTest::qWait(50);
    counter.paints = 0;
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 0) << "the map keeps painting with nothing changed";

    const QImage dark = view->art().currentImage();
    root.setEnvironment(environment(ThemeScheme::light));
    // QImage compares pixels here, not cache keys, so a redraw in the old colours would not pass.
    EXPECT_NE(view->art().currentImage(), dark) << "the frames follow the new theme";
}

}  // namespace
}  // namespace roam::app
