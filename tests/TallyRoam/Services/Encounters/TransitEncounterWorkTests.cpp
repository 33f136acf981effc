#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include "TallyRoam/Services/Encounters/HubEncounterAdapters.hpp"
#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using Status = TransitPassage::Status;

constexpr auto generous = 30s;

TEST(TransitEncounters, AnswersBecomeThePassagesNextState) {
    CourierSnapshot route;
    route.id = "gull";
    route.tier = CourierSnapshot::Tier::route;
    CourierSnapshot epic = route;
    // A copy that differs from the route courier only in its tier.
    epic.tier = CourierSnapshot::Tier::epic;
    const std::set<std::string> palette{"."};
    struct Case {
        const char* name;
        PassageResponse answer;
        // The status to save; empty means that the answer settles nothing and the passage keeps
        // the status it has.
        std::optional<Status> record;
        // Whether to wait the status interval before asking again. Both waiting and disabled do; a
        // disabled answer records nothing and yet is not treated as a failed try.
        bool wait;
    };
    const std::vector<Case> cases{
        {"waiting", {.status = PassageResponse::Status::waiting}, Status::waiting, true},
        {"paired",
         {.status = PassageResponse::Status::paired,
          .partner = EncounterPartner{{.species = "pigeon", .stage = "teen"}}},
         Status::paired,
         false},
        {"paired without a partner", {.status = PassageResponse::Status::paired}, std::nullopt, false},
        {"paired with a strange species",
         {.status = PassageResponse::Status::paired,
          .partner = EncounterPartner{{.species = "pi geon", .stage = "teen"}}},
         std::nullopt,
         false},
        {"an epic courier on the road",
         {.status = PassageResponse::Status::courier, .courier = epic},
         std::nullopt,
         false},
        {"missed", {.status = PassageResponse::Status::missed}, Status::missed, false},
        {"disabled", {.status = PassageResponse::Status::disabled}, std::nullopt, true},
    };
    // A pairing counts only with a partner that can be used: "pigeon" is recorded, while a missing
    // partner or "pi geon", with its space, leaves the record empty.
    for (const auto& c : cases) {
        const auto outcome = TransitEncounters::outcome(c.answer, palette);
        EXPECT_EQ(outcome.record, c.record) << c.name;
        EXPECT_EQ(outcome.waitStatusInterval, c.wait) << c.name;
    }
    EXPECT_FALSE(
        TransitEncounters::outcome({.status = PassageResponse::Status::paired,
                                    .partner = EncounterPartner{{.species = "pigeon", .stage = "teen"}}},
                                   palette)
            .sameRide);

    // The status is empty when no HTTP status came back at all.
    struct Refusal {
        std::optional<int> status;
        bool carried;
        std::optional<Status> record;
    };
    // A 404 abandons the passage either way, and a 409 only when carried is false. With 503 or no
    // status nothing is recorded, so the passage stays open for another try.
    for (const auto& r : {Refusal{404, false, Status::abandoned}, Refusal{404, true, Status::abandoned},
                          Refusal{409, false, Status::abandoned}, Refusal{409, true, std::nullopt},
                          Refusal{400, false, Status::abandoned}, Refusal{503, false, std::nullopt},
                          Refusal{std::nullopt, false, std::nullopt}})
        EXPECT_EQ(TransitEncounters::outcome(r.status, r.carried), r.record) << r.status.value_or(0);
}

