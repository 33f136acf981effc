#include <gtest/gtest.h>

#include <mutex>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include "TallyRoam/Services/Encounters/TransitEncounterWork.hpp"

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
    epic.tier = CourierSnapshot::Tier::epic;
    const std::set<std::string> palette{"."};
    struct Case {
        const char* name;
        PassageResponse answer;
        std::optional<Status> record;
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

    struct Refusal {
        std::optional<int> status;
        bool carried;
        std::optional<Status> record;
    };
    for (const auto& r : {Refusal{404, false, Status::abandoned}, Refusal{404, true, Status::abandoned},
                          Refusal{409, false, Status::abandoned}, Refusal{409, true, std::nullopt},
                          Refusal{400, false, Status::abandoned}, Refusal{503, false, std::nullopt},
                          Refusal{std::nullopt, false, std::nullopt}})
        EXPECT_EQ(TransitEncounters::outcome(r.status, r.carried), r.record) << r.status.value_or(0);
}

class StandInTransitHub final : public TransitHub {
  public:
    PassageResponse answer{.status = PassageResponse::Status::paired,
                           .partner = EncounterPartner{{.species = "pigeon", .stage = "teen"}}};
    std::optional<int> refuse;

    PassageResponse registerPassage(const TransitPassage& passage) override {
        record("register " + passage.passageId.text());
        return reply();
    }
    PassageResponse passageStatus(const Uuid& id) override {
        record("status " + id.text());
        return reply();
    }
    std::vector<std::string> calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }

  private:
    PassageResponse reply() {
        if (refuse)
            throw TransitHubError(refuse, "refused");
        return answer;
    }
    void record(std::string call) {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

class TransitEncounterWorkTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<StandInTransitHub> hub = std::make_shared<StandInTransitHub>();
    std::unique_ptr<TransitEncounterWork> transit;
    TransitPassage waiting;

    void SetUp() override {
        ensureApplication();
        JourneyState journey = journeyFrom("kyoto");
        waiting.passageId = Uuid::random();
        waiting.day = DayKey::string(fixedNow(), Calendar::current());
        waiting.appearance = {.species = journey.pet.rawValue, .stage = "hatchling"};
        waiting.region = LocalizedText{{"en", "the East China Sea"}, {"zh-Hans", "东海"}};
        waiting.tripNumber = journey.tripCount + 1;
        waiting.status = Status::waiting;
        waiting.registeredAt = fixedNow().advanced(-3600);
        journey.transitPassages = std::vector{waiting};
        writeSaves(folder.path(), journey, petRecord("snail"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        transit = std::make_unique<TransitEncounterWork>(*model, hub);
        model->setHubTransitEncountersEnabled(true);
    }
    Status statusNow() const { return model->state()->transitPassages->front().status; }
    void run() {
        transit->begin();
        ASSERT_TRUE(waitUntil([&] { return !transit->isRunning(); }, generous));
    }
};

TEST_F(TransitEncounterWorkTest, AWaitingPassageIsAskedAfterAndItsPairingKept) {
    hub->answer = {.status = PassageResponse::Status::waiting};
    run();
    EXPECT_EQ(hub->calls(), (std::vector<std::string>{"status " + waiting.passageId.text()}));
    EXPECT_EQ(transit->retryTimes().at(waiting.passageId), fixedNow().advanced(900));

    // Not due again before the interval is over.
    run();
    EXPECT_EQ(hub->calls().size(), 1u);

    hub->answer = {.status = PassageResponse::Status::paired,
                   .partner = EncounterPartner{{.species = "pigeon", .stage = "teen"}}};
    model->setNow(fixedNow().advanced(900));
    run();
    EXPECT_EQ(hub->calls().size(), 2u);
    EXPECT_EQ(statusNow(), Status::paired);
    ASSERT_TRUE(model->state()->transitEncounterCards);
    EXPECT_EQ(model->state()->transitEncounterCards->size(), 1u);
}

TEST_F(TransitEncounterWorkTest, NothingIsSentWithoutConsentAndAbandoningClosesEveryPassage) {
    model->setEncountersEnabled(false);
    run();
    EXPECT_TRUE(hub->calls().empty());

    model->setEncountersEnabled(true);
    hub->refuse = 404;
    run();
    EXPECT_EQ(statusNow(), Status::abandoned);

    TransitEncounterWorkTest::SetUp();
    transit->abandon();
    EXPECT_EQ(statusNow(), Status::abandoned);
    EXPECT_TRUE(transit->retryTimes().empty());
}

}  // namespace
}  // namespace roam::app
