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
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "TallyRoam/Views/Home/RoomScene.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/Home/HomePictures.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

struct RoomWorld : ShownWorld<RoomScene> {
    RoomWorld() : ShownWorld({960, 800}) { view->setAvailableWidth(960); }
    RoomScene* room() const { return view; }
    // The pet at home at half past eleven at night, with late work seen twenty minutes before or not;
    // the room is refreshed after, unless it is to follow the model by itself.
    void lateNight(bool seen, bool refreshes = true) {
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
            nightcap.note.texts =
                LocalizedText{{"en", "Late again? Time for bed."}, {"zh-Hans", "又熬夜啦？该睡了。"}};
            journey.usageEvents->nightcap = nightcap;
        } else {
            journey.usageEvents->nightcap.reset();
        }
        model->setState(journey);
        if (refreshes)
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

// A room out of sight costs its window nothing: what changes meanwhile (the journey, the width the home
// tab gives it) is taken in once, when it shows again.
TEST(RoomScene, AHiddenRoomCatchesUpOnlyWhenItShows) {
    RoomWorld world;
    world.lateNight(false);
    ASSERT_EQ(world.room()->scale(), 4);
    ASSERT_FALSE(world.room()->roomInput().nightcap);

    world.root->hide();
    world.lateNight(true, /*refreshes=*/false);
    world.room()->setAvailableWidth(480);
    EXPECT_EQ(world.room()->scale(), 4);
    EXPECT_FALSE(world.room()->roomInput().nightcap);

    world.root->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(world.room()->scale(), 2);
    EXPECT_TRUE(world.room()->roomInput().nightcap);
    ASSERT_TRUE(world.room()->bubble().has_value());
    EXPECT_EQ(world.room()->bubble()->text, *nightcapText(*world.model));

    // Shown, it follows at once.
    world.lateNight(false, /*refreshes=*/false);
    EXPECT_FALSE(world.room()->roomInput().nightcap);
}

// Clicks the centre of the hotspot whose id starts so (the bubble where it is drawn); false when there
// is none.
bool clickHotspot(RoomScene& room, const std::string& prefix) {
    for (const RoomScene::Hotspot& hotspot : room.hotspots())
        if (hotspot.id.rfind(prefix, 0) == 0) {
            room.clickAt(hotspot.id == "bubble"
                             ? room.bubbleRect().center()
                             : room.roomOrigin() + (hotspot.rect.center() * room.scale()).toPoint());
            return true;
        }
    return false;
}

// The centre of a room rectangle in the scene's own points.
QPoint inScene(const RoomScene& room, const QRectF& rect) {
    return room.roomOrigin() + (rect.center() * room.scale()).toPoint();
}

QRectF rectOf(const RoomLayout::Bounds& b) {
    return {static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
            static_cast<double>(b.height)};
}

// A point of the painted wall that no target takes.
QPoint bareWall(const RoomScene& room) {
    return inScene(room, QRectF(20, 20, 2, 2));
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void quietRoom(FlowWorld& world) {
    JourneyState journey = *world.model->state();
    CareState care = *world.model->care();
    quietHome(journey, care);
    world.model->setState(journey);
    world.model->setCare(care);
}

// The room in a window of its own whose animation stands still, so that pictures compare and paints
// count; the world's own window is put away so that the pointer finds this one.
struct StillRoom {
    explicit StillRoom(RoomWorld& world) {
        world.root->hide();
        room = new RoomScene(world.model.get(), &timers);
        root = std::make_unique<LocalizedRoot>(world.model.get(), room);
        root->resize(960, 800);
        root->show();
        room->setAvailableWidth(960);
        QCoreApplication::processEvents();
    }
    ManualTimers timers;
    RoomScene* room = nullptr;
    std::unique_ptr<LocalizedRoot> root;
};

// The week's stamps all in: the crate stands opened.
void openTheCrate(FlowWorld& world) {
    const std::array<std::string, 7> week = RoomFloorRules::weekDays(world.model->now(), Calendar::current());
    CareState care = *world.model->care();
    care.weekly.weekStart = week.front();
    care.weekly.boxes.clear();
    care.weekly.stamps.assign(week.begin(), week.end());
    world.model->setCare(care);
}

// The cabinet lights up under the pointer with a one-room-pixel outline just outside it, and goes
// dark again when the pointer leaves; moving about over it, or over the bare wall, paints nothing.
TEST(RoomScene, TheCabinetWearsALightOutlineOnlyWhileThePointerIsOverIt) {
    RoomWorld world;
    quietRoom(world);
    StillRoom still(world);
    RoomScene& room = *still.room;
    QCoreApplication::processEvents();
    const int scale = room.scale();
    ASSERT_GE(scale, 2);
    QTest::mouseMove(&room, bareWall(room));
    QCoreApplication::processEvents();
    const QImage before = room.grab().toImage();
    EXPECT_FALSE(room.cabinetHovered());

    PaintCounter counter;
    room.installEventFilter(&counter);
    QTest::mouseMove(&room, bareWall(room) + QPoint(3, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "a move over nothing paints nothing";

    const QPoint cabinet = inScene(room, HomeRoomLayout::cabinet);
    QTest::mouseMove(&room, cabinet);
    QCoreApplication::processEvents();
    ASSERT_TRUE(room.cabinetHovered());
    const QImage lit = room.grab().toImage();
    counter.paints = 0;
    QTest::mouseMove(&room, cabinet + QPoint(5, 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(room.cabinetHovered());
    EXPECT_EQ(counter.paints, 0) << "a move that stays on the cabinet paints nothing";

    // The outline is the ring between the cabinet and the cabinet grown by one room pixel, in the
    // room's light colour; nothing else changes.
    const QColor light = ThemeColors::color(world.model->viewEnvironment().theme, ThemeToken::roomLight);
    const QRect inner(room.roomOrigin() + (HomeRoomLayout::cabinet.topLeft() * scale).toPoint(),
                      (HomeRoomLayout::cabinet.size() * scale).toSize());
    const QRect outer = inner.adjusted(-scale, -scale, scale, scale);
    int ringPixels = 0;
    for (int y = 0; y < lit.height(); ++y)
        for (int x = 0; x < lit.width(); ++x) {
            const QPoint at(x, y);
            if (outer.contains(at) && !inner.contains(at)) {
                ASSERT_EQ(lit.pixelColor(at).rgb(), light.rgb()) << x << "," << y;
                ++ringPixels;
            } else {
                ASSERT_EQ(lit.pixel(at), before.pixel(at)) << x << "," << y;
            }
        }
    EXPECT_EQ(ringPixels, outer.width() * outer.height() - inner.width() * inner.height());
    EXPECT_NE(lit, before);

    QTest::mouseMove(&room, bareWall(room));
    QCoreApplication::processEvents();
    EXPECT_FALSE(room.cabinetHovered());
    EXPECT_EQ(room.grab().toImage(), before);

    // Leaving the room from the cabinet puts the light out too.
    QTest::mouseMove(&room, cabinet);
    QCoreApplication::processEvents();
    ASSERT_TRUE(room.cabinetHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&room, &leave);
    EXPECT_FALSE(room.cabinetHovered());
    room.removeEventFilter(&counter);
}

// An opened crate keeps its paper label out of sight until the pointer is over the crate; a crate still
// nailed shows it all the time.
TEST(RoomScene, AnOpenedCrateShowsItsLabelOnlyWhileThePointerIsOverIt) {
    RoomWorld world;
    quietRoom(world);
    StillRoom still(world);
    RoomScene& room = *still.room;
    const QPoint crate = inScene(room, rectOf(RoomLayout::crate));
    QTest::mouseMove(&room, bareWall(room));
    ASSERT_FALSE(room.crateLabelRect().isEmpty()) << "the nailed crate's label shows unhovered";

    openTheCrate(world);
    room.refresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(room.crateLabelRect().isEmpty());
    const QImage before = room.grab().toImage();

    QTest::mouseMove(&room, crate);
    QCoreApplication::processEvents();
    ASSERT_TRUE(room.crateHovered());
    const QRect label = room.crateLabelRect();
    ASSERT_FALSE(label.isEmpty());
    const QImage shown = room.grab().toImage();
    const QColor paper = ThemeColors::color(world.model->viewEnvironment().theme, ThemeToken::paper);
    EXPECT_EQ(shown.pixelColor(QPoint(label.left() + 3, label.center().y())).rgb(), paper.rgb())
        << "the label's paper";
    EXPECT_NE(shown, before);

    QTest::mouseMove(&room, bareWall(room));
    QCoreApplication::processEvents();
    EXPECT_FALSE(room.crateHovered());
    EXPECT_TRUE(room.crateLabelRect().isEmpty());
    EXPECT_EQ(room.grab().toImage(), before);
}

// The newest letter, read, asks for an answer not yet given; its id.
std::int64_t awaitReply(FlowWorld& world) {
    JourneyState journey = *world.model->state();
    Letter* newest = nullptr;
    for (Letter& letter : journey.letters)
        if (!(world.model->now() < letter.deliverAt) && !letter.encounter &&
            letter.kind != Letter::Kind::memory && (newest == nullptr || letter.id > newest->id))
            newest = &letter;
    EXPECT_NE(newest, nullptr);
    newest->replyOptions = {StoryReply{.id = "wave", .habit = "talkative", .text = {}}};
    newest->selectedReplyId.reset();
    const std::int64_t id = newest->id;
    world.model->setState(journey);
    return id;
}

// The pet asking for an answer: a click on its bubble opens that letter in the mail tab.
TEST(RoomScene, TheReplyBubbleOpensTheLetterThatAwaitsAnAnswer) {
    RoomWorld world;
    quietRoom(world);
    const std::int64_t waiting = awaitReply(world);
    RoomScene& room = *world.room();
    room.refresh();
    const L10n en(Language::en);
    ASSERT_TRUE(room.bubble());
    ASSERT_EQ(room.bubble()->text, en("home.bubble.reply"));
    world.model->navigate(MainTab::home);
    QTest::mouseClick(&room, Qt::LeftButton, {}, room.bubbleRect().center());
    EXPECT_EQ(world.model->tab(), MainTab::mail);
    EXPECT_EQ(world.model->selectedLetterID(), std::optional(waiting));
}

// The departure, the welcome home and the good night only speak: a click on them leads nowhere,
// whatever the pet's own bubble would have been about (the empty bag, unread mail).
TEST(RoomScene, TheDepartureWelcomeHomeAndGoodNightBubblesLeadNowhere) {
    enum class Moment { departure, welcomeHome, goodNight };
    enum class Own { emptyBag, unreadMail };
    struct Case {
        Moment moment;
        Own own;
        const char* name;
    };
    const std::array<Case, 6> cases{{
        {Moment::departure, Own::emptyBag, "departure, empty bag"},
        {Moment::departure, Own::unreadMail, "departure, unread mail"},
        {Moment::welcomeHome, Own::emptyBag, "welcome home, empty bag"},
        {Moment::welcomeHome, Own::unreadMail, "welcome home, unread mail"},
        {Moment::goodNight, Own::emptyBag, "good night, empty bag"},
        {Moment::goodNight, Own::unreadMail, "good night, unread mail"},
    }};
    const L10n en(Language::en);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomWorld world;
        quietRoom(world);
        if (c.moment == Moment::goodNight)
            world.lateNight(true);
        JourneyState journey = *world.model->state();
        if (c.moment == Moment::departure)
            journey.phase = JourneyState::Phase::pending;
        if (c.moment == Moment::welcomeHome) {
            journey.homecoming.emplace();
            journey.homecoming->returnedAt = world.model->now().advanced(-600);
        }
        if (c.own == Own::unreadMail)
            for (Letter& letter : journey.letters)
                if (!(world.model->now() < letter.deliverAt))
                    letter.read = false;
        world.model->setState(journey);
        if (c.own == Own::emptyBag) {
            CareState care = *world.model->care();
            care.bag.todayItem.reset();
            world.model->setCare(care);
        }
        RoomScene& room = *world.room();
        room.refresh();
        ASSERT_TRUE(room.bubble());
        const std::string expected = c.moment == Moment::departure
                                         ? en("home.status.pendingBubble",
                                              en.cityName(world.model->catalog()->city(journey.targetCityId)))
                                     : c.moment == Moment::welcomeHome ? en("home.bubble.returned")
                                                                       : *nightcapText(*world.model);
        ASSERT_EQ(room.bubble()->text, expected);

        world.model->navigate(MainTab::home);
        world.model->setCollectionTab(CollectionTab::souvenirs);
        const std::optional<std::int64_t> ritual = world.model->ritualLetterID();
        const HomePage page = world.model->homePage();
        const std::vector<Letter> letters = world.model->state()->letters;
        QTest::mouseClick(&room, Qt::LeftButton, {}, room.bubbleRect().center());
        EXPECT_EQ(world.model->tab(), MainTab::home);
        EXPECT_EQ(world.model->homePage(), page);
        EXPECT_EQ(world.model->collectionTab(), CollectionTab::souvenirs);
        EXPECT_EQ(world.model->ritualLetterID(), ritual);
        EXPECT_EQ(world.model->state()->letters, letters) << "no letter was opened";
        ASSERT_TRUE(room.bubble());
        EXPECT_EQ(room.bubble()->text, expected);
    }
}

// A souvenir given by a sponsor says whose it is at the head of its bubble, above its description.
TEST(RoomScene, ASponsoredSouvenirsBubbleCarriesItsSponsorTag) {
    RoomWorld world;
    quietRoom(world);
    const L10n en(Language::en);
    RoomScene& room = *world.room();
    const std::vector<Item>& items = world.model->catalog()->items().all();
    ASSERT_FALSE(items.empty());
    const std::string id = items.front().id;
    std::optional<int> plainHeight;
    for (const std::optional<Sponsor>& sponsor :
         {std::optional<Sponsor>(),
          std::optional(Sponsor{.id = "tea-house", .label = {{"en", "Tea House"}, {"zh-Hans", "茶馆"}}})}) {
        SCOPED_TRACE(sponsor ? "sponsored" : "plain");
        CareState care = *world.model->care();
        care.souvenirs = {
            {.id = id, .letterId = 1, .boxId = std::nullopt, .shelved = true, .sponsor = sponsor}};
        world.model->setCare(care);
        room.setSelectedSouvenir(std::nullopt);
        room.refresh();
        const auto shelf = std::ranges::find(room.hotspots(), "shelf:" + id, &RoomScene::Hotspot::id);
        ASSERT_NE(shelf, room.hotspots().end());
        QTest::mouseClick(&room, Qt::LeftButton, {}, inScene(room, shelf->rect));
        ASSERT_EQ(room.selectedSouvenir(), std::optional(id));
        ASSERT_TRUE(room.bubble());
        if (!sponsor) {
            EXPECT_FALSE(room.bubble()->sponsorTag);
            plainHeight = room.bubbleRect().height();
            continue;
        }
        ASSERT_TRUE(room.bubble()->sponsorTag);
        EXPECT_EQ(*room.bubble()->sponsorTag, en.sponsorTag(&*sponsor));
        ASSERT_TRUE(plainHeight);
        // The tag takes a line of its own above the words, 4 points apart.
        EXPECT_EQ(room.bubbleRect().height(),
                  *plainHeight +
                      SponsorTag::chipSize(QString::fromStdString(*room.bubble()->sponsorTag)).height() + 4);
        // A click on the bubble closes it.
        QTest::mouseClick(&room, Qt::LeftButton, {}, room.bubbleRect().center());
        EXPECT_EQ(room.selectedSouvenir(), std::nullopt);
        EXPECT_TRUE(!room.bubble() || !room.bubble()->sponsorTag) << "the souvenir's bubble is gone";
    }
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
    EXPECT_EQ(room.floorNote()->text.rfind(en("floor.rug.firstStay", "").substr(0, 10), 0), 0u)
        << room.floorNote()->text;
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

// The home tab with each of the room's bubbles, the cabinet under the pointer and an opened crate
// under the pointer, in both languages and themes, at a small and a large width.
TEST(RoomScene, RendersEachBubbleAndTheHoveredCabinetAndCrateInBothLanguagesAndThemes) {
    enum class Shown { souvenir, departure, welcomeHome, goodNight, reply, bag, cabinet, crate };
    const std::array<std::pair<Shown, const char*>, 8> shown{{{Shown::souvenir, "souvenir-sponsor"},
                                                              {Shown::departure, "departure"},
                                                              {Shown::welcomeHome, "welcome-home"},
                                                              {Shown::goodNight, "good-night"},
                                                              {Shown::reply, "reply"},
                                                              {Shown::bag, "bag"},
                                                              {Shown::cabinet, "cabinet-hovered"},
                                                              {Shown::crate, "crate-hovered"}}};
    for (const auto& [what, name] : shown) {
        SCOPED_TRACE(name);
        RoomWorld world;
        world.root->hide();  // the pointer finds the home tab's window
        quietRoom(world);
        const std::string souvenir = world.model->catalog()->items().all().front().id;
        for (const Look& look : looks(world.model->viewEnvironment(), {QSize(760, 980), QSize(1240, 1060)})) {
            SCOPED_TRACE(look.name);
            world.model->setLanguagePreference(look.environment.language == Language::en
                                                   ? LanguagePreference::en
                                                   : LanguagePreference::zhHans);
            JourneyState journey = *world.model->state();
            CareState care = *world.model->care();
            switch (what) {
                case Shown::souvenir:
                    care.souvenirs = {
                        {.id = souvenir,
                         .letterId = 1,
                         .boxId = std::nullopt,
                         .shelved = true,
                         .sponsor = Sponsor{.id = "tea-house",
                                            .label = {{"en", "Tea House"}, {"zh-Hans", "茶馆"}}}}};
                    break;
                case Shown::departure:
                    journey.phase = JourneyState::Phase::pending;
                    break;
                case Shown::welcomeHome:
                    journey.homecoming.emplace();
                    journey.homecoming->returnedAt = world.model->now().advanced(-600);
                    break;
                case Shown::bag:
                    care.bag.todayItem.reset();
                    break;
                case Shown::crate:
                    break;
                default:
                    break;
            }
            world.model->setState(journey);
            world.model->setCare(care);
            if (what == Shown::goodNight)
                world.lateNight(true);
            if (what == Shown::reply)
                awaitReply(world);
            if (what == Shown::crate)
                openTheCrate(world);

            auto* tab = new HomeTab(world.model.get());
            LocalizedRoot root(look.environment, tab);
            root.resize(look.size);
            root.show();
            QCoreApplication::processEvents();
            RoomScene& room = *tab->room();
            if (what == Shown::souvenir) {
                ASSERT_TRUE(clickHotspot(room, "shelf:"));
            }
            if (what == Shown::cabinet)
                QTest::mouseMove(&room, inScene(room, HomeRoomLayout::cabinet));
            if (what == Shown::crate)
                QTest::mouseMove(&room, inScene(room, rectOf(RoomLayout::crate)));
            QCoreApplication::processEvents();
            if (what == Shown::cabinet) {
                EXPECT_TRUE(room.cabinetHovered());
            } else if (what == Shown::crate) {
                EXPECT_FALSE(room.crateLabelRect().isEmpty());
            } else {
                EXPECT_TRUE(room.bubble());
            }
            keepPicture(std::string("room-") + name + "-" + look.name, root.grab().toImage());
        }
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
        world.model->setLanguagePreference(
            look.environment.language == Language::en ? LanguagePreference::en : LanguagePreference::zhHans);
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
