/*
 * Checks the footprint tiles, the map legend and the way from the journey tab to the passport. The
 * tile and transfer tests compare plain values made from a set of footprints or a list of names,
 * while the legend test resizes a real widget. The last test writes a save folder, opens the main
 * window over it and clicks the card's link, so that model, window page and tab are seen to move
 * together.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Journey/JourneyDetails.hpp"
#include "TallyRoam/Views/Journey/JourneyTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Passport/PassportTab.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QLabel>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

// The footprints are computed from a real journey and then the three highlights are overwritten,
// so a case decides exactly what the tiles receive. Kyoto stays the most visited city even when
// the count is 0.
roam::Footprints footprints(std::int64_t visits, std::optional<roam::Footprints::Distance> farthest,
                            std::optional<roam::Footprints::Count> memorable) {
    roam::Footprints made(journeyFrom("shanghai"), nullptr, shippedCatalog(), fixedNow());
    made.mostVisited = {.cityId = "kyoto", .count = visits};
    made.farthest = std::move(farthest);
    made.mostMemorable = std::move(memorable);
    return made;
}

TEST(FootprintTiles, EachTileNamesItsCityAndCountsInTheRightForm) {
    const L10n english(Language::en);
    struct Case {
        roam::Footprints footprints;
        std::vector<FootprintTile> tiles;
    };
    // The counts cover the three forms of wording: 0 stays leaves the detail out, 1 takes the
    // singular, and 1234 takes the plural with a grouping comma. The distance 1765.4 is shown as
    // 1,765 km. A city id the catalogue lacks gets the city.unknown text and still keeps its
    // count.
    const std::vector<Case> cases{
        {footprints(0, std::nullopt, std::nullopt),
         {{"Visited most", "Kyoto", std::nullopt},
          {"Farthest from home", "Not far yet", std::nullopt},
          {"Most memorable", "No memories yet", std::nullopt}}},
        {footprints(1, roam::Footprints::Distance{.cityId = "tokyo", .km = 1765.4},
                    roam::Footprints::Count{.cityId = "kyoto", .count = 1}),
         {{"Visited most", "Kyoto", "1 stay"},
          {"Farthest from home", "Tokyo", "1,765 km from home"},
          {"Most memorable", "Kyoto", "1 memory"}}},
        {footprints(1234, std::nullopt, roam::Footprints::Count{.cityId = "nowhere-known", .count = 2}),
         {{"Visited most", "Kyoto", "1,234 stays"},
          {"Farthest from home", "Not far yet", std::nullopt},
          {"Most memorable", english("city.unknown"), "2 memories"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(footprintTiles(c.footprints, shippedCatalog(), english), c.tiles);
}

TEST(MapLegendText, TheTransferLineJoinsTheNamesInOrder) {
    const L10n english(Language::en);
    // Without names there is no line at all, which differs from an empty string.
    EXPECT_EQ(transferLine({}, english), std::nullopt);
    EXPECT_EQ(transferLine({"Hong Kong", "Singapore"}, english), "Changes at Hong Kong \u2192 Singapore");
}

TEST(MapLegendLayout, EntriesStackWhenTheLineDoesNotFit) {
    ensureApplication();
    MapLegend legend;
    // Height depends on width here, so the legend gets its preferred width and the height
    // belonging to it, the size at which the entries still share one line.
    legend.resize(legend.sizeHint().width(), legend.heightForWidth(legend.sizeHint().width()));
    EXPECT_FALSE(legend.isStacked());
    const int oneLine = legend.heightForWidth(legend.sizeHint().width());
    legend.resize(40, legend.heightForWidth(40));
    EXPECT_TRUE(legend.isStacked());
    EXPECT_GT(legend.heightForWidth(40), 2 * oneLine);
    legend.setTransfers({"Hong Kong"});
    EXPECT_GT(legend.heightForWidth(400), oneLine);
}

TEST(JourneyTabFootprints, ThePassportLinkOpensTheCollectionOnThePassport) {
    ensureApplication();
    TemporaryFolder folder;
    JourneyState journey = journeyFrom("shanghai");
    journey.route = {"kyoto"};
    writeSaves(folder.path(), journey, petRecord("pigeon"));
    MemoryUserDefaults defaults;
    AppModel model({.languageOverride = Language::en,
                    .defaults = &defaults,
                    .directory = folder.path(),
                    .catalog = shippedCatalog(),
                    .themes = shippedThemes(),
                    .now = fixedNow,
                    .runtimeEnabled = false});
    auto* view = new MainWindowView(&model);
    // Locals are destroyed in reverse order, so the root goes before the model, the defaults and
    // the folder declared above it.
    LocalizedRoot root(&model, view);
    root.resize(MainWindowView::openingSize);
    root.show();
    // The collection is first put on its menus, so that finding it on the passport later proves
    // the link chose that tab.
    model.setCollectionTab(CollectionTab::menus);
    model.navigate(MainTab::journey);
    QCoreApplication::processEvents();

    FootprintsView* card = view->journeyTab()->footprints();
    ASSERT_TRUE(card->isVisible());
    ASSERT_EQ(card->tiles().size(), 3u);
    EXPECT_EQ(card->tiles()[0].place, "Kyoto");
    // Places, titles, details and the link are all in the pixel font, the places at twice its cell.
    EXPECT_EQ(textsOutsideThePixelFont(*card), std::vector<std::string>{});
    // Only labels reading Kyoto are held to the doubled size; titles and details are passed over.
    for (const QLabel* label : card->findChildren<QLabel*>()) {
        if (label->text() == "Kyoto") {
            EXPECT_EQ(label->font().pixelSize(), 2 * PixelFont::glyphCell);
        }
    }
    EXPECT_EQ(card->passportLink()->accessibleName(), "Open the passport");
    QTest::mouseClick(card->passportLink(), Qt::LeftButton);
    // The click has to change both the model's main tab and the tab inside the collection, and the
    // window has to follow with its page.
    EXPECT_EQ(model.tab(), MainTab::collection);
    EXPECT_EQ(model.collectionTab(), CollectionTab::passport);
    EXPECT_EQ(view->page(), MainWindowView::Page::collection);
    EXPECT_TRUE(view->passportTab()->isVisible());
}

}  // namespace
}  // namespace roam::app
