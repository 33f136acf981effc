#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Rules/Care/RoomFloorRules.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "TallyRoam/Views/Home/RoomScene.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/Home/HomePictures.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QTest>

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

// The pet leads to its profile; its bubble leads to what it is about: the first unread letter, then
// today's empty bag. Clicked through the scene, over the real model.
TEST(RoomScene, ThePetAndItsBubbleLeadWhereTheyShow) {
    RoomWorld world;
    world.lateNight(false);
    world.model->setNow(world.time);  // early evening: the pet is awake
    RoomScene& room = *world.room();
    room.refresh();
    const L10n en(Language::en);

    world.model->navigate(MainTab::collection);
    ASSERT_TRUE(clickHotspot(room, "pet"));
    EXPECT_EQ(world.model->tab(), MainTab::home);
    EXPECT_EQ(world.model->homePage(), HomePage::profile);

    const HomeFlows home(*world.model, world.clock);
    const std::vector<Letter> unread = home.unreadInReadingOrder();
    ASSERT_FALSE(unread.empty());
    ASSERT_TRUE(room.bubble());
    ASSERT_EQ(room.bubble()->text, en("home.bubble.mail"));
    ASSERT_TRUE(clickHotspot(room, "bubble"));
    EXPECT_EQ(world.model->ritualLetterID(), std::optional(unread.front().id));

    JourneyState journey = *world.model->state();
    for (Letter& letter : journey.letters)
        letter.read = true;
    world.model->setState(journey);
    CareState care = *world.model->care();
    care.bag.todayItem.reset();
    world.model->setCare(care);
    room.refresh();
    ASSERT_TRUE(room.bubble());
    ASSERT_EQ(room.bubble()->text, en("home.bubble.bag"));
    ASSERT_TRUE(clickHotspot(room, "bubble"));
    EXPECT_EQ(world.model->tab(), MainTab::collection);
    EXPECT_EQ(world.model->collectionTab(), CollectionTab::bag);
}

// Two repaired routes of the shipped content: the first lights the first line, the second its own
// continent's. Each completing letter is a serial letter delivered an hour ago.
void repairTwoRoutes(FlowWorld& world) {
    JourneyState journey = *world.model->state();
    std::int64_t id = 900;
    for (const MailRouteContent::Route& route : world.model->catalog()->mailRoutes().routes) {
        if (id == 902)
            break;
        Letter letter = journey.letters.front();
        letter.id = id++;
        letter.kind = Letter::Kind::serial;
        letter.deliverAt = world.model->now().advanced(-3600);
        letter.mailRouteSettlement =
            MailRouteSettlement{.routeId = route.id,
                                .chapter = static_cast<std::int64_t>(route.chapters.size()),
                                .chapterCount = static_cast<std::int64_t>(route.chapters.size()),
                                .companionDays = 3,
                                .routeTitle = route.title,
                                .chapterTitle = route.chapters.back().title};
        journey.letters.push_back(letter);
    }
    world.model->setState(journey);
}

