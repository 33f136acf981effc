#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A hub stand-in behind the resolver seam: it answers at once, or holds its answer until the test lets
// it go (after the wish's time-out has already decided).
struct FakeHub {
    WishResolveOutput answer;
    bool hold = false;
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);

    WishEngine::RemoteResolver resolver() const {
        return [answer = answer, hold = hold, released = released, asked = asked](
                   std::string_view, Language, const std::vector<std::string>&, std::stop_token) {
            ++*asked;
            if (hold)
                released.wait();
            return answer;
        };
    }
};

struct WishLaunch {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<WishFlows> wishes;

    explicit WishLaunch(const FakeHub& hub, double timeout = 10) {
        ensureApplication();
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("snail"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent(),
                                                             .wishTimeout = timeout});
        wishes = std::make_unique<WishFlows>(*model, hub.resolver(), fixedNow);
    }
    std::optional<bool> save(std::string_view text) {
        std::optional<bool> result;
        wishes->setWish(text, [&](bool saved) { result = saved; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 60s));
        return result;
    }
    WishTarget stored() const { return WishEngine::target(*model->care()); }
    CareState storedOnDisk() const {
        return decodeJsonText<CareState>(fileBytes(folder.path() / "care.json"));
    }
};

TEST(WishFlows, TheHubsAnswerIsTheWishAndIsSaved) {
    FakeHub hub;
    hub.answer.cities = {"paris"};
    WishLaunch app(hub);
    EXPECT_EQ(app.save("  somewhere with old bridges \n"), true);
    EXPECT_EQ(*hub.asked, 1);
    // The hub's place, as the catalog knows it; the text alone names none.
    EXPECT_EQ(app.stored().cityIds.size(), 1u);
    EXPECT_TRUE(WishEngine::localTarget("somewhere with old bridges", {}, *app.model->catalog()).cityIds.empty());
    EXPECT_EQ(app.model->care()->wish, "somewhere with old bridges");
    EXPECT_EQ(app.storedOnDisk().wish, "somewhere with old bridges");
    EXPECT_FALSE(app.model->isSavingWish());
    ASSERT_TRUE(app.model->wishReply().has_value());
    EXPECT_NE(*app.model->wishReply(), WishReply::unmatched);

    // The same wish again, already resolved: nobody is asked.
    EXPECT_EQ(app.save("somewhere with old bridges"), true);
    EXPECT_EQ(*hub.asked, 1);

    // Clearing it asks nobody, saves, and leaves no reply.
    EXPECT_EQ(app.save(""), true);
    EXPECT_EQ(*hub.asked, 1);
    EXPECT_FALSE(app.model->care()->wish.has_value());
    EXPECT_FALSE(app.storedOnDisk().wish.has_value());
    EXPECT_FALSE(app.model->wishReply().has_value());
}

TEST(WishFlows, AHubThatMissesTheTimeOutLosesToTheLocalMatchAndItsLateAnswerIsIgnored) {
    FakeHub hub;
    hub.answer.cities = {"lima"};
    hub.hold = true;
    WishLaunch app(hub, 0.05);
    EXPECT_EQ(app.save("Paris"), true);
    const WishTarget local = WishEngine::localTarget("Paris", {}, *app.model->catalog());
    EXPECT_EQ(app.stored().cityIds, local.cityIds);
    hub.release->set_value();  // the late answer arrives now
    QCoreApplication::processEvents();
    EXPECT_EQ(app.stored().cityIds, local.cityIds);
    EXPECT_FALSE(app.stored().cityIds.contains("lima"));
}

TEST(WishFlows, WithTheResolverSwitchedOffTheLocalMatchDecidesAndNothingMatchedIsUnmatched) {
    FakeHub hub;
    hub.answer.cities = {"paris"};
    WishLaunch app(hub);
    app.model->setWishResolveEnabled(false);
    EXPECT_EQ(app.save("qqqq zzzz"), true);
    EXPECT_EQ(*hub.asked, 0);
    EXPECT_EQ(app.model->wishReply(), WishReply::unmatched);
}

TEST(WishFlows, AnOlderSaveWhoseAnswerComesLateIsDroppedAndTheNewestOwnsTheSavingFlag) {
    FakeHub hub;
    hub.answer.cities = {"paris"};
    WishLaunch app(hub);
    std::optional<bool> first, second;
    app.wishes->setWish("Paris", [&](bool saved) { first = saved; });
    app.wishes->setWish("Kyoto", [&](bool saved) { second = saved; });
    EXPECT_TRUE(app.model->isSavingWish());
    ASSERT_TRUE(waitUntil([&] { return first && second; }, 60s));
    EXPECT_FALSE(*first);
    EXPECT_TRUE(*second);
    EXPECT_EQ(app.model->care()->wish, "Kyoto");
    EXPECT_FALSE(app.model->isSavingWish());
}

