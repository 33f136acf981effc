#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Flows/Departure/DepartureContent.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
using Document = StandInHub::Document;

// The asterisk takes the place of the city, so a count on this route does not tell one city from
// another.
constexpr const char* contentRoute = "GET /v1/cities/*/content";
constexpr std::int64_t kyotoTrip = 99;

// A souvenir of Kyoto as the hub writes it.
Document kyotoMoss() {
    return Document::parse(R"({"id":"kyoto-moss","kind":"souvenir","rarity":"uncommon","icon":"shell",
        "cityId":"kyoto","names":{"en":"Moss jar","zh-Hans":"苔藓瓶"},
        "descriptions":{"en":"Green in glass.","zh-Hans":"玻璃里的一点绿。"}})");
}

// generating set to true means that the hub is still writing, which is what leads to a second ask.
Document kyotoAnswer(bool generating, Document items) {
    return Document{{"schemaVersion", 1}, {"cityId", "kyoto"},        {"language", "en"},
                    {"disabled", false},  {"generating", generating}, {"items", std::move(items)}};
}

// A journey that started today in Shanghai, with one trip to Kyoto waiting for its city's content.
JourneyState startedToday(std::optional<std::vector<std::string>> entries = std::nullopt) {
    JourneyState journey = JourneyState::newJourney(7, "shanghai", std::nullopt, "2026-03-14", fixedNow(),
                                                    std::nullopt, std::nullopt, shippedCatalog());
    // A trip without a list is pending. Any list, even an empty one, marks it as claimed, and
    // beginDepartureContent() then passes it over.
    journey.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{
        {kyotoTrip, TripContentSnapshot{.cityID = "kyoto", .entryIDs = std::move(entries)}}};
    return journey;
}

// A real model over a data folder, the stand-in hub on loopback and the departure content between them.
struct DepartureWorld {
    // Members are built in this order and destroyed in reverse: the time zone is set before
    // anything else exists, and departure goes before the model it was built on.
    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    StandInHub hub{folder.path()};
    MemoryUserDefaults defaults;
    std::shared_ptr<HubClient> client =
        std::make_shared<HubClient>(hub.clientOptions(std::make_shared<MemorySecretStore>()));
    double retryDelay;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DepartureContent> departure;
    std::vector<std::int64_t> ended;

    // With a delay of 0 the second ask follows without a wait; a test that has to act between the
    // two asks passes a longer one. The saves are written before restart() because the model loads
    // them there.
    explicit DepartureWorld(const JourneyState& journey, double retryDelay = 0) : retryDelay(retryDelay) {
        ensureApplication();
        writeSaves(folder.path() / "data", journey, petRecord("pigeon"));
        restart();
    }

    void restart() {
        // The departure was built on the model, so it is dropped first. The old model goes before
        // the new one is made, so that two models never share the data folder.
        departure.reset();
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path() / "data",
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent(),
                                                             .lazyContentRetryDelay = retryDelay});
        departure = std::make_unique<DepartureContent>(*model, client, fixedNow);
        QObject::connect(departure.get(), &DepartureContent::tripEnded,
                         [this](std::int64_t trip) { ended.push_back(trip); });
    }
    // Waits for every started task to end.
    void settle(std::size_t tasks = 1) {
        // ended is not cleared by restart(), so tasks counts from the start of the world. A failed
        // ASSERT leaves only this function, and the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return ended.size() >= tasks; }, 60s));
    }
    // The journey must have this trip in its map, or at() throws. nullopt means not claimed yet,
    // an empty list claimed but without content.
    std::optional<std::vector<std::string>> entriesOf(std::int64_t trip) const {
        return model->state()->remoteContentByTrip->at(trip).entryIDs;
    }
    std::string journeyBytes() const { return fileBytes(folder.path() / "data" / "journey.json"); }
};

