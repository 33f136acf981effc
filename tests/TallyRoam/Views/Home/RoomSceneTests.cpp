#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RoomScene.hpp"
#include "TallyRoam/Views/Snapshot/Snapshots.hpp"
#include "tests/TallyRoam/Views/Home/HomePictures.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

struct RoomWorld : ShownWorld<RoomScene> {
    RoomWorld() : ShownWorld({960, 800}) { view->setAvailableWidth(960); }
    RoomScene* room() const { return view; }
    // The pet at home at half past eleven at night, with late work seen twenty minutes before or not.
    void lateNight(bool seen) {
        model->setNow(time.advanced(2.5 * 3600));
        JourneyState journey = *model->state();
        journey.phase = JourneyState::Phase::home;
        journey.homecoming.reset();
        if (!journey.usageEvents)
            journey.usageEvents = UsageEvents{};
        if (seen) {
            NightcapEvent nightcap;
            nightcap.observedAt = model->now().advanced(-20 * 60);
            nightcap.date = DayKey::string(nightcap.observedAt, Calendar::gregorian("UTC"));
            nightcap.note.id = "late";
            nightcap.note.texts = LocalizedText{{"en", "Late again? Time for bed."}, {"zh-Hans", "又熬夜啦？该睡了。"}};
            journey.usageEvents->nightcap = nightcap;
        } else {
            journey.usageEvents->nightcap.reset();
        }
        model->setState(journey);
        view->refresh();
    }
};

TEST(RoomScene, UnderItsNightcapThePetStaysUpToSayGoodNight) {
    RoomWorld world;
    world.lateNight(true);
    ASSERT_TRUE(nightcapText(*world.model).has_value());
    EXPECT_TRUE(world.room()->roomInput().nightcap);
    EXPECT_FALSE(world.room()->roomInput().napping);
    ASSERT_TRUE(world.room()->bubble().has_value());
    EXPECT_EQ(world.room()->bubble()->text, *nightcapText(*world.model));

    world.lateNight(false);
    EXPECT_FALSE(world.room()->roomInput().nightcap);
    EXPECT_TRUE(world.room()->roomInput().napping);  // at this hour, without a nightcap, it sleeps
    EXPECT_FALSE(world.room()->bubble() && world.room()->bubble()->text == "Late again? Time for bed.");
}

// Clicks the centre of the hotspot whose id starts so; false when there is none.
bool clickHotspot(RoomScene& room, const std::string& prefix) {
    for (const RoomScene::Hotspot& hotspot : room.hotspots())
        if (hotspot.id.rfind(prefix, 0) == 0) {
            room.clickAt(room.roomOrigin() + (hotspot.rect.center() * room.scale()).toPoint());
            return true;
        }
    return false;
}

TEST(RoomScene, FloorObjectsOpenANoteThatTheNextClickCloses) {
    RoomWorld world;
    world.lateNight(false);
    world.model->setNow(world.time);
    world.room()->refresh();
    const L10n en(Language::en);
    RoomScene& room = *world.room();
    ASSERT_TRUE(clickHotspot(room, "patch:"));
    ASSERT_TRUE(room.floorNote().has_value());
    const std::string city = room.floorNote()->id;
    EXPECT_EQ(room.floorNote()->title, en.cityName(world.model->catalog()->city(city)));
    EXPECT_EQ(room.floorNote()->text.rfind(en("floor.rug.firstStay", "").substr(0, 10), 0), 0u) << room.floorNote()->text;
    ASSERT_NE(room.floorNoteView(), nullptr);
    EXPECT_TRUE(room.floorNoteView()->isVisible());
    EXPECT_LE(room.floorNoteView()->geometry().right(), room.width());

    // The next click anywhere closes the note and does nothing else.
    ASSERT_TRUE(clickHotspot(room, "crate"));
    EXPECT_FALSE(room.floorNote().has_value());
    EXPECT_EQ(room.floorNoteView(), nullptr);

    // A crate still nailed shut tells how far it is from opening.
    ASSERT_TRUE(clickHotspot(room, "crate"));
    ASSERT_TRUE(room.floorNote().has_value());
    EXPECT_EQ(room.floorNote()->id, "crate");
    EXPECT_EQ(room.floorNote()->title, en("floor.crate.title"));
}

TEST(HomeTab, TheWindowShowsTheHomeCitysWeatherAsItIsRead) {
    RoomWorld world;
    world.lateNight(false);
    world.model->setNow(world.time);
    HomeWeatherService weather(*world.model, [](Coordinate) { return std::optional<std::int64_t>(61); });
    auto* tab = new HomeTab(world.model.get());
    LocalizedRoot root(world.model.get(), tab);
    root.resize(960, 900);
    root.show();
    QCoreApplication::processEvents();
    tab->followHomeWeather(&weather);
    EXPECT_EQ(tab->room()->roomInput().weather, std::nullopt);
    int ended = 0;
    QObject::connect(&weather, &HomeWeatherService::fetchEnded, [&] { ++ended; });
    weather.refresh(world.time);
    ASSERT_TRUE(waitUntil([&] { return ended > 0; }, std::chrono::seconds(60)));
    EXPECT_EQ(tab->room()->roomInput().weather, WindowWeather::rain);
}

// The home tab late at night under the nightcap, and a rug patch's note over the room.
TEST(RoomScene, RendersTheNightcapAndAFloorNoteInBothLanguagesAndThemes) {
    RoomWorld world;
    for (const Look& look : looks(world.model->viewEnvironment(), {QSize(760, 980), QSize(1240, 1060)})) {
        // The good-night line is in the model's own language.
        world.model->setLanguagePreference(look.environment.language == Language::en ? LanguagePreference::en
                                                                                      : LanguagePreference::zhHans);
        world.lateNight(true);
        const QImage nightcap =
            Snapshots::capture(new HomeTab(world.model.get()), look.size, look.environment, {.settle = 20ms});
        ASSERT_FALSE(nightcap.isNull());
        keepPicture("nightcap-" + look.name, nightcap);

        world.lateNight(false);
        world.model->setNow(world.time);
        auto* tab = new HomeTab(world.model.get());
        LocalizedRoot root(look.environment, tab);
        root.resize(look.size);
        root.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(clickHotspot(*tab->room(), "patch:"));
        QCoreApplication::processEvents();
        keepPicture("floor-note-" + look.name, root.grab().toImage());
    }
}

}  // namespace
}  // namespace roam::app