TEST(WishFlows, AnyTextIsAnsweredOrRefusedAndNeverBreaksTheMatcher) {
    const struct {
        const char* name;
        std::string text;
        bool saved;
    } cases[] = {
        {"forty characters", std::string(40, 'a'), true},
        {"forty-one characters", std::string(41, 'a'), false},
        {"ten kilobytes", std::string(10 * 1024, 'x'), false},
        {"control characters", std::string("Par\x01is\x1b[31m\x7f", 13), true},
        {"right-to-left override", "\u202Esirap\u202C", true},
        {"only emoji", "\U0001F30A\U0001F3D4\U0001F5FC", true},
        {"markup", "<b>Paris</b><img src=x>", true},
        {"not UTF-8", std::string("\xff\xfe Paris", 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHub hub;
        WishLaunch app(hub);
        const std::int64_t generation = app.model->wishSaveGeneration();
        EXPECT_EQ(app.save(c.text), c.saved);
        if (!c.saved)
            EXPECT_EQ(app.model->wishSaveGeneration(), generation);
        else
            EXPECT_EQ(app.model->care()->wish, text::trimmed(c.text));
    }
}

// A wish that turns the pet's road is two writes: the redrawn journey, then the pet's record holding the
// wish. When the record cannot be written (a folder stands where it goes) after the journey's write went
// through, the wish is not taken: the model and the journey file keep the old road and the old wish.
TEST(WishFlows, AWishWhosePetRecordCannotBeWrittenLeavesTheModelAndTheJourneyFileAsTheyWere) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "the pet's record cannot be written" : "both written");
        FakeHub hub;
        hub.answer.cities = {"paris"};
        WishLaunch app(hub);
        // At home, waiting to leave: a wish may still choose where the next trip goes.
        JourneyState waiting = *app.model->state();
        waiting.phase = JourneyState::Phase::pending;
        waiting.phaseSince = fixedNow();
        app.model->setState(waiting);
        ASSERT_TRUE(app.model->persist());
        const JourneyState journey = *app.model->state();
        const CareState care = *app.model->care();
        const std::string journeyFile = fileBytes(app.folder.path() / "journey.json");
        if (blocked) {
            fs::remove(app.folder.path() / "care.json");
            fs::create_directories(app.folder.path() / "care.json" / "blocked");
        }

        EXPECT_EQ(app.save("Paris"), !blocked);
        if (!blocked) {
            // The wish redraws the road, so the failing case's journey write is a real one.
            EXPECT_NE(app.model->state()->targetCityId, journey.targetCityId);
            EXPECT_NE(fileBytes(app.folder.path() / "journey.json"), journeyFile);
            EXPECT_EQ(app.storedOnDisk().wish, "Paris");
            continue;
        }
        EXPECT_EQ(*app.model->state(), journey);
        EXPECT_EQ(*app.model->care(), care);
        EXPECT_EQ(fileBytes(app.folder.path() / "journey.json"), journeyFile);
        EXPECT_FALSE(app.model->wishReply().has_value());
        EXPECT_TRUE(app.model->lastError());
    }
}

// A read letter whose crew invites the pet to Tokyo, and the wish card holding a draft of its own.
TEST(WishFlows, APostcardsCityWaitsForAnUnsavedDraftAndOnceAdoptedDiscardsIt) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    JourneyState journey = journeyFrom("kyoto");
    Letter letter = journey.letters.front();
    letter.id = 900;
    letter.read = true;
    letter.deliverAt = fixedNow().advanced(-60);
    DriverPostcard card;
    card.vehicleId = shippedCatalog().vehicles().all().front().id;
    card.cityId = "tokyo";
    letter.driverPostcard = card;
    journey.letters.push_back(letter);
    writeSaves(folder.path(), journey, petRecord("snail"));
    AppModel model({.defaults = &defaults,
                    .directory = folder.path(),
                    .now = fixedNow,
                    .applicationContent = shippedContent()});
    WishEditor& editor = WishEditor::of(model);
    WishFlows wishes(model, {}, fixedNow);

    editor.setDraft("somewhere with old bridges");
    ASSERT_TRUE(editor.hasUnsavedChanges());
    EXPECT_FALSE(wishes.setDriverWish(900));
    EXPECT_FALSE(model.care()->wish.has_value());
    EXPECT_EQ(editor.draft(), "somewhere with old bridges");

    // A field left blank over no saved wish loses nothing: the city is adopted and the field let go.
    editor.setDraft("   ");
    ASSERT_FALSE(editor.hasUnsavedChanges());
    ASSERT_TRUE(wishes.setDriverWish(900));
    EXPECT_TRUE(wishes.isWishingFor(model.catalog()->city("tokyo")));
    EXPECT_FALSE(editor.draft().has_value());
    settleSaves(model);
    EXPECT_EQ(decodeJsonText<CareState>(fileBytes(folder.path() / "care.json")).wish, model.care()->wish);
}

}  // namespace
}  // namespace roam::app
