// The flows whose answer tells the user that something was kept (a stray letter forwarded, a driver
// answered, a wish taken) answer only once it is on disk: over a data folder that takes no writes they
// answer no, the model never shows the change, and the error line says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Flows/Hub/CorrespondenceFixture.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

constexpr std::int64_t postcardLetter = 900;

// A journey with a stray letter at the door and a read letter carrying a postcard from a befriended
// crew, who suggest Tokyo.
JourneyState journeyWithMailToAnswer() {
    JourneyState journey = journeyFrom("shanghai");
    const RideVehicle& vehicle = shippedCatalog().vehicles().all().front();
    RideTicket ticket;
    ticket.vehicle = vehicle;
    ticket.firstDate = "2026-03-01";
    ticket.rideCount = 3;
    ticket.friendSince = "2026-03-05";
    journey.rideBook[ticket.id()] = ticket;
    Letter letter;
    letter.id = postcardLetter;
    letter.kind = Letter::Kind::postcard;
    letter.date = "2026-03-13";
    letter.pet = journey.pet;
    letter.cityId = "shanghai";
    letter.deliverAt = fixedNow().advanced(-3600);
    letter.read = true;
    letter.texts = LocalizedText{{"en", "A card came with the crew's regards."},
                                 {"zh-Hans", "乘务员托我带来一张明信片。"}};
    DriverPostcard postcard;
    postcard.vehicleId = vehicle.id;
    postcard.texts = LocalizedText{{"en", "We waved at your bridge."}, {"zh-Hans", "我们朝你的桥挥了挥手。"}};
    postcard.cityId = "tokyo";
    letter.driverPostcard = postcard;
    journey.letters.push_back(letter);
    journey.strayLetters =
        std::vector<StrayLetter>{claimedHubLetter(Uuid::random(), fixedNow().advanced(-3600))};
    return journey;
}

// What a flow that answers through a callback answered.
bool answerOf(const std::function<void(std::function<void(bool)>)>& act) {
    std::optional<bool> answer;
    act([&](bool saved) { answer = saved; });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(60)));
    return answer.value_or(false);
}

TEST(SavedAnswers, AFlowAnswersYesOnlyOnceItsChangeIsOnDiskAndAFailedWriteShowsNothingOfIt) {
    ensureApplication();
    struct Case {
        const char* name;
        std::function<bool(AppModel&)> act;  // the flow's answer, once it has one
    };
    const std::vector<Case> cases = {
        {"forwarding the stray letter",
         [](AppModel& model) {
             HomeFlows home(model, fixedNow);
             home.showStrayLetter();
             return home.forwardStrayLetter();
         }},
        {"answering the driver",
         [](AppModel& model) {
             return PresenceFlows(model, fixedNow).replyToDriver(postcardLetter, PenPalCategory::road) ==
                    FlowOutcome::done;
         }},
        {"taking the driver's city as the wish",
         [](AppModel& model) { return WishFlows(model, {}, fixedNow).setDriverWish(postcardLetter); }},
        {"saving a written wish",
         [](AppModel& model) {
             WishFlows wishes(model, {}, fixedNow);
             return answerOf([&](std::function<void(bool)> done) { wishes.setWish("Paris", done); });
         }},
    };
    for (const Case& c : cases) {
        for (const bool writable : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (writable ? ", writable folder" : ", read-only folder"));
            TemporaryFolder folder;
            const fs::path data = folder.path() / "data";
            HostileFolder hostile(data);
            if (!writable && !hostile.canFail())
                GTEST_SKIP() << "running as root without the right to mount a file system";
            writeSaves(data, journeyWithMailToAnswer(), petRecord("pigeon"));
            MemoryUserDefaults defaults;
            AppModel model({.defaults = &defaults,
                            .directory = data,
                            .now = fixedNow,
                            .applicationContent = shippedContent()});
            ASSERT_FALSE(model.isLocked());
            const JourneyState journey = *model.state();
            const CareState care = *model.care();
            if (!writable)
                hostile.makeReadOnly();
            // Whether the model ever held something the flow changed before it was kept.
            bool showedUnkept = false;
            const auto watch = [&] {
                showedUnkept = showedUnkept || (model.state() && *model.state() != journey) ||
                               (model.care() && *model.care() != care);
            };
            QObject::connect(&model, &AppModel::stateChanged, watch);
            QObject::connect(&model, &AppModel::careChanged, watch);

            const bool answer = c.act(model);
            if (writable) {
                EXPECT_TRUE(answer);
                // On disk by the time of the answer, with no save still on its way.
                EXPECT_TRUE(model.savesIdle());
                const StoredSaves saved = readSaves(data);
                EXPECT_EQ(saved.journey, model.state());
                EXPECT_EQ(saved.care, model.care());
                EXPECT_TRUE(*model.state() != journey || *model.care() != care);
                EXPECT_FALSE(model.lastError());
            } else {
                EXPECT_FALSE(answer);
                settleSaves(model);
                EXPECT_FALSE(showedUnkept) << "the model showed a change that was never kept";
                EXPECT_EQ(*model.state(), journey);
                EXPECT_EQ(*model.care(), care);
                EXPECT_TRUE(model.lastError());
                EXPECT_FALSE(model.wishReply());
                hostile.makeWritable();
            }
        }
    }
}

}  // namespace
}  // namespace roam::app
