/*
 * Drives the arrangement page with simulated mouse clicks through a whole round: a slot is chosen,
 * a souvenir put in it, the world restarted, and the slot cleared again. The results are read from
 * the model's care record through RoomDecor as well as from the widgets. A second test captures
 * the page as images over language, theme and size. ArrangingWorld supplies the grown pet, its
 * souvenirs and the pages on screen to both.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Views/Home/BoxView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RoomArrangementPage.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// A pet old enough to arrange, owning three souvenirs, with the home pages on screen.
struct ArrangingWorld : ShownWorld<HomePagesView> {
    // The ids as growUpWithSouvenirs returns them. The first test relies on souvenirButtons()
    // having the same order, so that button 1 stands for souvenirs[1].
    std::vector<std::string> souvenirs;
    ArrangingWorld() : ShownWorld({1000, 1100}) {
        souvenirs = growUpWithSouvenirs(*model);
        root.reset();
        show();  // the pages made before the pet grew up are made again
    }
    HomePagesView* pages() const { return view; }
    // Looked up through view at each call, because root.reset() and show() replace the pages and a
    // pointer kept from before would dangle.
    RoomArrangementPage* page() const { return view->arrangement(); }
};

TEST(RoomArrangementPage, ASouvenirTappedGoesIntoTheChosenSlotAndStaysThereAfterARestart) {
    ArrangingWorld world;
    QTest::mouseClick(world.pages()->room()->arrangeButton(), Qt::LeftButton);
    ASSERT_EQ(world.model->homePage(), HomePage::arrangement);
    ASSERT_TRUE(world.page()->isVisible());
    ASSERT_EQ(world.page()->souvenirButtons().size(), 3u);
    EXPECT_EQ(world.page()->preview()->frameCount(), 4);

    ASSERT_NE(world.page()->slotButton(RoomSlot::teaTable), nullptr);  // open at the tea corner
    QTest::mouseClick(world.page()->slotButton(RoomSlot::teaTable), Qt::LeftButton);
    EXPECT_EQ(world.page()->selectedSlot(), RoomSlot::teaTable);
    QTest::mouseClick(world.page()->souvenirButtons()[1], Qt::LeftButton);
    QCoreApplication::processEvents();  // the old buttons go once the click is over
    EXPECT_EQ(RoomDecor::item(RoomSlot::teaTable, *world.model->care()), std::optional(world.souvenirs[1]));

    // The placement has to outlive this restart, so the checks after it fetch the care record and
    // the pages again.
    world.restart();
    EXPECT_EQ(RoomDecor::item(RoomSlot::teaTable, *world.model->care()), std::optional(world.souvenirs[1]));
    // Back in the room the souvenir sits at the tea table.
    EXPECT_EQ(world.pages()->room()->room()->roomInput().placements.at(RoomSlot::teaTable).id,
              world.souvenirs[1]);

    // Gets to the page by the flow instead of the button. The slot is chosen again because the
    // clear button is expected to empty the selected slot.
    HomeFlows(*world.model, world.clock).showRoomArrangement();
    QTest::mouseClick(world.page()->slotButton(RoomSlot::teaTable), Qt::LeftButton);
    QTest::mouseClick(world.page()->clearButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(RoomDecor::item(RoomSlot::teaTable, *world.model->care()), std::nullopt);
    QTest::mouseClick(world.page()->backButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->homePage(), HomePage::room);
}

// Pictures of the page, when TALLYROAM_HOME_PNG names a folder.
TEST(RoomArrangementPage, RendersInBothLanguagesAndThemes) {
    ArrangingWorld world;
    // Placed ahead of the loop, so the eight captures (two languages, two themes, two sizes) come
    // from a room with a filled slot.
    HomeFlows(*world.model, world.clock).placeSouvenir(world.souvenirs[0], RoomSlot::windowsill);
    const char* folder = std::getenv("TALLYROAM_HOME_PNG");
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : {QSize(640, 900), QSize(1000, 1000)}) {
                ViewEnvironment environment = world.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                const QImage image = PngExport::capture(new RoomArrangementPage(world.model.get()), size,
                                                        environment, {.settle = 20ms});
                ASSERT_FALSE(image.isNull());
                // Without the variable getenv gives null and the images are only checked for not
                // being null. Language, theme and width keep the file names distinct, as in a name
                // ending in -dark-640.png; a further size with a width already in the list would
                // overwrite a file.
                if (folder)
                    std::ofstream(
                        std::filesystem::path(folder) / ("arrange-" + std::string(rawValue(language)) + "-" +
                                                         (scheme == ThemeScheme::dark ? "dark" : "light") +
                                                         "-" + std::to_string(size.width()) + ".png"),
                        std::ios::binary)
                        << PngExport::encode(image);
            }
}

}  // namespace
}  // namespace roam::app
