/*
 * Tests when the home city's weather is fetched, how long a reading is shown and what holds a
 * fetch back. A test calls launch to write saves and build an AppModel with a HomeWeatherService
 * on it, then refresh with a chosen instant; the service asks its reader and signals fetchEnded.
 * The age of a shown reading follows the model's clock, while the fetch interval follows the
 * instant given to refresh, so the two are moved separately.
 */
#include <gtest/gtest.h>

#include <atomic>

// The core and the model before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Enrichment/EnrichmentServers.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

constexpr auto generous = 30s;

class HomeWeatherTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<HomeWeatherService> weather;
    // Atomic because the reader can run while the test thread goes on, as the last test shows. The
    // plain `code` below is changed between fetches, never during one.
    std::atomic<int> asked{0};
    std::optional<std::int64_t> code = 61;
    int ended = 0;

    // The saves are written before the model is built, since the model loads its state from that
    // folder. A further launch in the same test leaves `asked` and `ended` as they are.
    void launch(HomeWeatherService::Reader reader, bool snapshot = false) {
        ensureApplication();
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("snail"));
        model = std::make_unique<AppModel>(
            snapshotModelOptionsIf(snapshot, {.defaults = &defaults,
                                              .directory = folder.path(),
                                              .now = fixedNow,
                                              .applicationContent = shippedContent()}));
        weather = std::make_unique<HomeWeatherService>(*model, std::move(reader));
        QObject::connect(weather.get(), &HomeWeatherService::fetchEnded, [this] { ++ended; });
    }
    HomeWeatherService::Reader counting() {
        return [this](Coordinate) {
            ++asked;
            return code;
        };
    }
    // Refreshes at `at` and waits for the fetch it started, if any.
    void refresh(Instant at) {
        // Taken before the call, so a fetch that ends at once still counts as a change.
        const int before = ended;
        weather->refresh(at);
        if (weather->isLoading()) {
            ASSERT_TRUE(waitUntil([&] { return ended > before; }, generous));
        }
    }
};

TEST_F(HomeWeatherTest, TheHomeCitysForecastReachesTheWindow) {
    const TemporaryFolder serverFolder;
    EnrichmentServers servers(serverFolder.path());
    servers.answer("/v1/forecast", {.body = forecastBody(8.4, 63)});
    const auto lookup = servers.lookup();
    launch([lookup](Coordinate at) { return Enricher::currentWeatherCode(at, lookup); });
    refresh(fixedNow());
    ASSERT_TRUE(weather->homeWeather());
    EXPECT_EQ(*weather->homeWeather(), (HomeWeather{"kyoto", WindowWeather::rain, fixedNow()}));
    EXPECT_EQ(weather->windowWeather(), WindowWeather::rain);
    // The catalog's coordinate of the home city is asked for.
    EXPECT_EQ(servers.seen().front().query.at("latitude"), "35.01");
    EXPECT_EQ(servers.seen().front().query.at("longitude"), "135.77");
}

TEST_F(HomeWeatherTest, OneFetchPerCityAndHalfHourAndAReadingShowsForThreeHours) {
    launch(counting());
    refresh(fixedNow());
    // One second short of the half hour since the first attempt; at exactly 1800 the next fetch is
    // due.
    refresh(fixedNow().advanced(1799));
    EXPECT_EQ(asked, 1);
    refresh(fixedNow().advanced(1800));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(weather->homeWeather()->fetchedAt, fixedNow().advanced(1800));

    // The reading dates from +1800, so it is 10799 seconds old here and still shown; at 10800,
    // three hours sharp, it is not.
    model->setNow(fixedNow().advanced(1800 + 10799));
    EXPECT_EQ(weather->windowWeather(), WindowWeather::rain);
    model->setNow(fixedNow().advanced(1800 + 10800));
    EXPECT_EQ(weather->windowWeather(), std::nullopt);
    EXPECT_TRUE(weather->homeWeather());  // kept, only no longer shown

    // An unanswered fetch clears the reading; the attempt still holds off the next one.
    code = std::nullopt;
    refresh(fixedNow().advanced(3600));
    EXPECT_FALSE(weather->homeWeather());
    // The unanswered attempt was at +3600, one second ago, so nothing is asked although there is
    // no reading to show.
    refresh(fixedNow().advanced(3601));
    EXPECT_EQ(asked, 3);
}

TEST_F(HomeWeatherTest, ANewHomeCityIsFetchedAtOnceAndTheOldReadingIsNotShown) {
    launch(counting());
    refresh(fixedNow());
    JourneyState moved = *model->state();
    moved.homeCityId = "shanghai";
    model->setState(moved);
    EXPECT_EQ(weather->windowWeather(), std::nullopt);
    code = 0;
    // Ten seconds after the last fetch: the half hour holds per city, so the move alone makes a
    // fetch due.
    refresh(fixedNow().advanced(10));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(weather->windowWeather(), WindowWeather::clear);
    EXPECT_EQ(weather->homeWeather()->cityID, "shanghai");

    // A placeholder home city fetches nothing and has no sunset.
    moved.homeCityId = "atlantis";
    model->setState(moved);
    // 7200 seconds is well past the half hour, which leaves the unknown city as the reason nothing
    // is asked.
    refresh(fixedNow().advanced(7200));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(weather->windowSunset(WindowWeather::clear), std::nullopt);
}

TEST_F(HomeWeatherTest, NothingIsFetchedWithoutAReaderInSnapshotModeOrWhileAFetchRuns) {
    launch({});
    refresh(fixedNow());
    EXPECT_FALSE(weather->isLoading());
    EXPECT_FALSE(weather->homeWeather());

    launch(counting(), /*snapshot=*/true);
    refresh(fixedNow());
    EXPECT_EQ(asked, 0);

    // A refresh while one is in flight is not queued, and does not move the attempt either.
    std::atomic<bool> release{false};
    launch([&](Coordinate) {
        ++asked;
        // Gives up after 3000 sleeps of 10 ms, about 30 seconds, so the reader returns even if it
        // is not released.
        for (int i = 0; i < 3000 && !release; ++i)
            std::this_thread::sleep_for(10ms);
        return std::optional<std::int64_t>(2);
    });
    weather->refresh(fixedNow());
    ASSERT_TRUE(weather->isLoading());
    // +5000 would be due by the clock, so what turns it down is the running fetch. The reading
    // below accordingly carries the first instant.
    weather->refresh(fixedNow().advanced(5000));
    release = true;
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }, generous));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(weather->homeWeather()->fetchedAt, fixedNow());
    refresh(fixedNow().advanced(1799));
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace roam::app
