/*
 * Checks when TripFootprints fetches and shows the footprints of a journey's destination. The
 * network path and the fetch are both played by the fixture: refreshIfNeeded starts a watch, the
 * monitor hands its callback to the test, and a reported path lets a fetch begin. The tests count
 * the fetches and read visible() to see what is kept for a key, what is hidden, and what stops the
 * watch.
 */
#include <gtest/gtest.h>

#include <atomic>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include "TallyRoam/Services/Encounters/TripFootprints.hpp"

#include <QCoreApplication>

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

constexpr auto generous = 30s;

// The network path as a test sets it.
class ManualMonitor final : public NetworkMonitor {
  public:
    // Only borrows the pointer; the fixture owns the function it points to.
    explicit ManualMonitor(std::function<void(bool)>* report) : report_(report) {}
    // Hands the callback to the test, which then plays the network by calling it. Until this has
    // run, the fixture's report is empty.
    void start(std::function<void(bool)> report) override { *report_ = std::move(report); }

  private:
    std::function<void(bool)>* report_;
};

class TripFootprintsTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<TripFootprints> footprints;
    std::function<void(bool)> report;
    // Atomic, so that the fetch may run on another thread than the test that reads the count and
    // sets the failure.
    std::atomic<int> fetched{0};
    std::atomic<bool> failing{false};
    int changes = 0;

    void SetUp() override {
        ensureApplication();
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = JourneyPhase::outbound;
        journey.targetCityId = "shanghai";
        writeSaves(folder.path(), journey, petRecord("snail"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        footprints = std::make_unique<TripFootprints>(
            *model,
            [this](const std::string& city) {
                // Counted before the failure is thrown, so failed attempts are counted too.
                ++fetched;
                if (failing)
                    throw std::runtime_error("The hub did not answer.");
                // Returns the city it was asked for, so the result shows that the target and not
                // the home city was used.
                return Footprints{.cityId = city,
                                  .band = Footprints::Band::few,
                                  .appearances = {{.species = "pigeon", .stage = "teen"}}};
            },
            [this] { return std::make_unique<ManualMonitor>(&report); });
        QObject::connect(footprints.get(), &TripFootprints::footprintsChanged, [this] { ++changes; });
        model->updateHubBook([&](HubBook& book) { book.hubFootprintsAvailable = true; });
    }
    // Reports the path and waits until the report has landed (a fetch it starts is waited for by the test).
    void reportPath(bool online) {
        ASSERT_TRUE(report);
        // Taken before the report, so a change that lands within the call is counted as well.
        const int before = changes;
        report(online);
        ASSERT_TRUE(waitUntil([&] { return changes > before; }, generous));
    }
};

TEST_F(TripFootprintsTest, TheDestinationsFootprintsAreFetchedOncePerKeyWhileOnline) {
    footprints->refreshIfNeeded();  // offline until the first report
    EXPECT_EQ(fetched, 0);
    EXPECT_FALSE(footprints->visible());
    reportPath(true);
    ASSERT_TRUE(waitUntil([&] { return footprints->visible().has_value(); }, generous));
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(footprints->visible()->cityId, "shanghai");

    footprints->refreshIfNeeded();
    EXPECT_EQ(fetched, 1);  // the same key

    // Offline hides them without forgetting them; back online they show again without a fetch.
    reportPath(false);
    EXPECT_FALSE(footprints->visible());
    reportPath(true);
    EXPECT_TRUE(footprints->visible());
    EXPECT_EQ(fetched, 1);

    // Past midnight the key is a new one: hidden until it is fetched.
    model->setNow(fixedNow().advanced(86'400));
    EXPECT_FALSE(footprints->visible());
    footprints->refreshIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return footprints->visible().has_value(); }, generous));
    EXPECT_EQ(fetched, 2);
}

TEST_F(TripFootprintsTest, AFailedFetchStaysEmptyForItsKeyUntilConsentIsGivenAgain) {
    failing = true;
    // Starts the watch, without which reportPath would have no callback to call.
    footprints->refreshIfNeeded();
    reportPath(true);
    ASSERT_TRUE(waitUntil([&] { return fetched == 1; }, generous));
    // The count rises before the error is thrown, so the event loop is given a turn here to
    // deliver what the failed fetch left behind.
    QCoreApplication::processEvents();
    footprints->refreshIfNeeded();
    EXPECT_EQ(fetched, 1);
    EXPECT_FALSE(footprints->visible());

    failing = false;
    // A working hub alone would not bring a new fetch, because the key has been tried already.
    // Forgetting that attempt lets the same key be fetched a second time.
    footprints->forgetLastAttempt();
    footprints->refreshIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return footprints->visible().has_value(); }, generous));
    EXPECT_EQ(fetched, 2);
}

// Each case breaks one condition of a running watch. The next refresh must then end it, which
// shows as the path falling back to offline and the footprints being hidden.
TEST_F(TripFootprintsTest, NoDestinationNoConsentOrNoHubFlagStopsTheWatch) {
    footprints->refreshIfNeeded();
    reportPath(true);
    ASSERT_TRUE(model->hubBook().footprintsOnline);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // A copy, so that every case starts from the same outbound journey whatever the last one did
    // to the model.
    const JourneyState outbound = *model->state();
    const std::vector<Case> cases{
        {"staying",
         [&] {
             JourneyState j = outbound;
             j.phase = JourneyPhase::staying;
             model->setState(j);
         }},
        {"the target is home",
         [&] {
             JourneyState j = outbound;
             j.targetCityId = j.homeCityId;
             model->setState(j);
         }},
        {"encounters off", [&] { model->setEncountersEnabled(false); }},
        {"the hub withdrew footprints",
         [&] { model->updateHubBook([&](HubBook& book) { book.hubFootprintsAvailable = false; }); }},
    };
    for (const auto& c : cases) {
        // Restores everything a case may have changed, so that only this case's change can stop
        // the watch.
        model->setState(outbound);
        model->setEncountersEnabled(true);
        model->updateHubBook([&](HubBook& book) { book.hubFootprintsAvailable = true; });
        footprints->refreshIfNeeded();
        // The last case stopped the watch, so the path has to be reported again. In the first
        // round it is online already, and a second report of the same path might bring no change
        // to wait for.
        if (!model->hubBook().footprintsOnline)
            reportPath(true);
        c.change();
        footprints->refreshIfNeeded();
        EXPECT_FALSE(model->hubBook().footprintsOnline) << c.name;
        EXPECT_FALSE(footprints->visible()) << c.name;
    }
}

}  // namespace
}  // namespace roam::app