// The work is declared after the model and the hub, so it is destroyed before them.
class TransitEncounterWorkTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    TemporaryFolder hubFolder;
    StandInHub hub{hubFolder.path()};
    std::unique_ptr<TransitEncounterWork> transit;
    // The passage start puts into the journey, kept here so that tests can look up its id in
    // requests and retry times.
    TransitPassage waiting;

    void SetUp() override {
        ensureApplication();
        start(journeyFrom("kyoto"));
    }
    // The model over `journey` with the waiting passage (unless `keepPassages`), and the work over the
    // stand-in hub with transit encounters on.
    void start(JourneyState journey, bool keepPassages = false) {
        // The last model's saves land before this start's files are written: a save still on its way
        // would otherwise replace them and hand the new model the last case's passage.
        if (model)
            model->finishSaves();
        // Each start makes a new id, so retry times and requests of an earlier passage cannot be
        // taken for this one's.
        waiting.passageId = Uuid::random();
        // The work's begin takes no calendar here, so the test makes its day keys with the current
        // calendar to match the day the work writes.
        waiting.day = DayKey::string(fixedNow(), Calendar::current());
        waiting.appearance = {.species = journey.pet.rawValue, .stage = "hatchling"};
        waiting.region = LocalizedText{{"en", "the East China Sea"}, {"zh-Hans", "东海"}};
        // The trip under way is numbered one past tripCount: with a count of 4 it is trip 5.
        waiting.tripNumber = journey.tripCount + 1;
        waiting.status = Status::waiting;
        waiting.registeredAt = fixedNow().advanced(-3600);
        // With keepPassages the journey's own passages are used as they are, be it none at all or
        // those of an earlier run.
        if (!keepPassages)
            journey.transitPassages = std::vector{waiting};
        writeSaves(folder.path(), journey, petRecord("snail"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        // Must come before refreshConfig, which is when the client reads the hub's configuration.
        hub.config.update({{"transitEncountersEnabled", true}});
        auto client = std::make_shared<HubClient>(hub.clientOptions(std::make_shared<MemorySecretStore>()));
        client->refreshConfig(Instant::now());
        transit = std::make_unique<TransitEncounterWork>(*model, std::make_shared<HubTransitAdapter>(client));
        // The model's own flag is set by hand as well, since the client's refresh above is not
        // tied to this model.
        model->updateHubBook([&](HubBook& book) { book.hubTransitEncountersEnabled = true; });
    }
    // The passage routes the work asked, in order ("POST /v1/passages", "GET /v1/passages/*").
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& r : hub.received())
            if (r.route.find("/v1/passages") != std::string::npos)
                out.push_back(r.route);
        return out;
    }
    // Earlier scripts are dropped first, so none of them answers in place of this one. Both routes
    // get the same body, whether the passage is being registered or asked after.
    void answer(const std::string& body) {
        hub.clearScripts();
        for (const char* route : {"POST /v1/passages", "GET /v1/passages/*"})
            hub.script(route, {.body = body});
    }
    // Needs at least one passage in the state; the fixture's journeys have exactly one when this
    // is called.
    Status statusNow() const { return model->state()->transitPassages->front().status; }
    // The work is done when isRunning turns false. A failed ASSERT here leaves only this helper,
    // so the calling test goes on to its own checks.
    void run() {
        transit->begin();
        ASSERT_TRUE(waitUntil([&] { return !transit->isRunning(); }, generous));
    }
};

const std::string pairedWithPigeon =
    R"({"status":"paired","partner":{"appearance":{"species":"pigeon","stage":"teen"}}})";

// The passage is already registered, so the work asks with GET and sends no second POST. The
// answer sets the next question 900 s ahead: a run at 0 s asks nothing, and one at exactly 900 s
// asks again and gets the pairing.
TEST_F(TransitEncounterWorkTest, AWaitingPassageIsAskedAfterAndItsPairingKept) {
    run();
    EXPECT_EQ(asked(), std::vector<std::string>{"GET /v1/passages/*"});
    EXPECT_EQ(hub.received().back().target, "/v1/passages/" + waiting.passageId.text());
    EXPECT_EQ(transit->retryTimes().at(waiting.passageId), fixedNow().advanced(900));

    // Not due again before the interval is over.
    run();
    EXPECT_EQ(asked().size(), 1u);

    answer(pairedWithPigeon);
    model->setNow(fixedNow().advanced(900));
    run();
    EXPECT_EQ(asked().size(), 2u);
    EXPECT_EQ(statusNow(), Status::paired);
    ASSERT_TRUE(model->state()->transitEncounterCards);
    // The pairing is kept twice, as the passage's status and as one card.
    EXPECT_EQ(model->state()->transitEncounterCards->size(), 1u);
}

// Two days out from Kyoto on the road to Tokyo, a third of the way, with no passage yet.
JourneyState onTheRoad() {
    JourneyState journey = journeyFrom("kyoto");
    const CityCatalog& catalog = shippedCatalog();
    // Goes before the fuel below, which is worked out from the cost of this leg.
    journey.setTarget("tokyo", catalog.city("kyoto").coordinate(), 300, catalog);
    journey.phase = JourneyPhase::outbound;
    journey.phaseSince = fixedNow().advanced(-2 * 86400);
    journey.openDate = DayKey::string(fixedNow(), Calendar::current());
    journey.legFuel = journey.legCost / 3;
    // With no passage saved, the work has to prepare today's itself.
    journey.transitPassages.reset();
    return journey;
}

