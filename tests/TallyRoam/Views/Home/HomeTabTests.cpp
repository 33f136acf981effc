/*
 * Checks the home tab from its width arithmetic up to its painted pictures, driving the widgets
 * with mouse and keys. The interactive tests put a tab on screen over a travelled world, press
 * what a user would press and read the outcome from the model as well as from the view. Tab and
 * flows share that one model, so a change made through HomeFlows shows in the tab's buttons with
 * no further call. Where a change must last, the world is restarted and the widgets are fetched
 * again. The picture test shows no tab and makes a new one for each picture.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/WishCard.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QLineEdit>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// The rows follow one sum: the content is the tab less 24, at most 1080, and the room takes 240
// per scale step, with 16 between it and the cards. The scale is the largest whole number that
// leaves the cards 230. A tab of 990 gives 966 - 720 - 16 = 230, so scale 3 just fits; at 989 the
// cards would get 229, so the scale drops to 2 and they get 469.
TEST(HomeTabGeometry, TheRoomTakesAWholeScaleAndTheCardsTheRest) {
    struct Case {
        int tab;
        HomeTabGeometry expected;
    };
    // The rows stand in pairs around the limits. 1104 is the narrowest tab with the full 1080, and
    // at 1200 the spare 96 is split into two margins of 48. At 509 not even scale 1 fits, so there
    // is no room and no gap, and the cards take all 485.
    const std::array<Case, 6> cases{{
        {1200, {.contentWidth = 1080, .scale = 3, .roomWidth = 720, .sideWidth = 344, .margin = 48}},
        {1104, {.contentWidth = 1080, .scale = 3, .roomWidth = 720, .sideWidth = 344, .margin = 0}},
        {990, {.contentWidth = 966, .scale = 3, .roomWidth = 720, .sideWidth = 230, .margin = 0}},
        {989, {.contentWidth = 965, .scale = 2, .roomWidth = 480, .sideWidth = 469, .margin = 0}},
        {510, {.contentWidth = 486, .scale = 1, .roomWidth = 240, .sideWidth = 230, .margin = 0}},
        {509, {.contentWidth = 485, .scale = 0, .roomWidth = 0, .sideWidth = 485, .margin = 0}},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(HomeTabGeometry::of(c.tab), c.expected) << c.tab;
}

// The travelled world with the home tab on screen.
struct HomeTabWorld : ShownWorld<HomeTab> {
    HomeTabWorld() : ShownWorld({1000, 900}) {}
    HomeTab* tab() const { return view; }
    HomeFlows home() const { return HomeFlows(*model, clock); }
    // Turns a rectangle in the room's own unscaled units into the point to click in the widget:
    // its centre times the scale, moved by the room's origin. At scale 3, {139, 120, 12, 12} has
    // its centre at (145, 126) and gives the origin plus (435, 378).
    QPoint inRoom(const QRectF& roomRect) const {
        RoomScene* room = view->room();
        return room->roomOrigin() + (roomRect.center() * room->scale()).toPoint();
    }
};

TEST(HomeTab, TheMainButtonOpensTheFirstUnreadLetterAndThenFindsThePet) {
    HomeTabWorld world;
    // Taken before the click, because opening a letter marks it read and would change which one
    // comes first.
    const std::vector<Letter> unread = world.home().unreadInReadingOrder();
    ASSERT_FALSE(unread.empty());
    EXPECT_EQ(world.tab()->mainAction()->text().toStdString(), L10n(Language::en)("home.openMail"));
    QTest::mouseClick(world.tab()->mainAction(), Qt::LeftButton);
    EXPECT_EQ(world.model->ritualLetterID(), std::optional(unread.front().id));
    // Clears every unread letter through the flow, so that the same button turns from opening mail
    // to finding the pet.
    world.home().collectAllRitualLetters();
    EXPECT_EQ(world.tab()->mainAction()->text().toStdString(), L10n(Language::en)("home.findPet"));
    QTest::mouseClick(world.tab()->mainAction(), Qt::LeftButton);
    EXPECT_EQ(world.model->tab(), MainTab::journey);
}

// Follows a wish from key presses to the stored care state and back into the field of a restarted
// tab.
TEST(HomeTab, AWishTypedAndSavedIsThereAfterARestart) {
    HomeTabWorld world;
    WishCard* wish = world.tab()->wishCard();
    QTest::keyClicks(wish->field(), "somewhere by the sea");
    EXPECT_TRUE(wish->hasUnsavedChanges());
    ASSERT_TRUE(wish->saveButton()->isVisible());
    bool saved = false;
    QObject::connect(wish, &WishCard::saved, [&](bool ok) { saved = ok; });
    QTest::mouseClick(wish->saveButton(), Qt::LeftButton);
    // The save reports back through a signal, so the restart has to wait for it. A save that
    // reports failure leaves the flag false, and the wait then runs out and fails the test.
    ASSERT_TRUE(waitUntil([&] { return saved; }, 20s));
    EXPECT_FALSE(wish->hasUnsavedChanges());
    world.restart();
    EXPECT_EQ(world.model->care()->wish, std::optional<std::string>("somewhere by the sea"));
    EXPECT_EQ(world.tab()->wishCard()->field()->text(), QString("somewhere by the sea"));
}

TEST(HomeTab, TheWeekCardOpensTheWaitingBoxAndItsContentIsKept) {
    HomeTabWorld world;
    world.readOnEvenings(9, 12);  // four evenings together: a box waits
    world.model->setNow(world.time);
    HomeButton* open = world.tab()->weekCard()->openBoxes();
    ASSERT_TRUE(open->isVisible());
    // Kept as a starting count, since the travelled world may already have opened boxes; only the
    // step of one matters.
    const std::int64_t opened = world.model->care()->boxesOpened;
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(world.model->homePage(), HomePage::box);
    // The click only leads to the box page. The box counts as opened once this flow has run, which
    // is why the count is compared after it.
    ASSERT_EQ(InventoryFlows(*world.model, world.clock).openPresentedBox(), FlowOutcome::done);
    world.restart();
    EXPECT_EQ(world.model->care()->boxesOpened, opened + 1);
    EXPECT_FALSE(world.tab()->weekCard()->openBoxes()->isVisible());
}

// Covers the age limit on arranging, then a souvenir's way from placement through a restart to its
// bubble. The arrange button must be hidden first and appear once the pet has grown up, with the
// tab left open in between.
TEST(HomeTab, ArrangingIsOfferedToAnOlderPetAndAPlacedSouvenirShowsAndSpeaks) {
    HomeTabWorld world;
    EXPECT_FALSE(world.tab()->arrangeButton()->isVisible());  // too young yet
    const std::string souvenir = growUpWithSouvenirs(*world.model, 1).front();
    ASSERT_TRUE(world.tab()->arrangeButton()->isVisible());
    QTest::mouseClick(world.tab()->arrangeButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->homePage(), HomePage::arrangement);
    // The placing goes through the flow, not through the arrangement page, so this test depends
    // only on that page being reached.
    ASSERT_TRUE(world.home().placeSouvenir(souvenir, RoomSlot::teaTable));

    world.restart();
    RoomScene* room = world.tab()->room();
    // At scale 0 every rectangle would shrink to the room's origin, and the click below would miss
    // the souvenir.
    ASSERT_GT(room->scale(), 0);
    EXPECT_EQ(room->roomInput().placements.count(RoomSlot::teaTable), 1u);
    // A click on the placed souvenir opens its bubble; a click on the side column lets it go.
    QTest::mouseClick(room, Qt::LeftButton, {}, world.inRoom({139, 120, 12, 12}));
    EXPECT_EQ(world.tab()->selectedSouvenir(), std::optional(souvenir));
    ASSERT_TRUE(room->bubble());
    // The region is in room units, not pixels: 8 + 224 = 232 leaves 8 free on each side of the 240
    // wide room.
    EXPECT_EQ(room->bubble()->region, QRectF(8, 3, 224, 37));
    QTest::mouseClick(world.tab()->weekCard(), Qt::LeftButton);
    EXPECT_FALSE(world.tab()->selectedSouvenir());
    // Another bubble may take the souvenir's place, so only one in the same region counts as a
    // failure.
    EXPECT_FALSE(room->bubble() && room->bubble()->region == QRectF(8, 3, 224, 37));
}

TEST(HomeTab, TheCabinetOpensTheSouvenirCollection) {
    HomeTabWorld world;
    QTest::mouseClick(world.tab()->room(), Qt::LeftButton, {}, world.inRoom({53, 43, 36, 25}));
    EXPECT_EQ(world.model->tab(), MainTab::collection);
    EXPECT_EQ(world.model->collectionTab(), CollectionTab::souvenirs);
}

TEST(RoomScene, TheRoomLabelNamesTheStageAndTheWindow) {
    HomeTabWorld world;
    RoomScene* room = world.tab()->room();
    const L10n en(Language::en);
    const std::string stage = en("room.stage." + std::to_string(world.home().postOfficeStage()->rawValue()));
    EXPECT_EQ(room->roomLabel(), stage);
    // The source replaces the real window, so the label can be checked for a chosen sky. With no
    // sunset the weather is named; in the second case below the sunset's words stand in place of
    // the cloudy weather's.
    room->setWindowSource(
        [] { return RoomScene::Window{.weather = WindowWeather::storm, .sunset = std::nullopt}; });
    EXPECT_EQ(room->roomLabel(), en("home.windowWeather", stage, en("weather.thunderstorm")));
    room->setWindowSource(
        [] { return RoomScene::Window{.weather = WindowWeather::cloudy, .sunset = WindowSunset::muted}; });
    EXPECT_EQ(room->roomLabel(), en("home.windowWeather", stage, en("room.windowSunsetCloudy")));
}

// The pictures to look at: every journey phase, a festival, rain and night, in both languages, light
// and dark, small and large. Written only when TALLYROAM_HOME_PNG names a folder.
TEST(HomeTab, RendersEveryPhaseInBothLanguagesAndThemes) {
    FlowWorld world;
    world.model->setNow(world.time);
    // A copy that each scene starts from, so that no phase set for one scene carries over into the
    // next.
    const JourneyState travelled = *world.model->state();
    const char* folder = std::getenv("TALLYROAM_HOME_PNG");
    // One situation to picture: a change to the travelled journey, the moment it is seen at, and
    // the view through the window. A scene without a moment uses the world's evening.
    struct Scene {
        const char* name;
        std::function<void(JourneyState&)> journey;
        std::optional<Instant> now;
        RoomScene::Window window;
    };
    std::optional<Instant> festival;
    // Looks day by day, nine hours before the evening, for the first day with a festival
    // decoration, and gives up after 300 days. The search moves the model's clock, so each scene
    // has to set its own time again.
    for (int day = 0; day < 300 && !festival; ++day) {
        world.model->setNow(marchEvening(1).advanced(86400.0 * day - 9 * 3600));
        if (HomeFlows(*world.model, world.clock).festivalDecoration())
            festival = world.model->now();
    }
    ASSERT_TRUE(festival);
    const Instant evening = world.time;
    const auto at = [](JourneyState::Phase phase) { return [phase](JourneyState& j) { j.phase = phase; }; };
    const std::vector<Scene> scenes{
        {"home",
         at(JourneyState::Phase::home),
         evening.advanced(-5 * 3600),
         {WindowWeather::clear, std::nullopt}},
        {"waiting",
         at(JourneyState::Phase::pending),
         std::nullopt,
         {WindowWeather::partlyCloudy, WindowSunset::vivid}},
        {"road", at(JourneyState::Phase::outbound), std::nullopt, {}},
        {"coming-home", at(JourneyState::Phase::returning), std::nullopt, {}},
        {"festival", at(JourneyState::Phase::home), festival, {WindowWeather::snow, std::nullopt}},
        {"rain",
         at(JourneyState::Phase::home),
         evening.advanced(-4 * 3600),
         {WindowWeather::rain, std::nullopt}},
        {"night", at(JourneyState::Phase::home), evening.advanced(2.5 * 3600), {}},
    };
    for (const Scene& scene : scenes) {
        JourneyState journey = travelled;
        scene.journey(journey);
        world.model->setState(journey);
        world.model->setNow(scene.now.value_or(evening));
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (QSize size : {QSize(760, 980), QSize(1240, 1060)}) {
                    ViewEnvironment environment = world.model->viewEnvironment();
                    environment.language = language;
                    environment.theme = shippedTheme(scheme);
                    auto* tab = new HomeTab(world.model.get());
                    // The window is copied into the source, so the tab holds no reference to the
                    // scene.
                    tab->setWindowSource([w = scene.window] { return w; });
                    const QImage image = PngExport::capture(tab, size, environment, {.settle = 20ms});
                    ASSERT_FALSE(image.isNull());
                    // The room is painted: its corner differs from the page behind it.
                    EXPECT_NE(image.pixelColor(size.width() / 4, 60), image.pixelColor(2, 2)) << scene.name;
                    if (folder) {
                        // The width alone tells the two sizes apart in the name, so sizes added
                        // here need different widths or one picture overwrites the other.
                        const std::string name = std::string(scene.name) + "-" +
                                                 std::string(rawValue(language)) + "-" +
                                                 (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                                 std::to_string(size.width()) + ".png";
                        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
                            << PngExport::encode(image);
                    }
                }
    }
}

}  // namespace
}  // namespace roam::app