// The wall map lights one line per repaired route; a click on a line's own cells opens the mail tab
// on that route's letters, and a click on the map where no route was repaired does nothing of the kind.
TEST(RoomScene, ClickingARouteOnTheWallMapOpensItsLetters) {
    RoomWorld world;
    world.model->setNow(world.time);
    repairTwoRoutes(world);
    RoomScene& room = *world.room();
    room.refresh();
    const std::vector<RoomMailRoute> routes =
        roomMailRoutes(*world.model->state(), *world.model->catalog(), world.model->now());
    ASSERT_EQ(routes.size(), 2U);
    EXPECT_EQ(room.roomInput().routeMap, RoomMailRoute::lines(routes));
    EXPECT_EQ(routes[0].line, MailRouteMapLine::first);

    const L10n en(Language::en);
    const QPoint crate = room.roomOrigin() + (QRectF(RoomLayout::crate.x, RoomLayout::crate.y,
                                                     RoomLayout::crate.width, RoomLayout::crate.height)
                                                  .center() *
                                              room.scale())
                                                 .toPoint();
    EXPECT_FALSE(room.toolTipAt(crate)) << "the floor's objects have no help";
    for (const RoomMailRoute& route : {routes[1], routes[0]}) {
        SCOPED_TRACE(route.id());
        world.model->navigate(MainTab::home);
        const auto hotspot =
            std::find_if(room.hotspots().begin(), room.hotspots().end(),
                         [&](const RoomScene::Hotspot& h) { return h.id == "route:" + route.id(); });
        ASSERT_NE(hotspot, room.hotspots().end());
        EXPECT_EQ(hotspot->label,
                  en("mailRoute.wallMap", *LetterComposer::localized(route.settlement.routeTitle, en)));
        const MailRouteMapLines::Cell cell = MailRouteMapLines::pixels(route.line).front();
        const QPointF inRoom(RoomLayout::routeMap.x + cell.x + 0.5, RoomLayout::routeMap.y + cell.y + 0.5);
        const QPoint at = room.roomOrigin() + (inRoom * room.scale()).toPoint();
        EXPECT_EQ(room.toolTipAt(at), std::optional<std::string>(hotspot->label)) << "the route names itself";
        QTest::mouseClick(&room, Qt::LeftButton, {}, at);
        EXPECT_EQ(world.model->tab(), MainTab::mail);
        EXPECT_EQ(world.model->mailRouteFilterID(), std::optional<std::string>(route.id()));
    }
}

// A friend met on the road (its letter read) and the first day from today on which it visits (and,
// when asked, leaves a note rather than coming in); false when none comes within two months.
bool awaitVisit(FlowWorld& world, RoomScene& room, bool leavingANote = false) {
    JourneyState journey = *world.model->state();
    journey.phase = JourneyState::Phase::home;
    journey.homecoming.reset();
    journey.letters.front().read = true;
    world.model->setState(journey);
    const FriendContent::Entry& met = world.model->catalog()->friends().friends.front();
    CareState care = *world.model->care();
    care.metFriends = std::vector<CareState::MetFriend>{
        {.id = met.id, .date = "2026-03-01", .cityId = std::nullopt, .letterId = journey.letters.front().id}};
    world.model->setCare(care);
    for (int day = 0; day < 60; ++day) {
        world.model->setNow(world.time.advanced(86400.0 * day));
        room.refresh();
        const QRectF note = HomeRoomLayout::visitNote.adjusted(-2, -2, 2, 2);
        if (std::any_of(room.hotspots().begin(), room.hotspots().end(), [&](const RoomScene::Hotspot& h) {
                return h.id == "friend" && (!leavingANote || h.rect == note);
            }))
            return true;
    }
    return false;
}

// A visiting friend who left a note opens it over the room with the friend's words of the day.
TEST(RoomScene, AVisitingFriendsNoteOpensWithItsWordsOfTheDay) {
    RoomWorld world;
    RoomScene& room = *world.room();
    ASSERT_TRUE(awaitVisit(world, room));
    const FriendContent::Entry& met = world.model->catalog()->friends().friends.front();
    ASSERT_TRUE(clickHotspot(room, "friend"));
    ASSERT_TRUE(room.floorNote());
    EXPECT_EQ(room.floorNote()->id, "friend-" + met.id);
    ASSERT_TRUE(room.floorNote()->visitor);
    EXPECT_EQ(room.floorNote()->visitor->id, met.id);
    const std::string words =
        WardrobeFlows(*world.model)
            .friendNote(met, *world.model->state(), DayKey::string(world.model->now(), Calendar::current()),
                        L10n(Language::en));
    EXPECT_FALSE(words.empty());
    EXPECT_EQ(room.floorNote()->text, words);
    ASSERT_NE(room.floorNoteView(), nullptr);
    EXPECT_TRUE(room.floorNoteView()->isVisible());
}