TEST(DepartureContent, ATripsCityContentIsKeptForThatTripAcrossARestart) {
    const Document writing = kyotoAnswer(true, Document::array());
    struct Case {
        const char* what;
        std::optional<StandInHub::Script> first;  // the answer to the first ask
        std::optional<Document> content;          // the hub's own answer; none: still writing
        std::vector<std::string> entries;
        std::size_t asks;
    };
    // Only an answer that is still generating earns a second ask. A failed first ask and an empty
    // answer that is finished both end at 1, and a second answer for another city is dropped,
    // leaving the trip with its empty list.
    const std::vector<Case> cases{
        {"delivered at once", std::nullopt, kyotoAnswer(false, {kyotoMoss()}), {"kyoto-moss"}, 1},
        {"delivered on the second ask", StandInHub::Script{.body = writing.dump(), .times = 1},
         kyotoAnswer(false, {kyotoMoss()}), {"kyoto-moss"}, 2},
        {"still writing after the second ask", std::nullopt, std::nullopt, {}, 2},
        {"the second answer is not for this city", StandInHub::Script{.body = writing.dump(), .times = 1},
         Document{{"schemaVersion", 1}, {"cityId", "paris"}, {"language", "en"}, {"disabled", false},
                  {"items", {kyotoMoss()}}},
         {}, 2},
        {"the hub has nothing and is done", std::nullopt, kyotoAnswer(false, Document::array()), {}, 1},
        {"the first ask fails", StandInHub::Script{.status = 503}, std::nullopt, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DepartureWorld world(startedToday());
        // A script with times = 1 answers once and then gives way to cityContent, which is how the
        // first and second answers of a row can differ.
        if (c.first)
            world.hub.script(contentRoute, *c.first);
        if (c.content)
            world.hub.cityContent["kyoto"] = *c.content;
        EXPECT_EQ(world.departure->beginDepartureContent(), FlowOutcome::done);
        EXPECT_EQ(world.entriesOf(kyotoTrip), std::vector<std::string>{});  // claimed before any answer
        world.settle();
        EXPECT_EQ(world.hub.count(contentRoute), c.asks);  // never a third ask
        EXPECT_EQ(world.entriesOf(kyotoTrip), c.entries);
        EXPECT_TRUE(world.departure->runningTrips().empty());
        // The delivered item must be in the catalog as well as in the trip's list, and in neither
        // when nothing usable came.
        EXPECT_EQ((world.model->catalog()->items().find("kyoto-moss") != nullptr), !c.entries.empty());

        world.restart();
        EXPECT_EQ(world.entriesOf(kyotoTrip), c.entries);
        // A trip is fetched once: claimed, it is not pending any more.
        EXPECT_EQ(world.departure->beginDepartureContent(), FlowOutcome::unchanged);
        EXPECT_EQ(world.hub.count(contentRoute), c.asks);
    }
}

TEST(DepartureContent, TripsAreClaimedEvenWhenNothingIsFetched) {
    struct Case {
        const char* what;
        bool cityContent;
        std::optional<std::vector<std::string>> entries;  // the trip's before the call
        FlowOutcome outcome;
        std::optional<std::vector<std::string>> after;
    };
    for (const Case& c : {
             // With city content off the trip is claimed all the same and the outcome is done,
             // though the hub is never asked.
             Case{"city content switched off", false, std::nullopt, FlowOutcome::done, std::vector<std::string>{}},
             Case{"fetched before", true, std::vector<std::string>{"kyoto-old"}, FlowOutcome::unchanged,
                  std::vector<std::string>{"kyoto-old"}},
         }) {
        SCOPED_TRACE(c.what);
        DepartureWorld world(startedToday(c.entries));
        world.model->setCityContentEnabled(c.cityContent);
        const std::string before = world.journeyBytes();
        EXPECT_EQ(world.departure->beginDepartureContent(), c.outcome);
        EXPECT_TRUE(world.departure->runningTrips().empty());
        // Only an unchanged outcome must leave the file byte for byte as it was; a claim has to be
        // written, since the restart below reads it back.
        if (c.outcome == FlowOutcome::unchanged) {
            EXPECT_EQ(world.journeyBytes(), before);
        }
        world.restart();
        EXPECT_EQ(world.entriesOf(kyotoTrip), c.after);
        EXPECT_EQ(world.hub.count(contentRoute), 0u);
    }
}

TEST(DepartureContent, ContentIsNotTiedToATripWhoseLettersChoseTheirStories) {
    JourneyState journey = startedToday();
    Letter letter;
    letter.id = 1;
    letter.kind = Letter::Kind::daily;
    // This letter belongs to the Kyoto trip and already names its story. Without it the trip would
    // list kyoto-moss, as in the first test.
    letter.tripNumber = kyotoTrip;
    letter.storyId = "kyoto-gates";
    letter.deliverAt = fixedNow();
    journey.letters.push_back(letter);
    DepartureWorld world(journey);
    world.hub.cityContent["kyoto"] = kyotoAnswer(false, {kyotoMoss()});
    world.departure->beginDepartureContent();
    world.settle();
    EXPECT_TRUE((world.model->catalog()->items().find("kyoto-moss") != nullptr));  // the catalog has it
    EXPECT_EQ(world.entriesOf(kyotoTrip), std::vector<std::string>{});           // the trip does not
}

TEST(DepartureContent, AStartMovedWhileTheHubIsAskedDropsTheAnswer) {
    DepartureWorld world(startedToday(), 1);
    world.hub.cityContent["kyoto"] = kyotoAnswer(true, Document::array());  // asks again after a second
    LetterFlows letters(*world.model, fixedNow);
    // The journey flows reach the departure content through these two callbacks, so moving the
    // start can cancel the old trip's task and begin the content of the new journey.
    JourneyFlows journey(*world.model, fixedNow, letters,
                         {.cancelDepartureContent = [&] { world.departure->cancelAll(); },
                          .beginDepartureContent = [&] { world.departure->beginDepartureContent(); }});
    world.model->setNow(fixedNow());
    world.departure->beginDepartureContent();
    // One ask has gone out and the next is a second away, so the start is moved between the two.
    ASSERT_TRUE(waitUntil([&] { return world.hub.count(contentRoute) == 1; }, 60s));
    // From now on a second ask would bring the moss. Its absence from the catalog at the end
    // therefore shows that the old task was dropped, not that the hub had nothing to give.
    world.hub.cityContent["kyoto"] = kyotoAnswer(false, {kyotoMoss()});

    const std::int64_t generation = world.model->backgroundGeneration();
    ASSERT_EQ(journey.setStart("kyoto"), FlowOutcome::done);
    EXPECT_GT(world.model->backgroundGeneration(), generation);
    // The new journey may have trips of its own running, so the check looks for the old trip's
    // number and does not expect an empty list.
    const std::vector<std::int64_t> running = world.departure->runningTrips();
    EXPECT_EQ(std::count(running.begin(), running.end(), kyotoTrip), 0);
    // A cancelled trip reports its end too. Other trips may end before it, so settle(), which
    // counts any of them, would not be enough here.
    ASSERT_TRUE(waitUntil(
        [&] { return std::count(world.ended.begin(), world.ended.end(), kyotoTrip) > 0; }, 60s));
    const std::vector<StandInHub::Received> asked = world.hub.received();
    // Asks for the new journey's cities may be among those received, so only the ones for Kyoto
    // are counted.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const auto& r) { return r.target.starts_with("/v1/cities/kyoto/"); }),
              1);  // the second ask for the old trip never went out
    EXPECT_EQ(world.model->catalog()->items().find("kyoto-moss"), nullptr);
    world.restart();
    EXPECT_EQ(world.model->state()->homeCityId, "kyoto");
}

TEST(DepartureContent, ASnapshotClaimsNothing) {
    ensureApplication();
    MemoryUserDefaults defaults;
    AppModel snapshot(snapshotModelOptions({.defaults = &defaults, .applicationContent = shippedContent()}));
    // The client is null because a snapshot is refused before a hub is needed.
    DepartureContent departure(snapshot, nullptr, fixedNow);
    EXPECT_EQ(departure.beginDepartureContent(), FlowOutcome::refused);
}

}  // namespace
}  // namespace roam::app