TEST_F(TransitEncounterWorkTest, TodaysPassageOnARealLegGoesOutAsARegistrationAndItsPairingIsKept) {
    const JourneyState journey = onTheRoad();
    start(journey, true);
    ASSERT_FALSE(model->state()->transitPassages.has_value());
    answer(pairedWithPigeon);
    run();
    // Prepared in the journey and written before it went out.
    ASSERT_TRUE(model->state()->transitPassages);
    ASSERT_EQ(model->state()->transitPassages->size(), 1u);
    const TransitPassage passage = model->state()->transitPassages->front();
    EXPECT_EQ(passage.day, journey.openDate);
    EXPECT_EQ(passage.tripNumber, journey.tripCount + 1);
    EXPECT_EQ(passage.phase, JourneyPhase::outbound);

    ASSERT_EQ(asked(), std::vector<std::string>{"POST /v1/passages"});
    const auto sent = hub.received().back();
    EXPECT_TRUE(sent.signatureChecked);
    const auto body = nlohmann::json::parse(sent.body);
    // The id sent is the saved one, so a later question or another try speaks of the same passage.
    EXPECT_EQ(body["passageId"], passage.passageId.text());
    EXPECT_EQ(body["cell"], passage.cell);
    EXPECT_EQ(body["appearance"]["species"], journey.pet.rawValue);
    EXPECT_EQ(body["appearance"]["stage"], "hatchling");
    // A journey without a vehicle leaves the field out altogether.
    EXPECT_FALSE(body.contains("vehicleId"));

    EXPECT_EQ(passage.status, Status::paired);
    ASSERT_TRUE(model->state()->transitEncounterCards);
    const TransitEncounterCard card = model->state()->transitEncounterCards->front();
    EXPECT_EQ(card.id, passage.passageId);
    EXPECT_EQ(card.partner, (EncounterAppearance{.species = "pigeon", .stage = "teen"}));
    EXPECT_FALSE(card.region.empty());
    EXPECT_FALSE(card.sameRidePhoto.has_value());

    // Kept: the next start reads the same passage and card, and nothing more is asked for the day.
    start(*model->state(), true);
    EXPECT_EQ(model->state()->transitPassages->front(), passage);
    EXPECT_EQ(model->state()->transitEncounterCards->front(), card);
    run();
    // The one request is the registration from before the restart; a paired passage is settled and
    // is not asked after.
    EXPECT_EQ(asked().size(), 1u);
}

// Only 409 and 400 end the passage. Every other answer leaves it pending with a time for the next
// try: a disabled hub gets the status interval, the rest the registration interval. That holds for
// the 429 too, whose retryAfter of 30 does not set the time.
TEST_F(TransitEncounterWorkTest, ARefusedRegistrationEndsThePassageOnlyWhenTheHubMeansIt) {
    struct Case {
        StandInHub::Script script;
        Status status;
        double retry;  // s after now, while the passage is still open
    };
    const Case cases[] = {
        {{.status = 409}, Status::abandoned, TransitEncounters::registrationRetry},
        {{.status = 400}, Status::abandoned, TransitEncounters::registrationRetry},
        {{.status = 503}, Status::pendingRegistration, TransitEncounters::registrationRetry},
        {{.status = 429, .retryAfter = 30},
         Status::pendingRegistration,
         TransitEncounters::registrationRetry},
        {{.body = R"({"status":"disabled"})"}, Status::pendingRegistration, TransitEncounters::statusRetry},
        {{.body = R"({"status":"paired","partner":{"appearance":{"species":"<b>x</b>","stage":"teen"}}})"},
         Status::pendingRegistration,
         TransitEncounters::registrationRetry},
        {{.body = R"({"status":"paired","partner":[1,2]})"},
         Status::pendingRegistration,
         TransitEncounters::registrationRetry},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.script.status) + " " + c.script.body;
        // A new journey without a passage for each case, so neither the retry time nor the status
        // of the last case can leak into this one.
        start(onTheRoad(), true);
        hub.clearScripts();
        hub.script("POST /v1/passages", c.script);
        run();
        ASSERT_TRUE(model->state()->transitPassages) << what;
        const TransitPassage passage = model->state()->transitPassages->front();
        EXPECT_EQ(passage.status, c.status) << what;
        // No card is made either, even where the answer said paired but its partner could not be
        // used.
        EXPECT_FALSE(model->state()->transitEncounterCards.has_value()) << what;
        // An abandoned passage is not tried again, so the retry value in its rows is only a
        // filler.
        if (c.status != Status::abandoned) {
            ASSERT_TRUE(transit->retryTimes().contains(passage.passageId)) << what;
            EXPECT_EQ(transit->retryTimes().at(passage.passageId), fixedNow().advanced(c.retry)) << what;
        }
    }
}

TEST_F(TransitEncounterWorkTest, NothingIsSentWithoutConsentAndAbandoningClosesEveryPassage) {
    model->setEncountersEnabled(false);
    run();
    EXPECT_TRUE(asked().empty());

    model->setEncountersEnabled(true);
    // The hub no longer knows the passage, so there is nothing left to wait for and it is
    // abandoned.
    hub.script("GET /v1/passages/*", {.status = 404});
    run();
    EXPECT_EQ(statusNow(), Status::abandoned);

    // Starts over with a new waiting passage, since the one above is closed already.
    TransitEncounterWorkTest::SetUp();
    // Takes effect at once, without a run: the passage is closed and its retry time is dropped.
    transit->abandon();
    EXPECT_EQ(statusNow(), Status::abandoned);
    EXPECT_TRUE(transit->retryTimes().empty());
}

}  // namespace
}  // namespace roam::app