// The friend's note opened over the room leaves the crate's label clear, in both languages, at every
// scale the home tab gives the room and whatever the crate's label says; with the crate opened there is
// no label and the note stays where it stands over the floor.
TEST(RoomScene, AFriendsNoteNeverCoversTheCratesLabel) {
    RoomWorld world;
    ASSERT_TRUE(awaitVisit(world, *world.room(), true));
    enum class Crate { nailed, ready, opened };
    const std::array crates{std::pair{Crate::nailed, "nailed"}, std::pair{Crate::ready, "ready"},
                            std::pair{Crate::opened, "opened"}};
    const std::array<std::string, 7> week = RoomFloorRules::weekDays(world.model->now(), Calendar::current());
    // Scales 1, 2 and 3.
    for (const Look& look :
         looks(world.model->viewEnvironment(), {QSize(560, 900), QSize(760, 980), QSize(1240, 1060)}))
        for (const auto& [crate, crateName] : crates) {
            const std::string name = std::string(crateName) + "-" + look.name;
            SCOPED_TRACE(name);
            world.model->setLanguagePreference(look.environment.language == Language::en
                                                   ? LanguagePreference::en
                                                   : LanguagePreference::zhHans);
            CareState care = *world.model->care();
            care.weekly.weekStart = week.front();
            care.weekly.boxes.clear();
            care.weekly.stamps.clear();
            if (crate == Crate::opened)
                care.weekly.stamps.assign(week.begin(), week.end());
            if (crate == Crate::ready)
                care.weekly.boxes.push_back(week.front() + "#4");
            world.model->setCare(care);

            auto* tab = new HomeTab(world.model.get());
            LocalizedRoot root(look.environment, tab);
            root.resize(look.size);
            root.show();
            QCoreApplication::processEvents();
            RoomScene& room = *tab->room();
            ASSERT_TRUE(clickHotspot(room, "friend"));
            QCoreApplication::processEvents();
            ASSERT_NE(room.floorNoteView(), nullptr);
            const QRect note = room.floorNoteView()->geometry();
            const QRect label = room.crateLabelRect();
            EXPECT_TRUE(room.rect().contains(note)) << "the note is whole inside the room";
            if (crate == Crate::opened) {
                EXPECT_TRUE(label.isEmpty());
                EXPECT_EQ(note.bottom() + 1, 184 * room.scale()) << "nothing to make room for";
            } else {
                EXPECT_FALSE(label.isEmpty());
                EXPECT_FALSE(note.intersects(label))
                    << "note " << note.x() << "," << note.y() << " " << note.width() << "x" << note.height()
                    << "; label " << label.x() << "," << label.y() << " " << label.width() << "x"
                    << label.height();
            }
            keepPicture("friend-note-crate-" + name, root.grab().toImage());
        }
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
            PngExport::capture(new HomeTab(world.model.get()), look.size, look.environment, {.settle = 20ms});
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

// The wall map with two routes lit, and a visiting friend's note open over the room, at both widths.
TEST(RoomScene, RendersTheWallMapAndAFriendsNoteInBothLanguagesAndThemes) {
    RoomWorld world;
    world.model->setNow(world.time);
    repairTwoRoutes(world);
    for (const Look& look : looks(world.model->viewEnvironment(), {QSize(760, 980), QSize(1240, 1060)})) {
        world.model->setLanguagePreference(
            look.environment.language == Language::en ? LanguagePreference::en : LanguagePreference::zhHans);
        const QImage routes =
            PngExport::capture(new HomeTab(world.model.get()), look.size, look.environment, {.settle = 20ms});
        ASSERT_FALSE(routes.isNull());
        keepPicture("wall-map-" + look.name, routes);
    }
    ASSERT_TRUE(awaitVisit(world, *world.room()));
    for (const Look& look : looks(world.model->viewEnvironment(), {QSize(760, 980), QSize(1240, 1060)})) {
        world.model->setLanguagePreference(
            look.environment.language == Language::en ? LanguagePreference::en : LanguagePreference::zhHans);
        auto* tab = new HomeTab(world.model.get());
        LocalizedRoot root(look.environment, tab);
        root.resize(look.size);
        root.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(clickHotspot(*tab->room(), "friend"));
        QCoreApplication::processEvents();
        keepPicture("friend-note-" + look.name, root.grab().toImage());
    }
}

}  // namespace
}  // namespace roam::app
