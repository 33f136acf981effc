/*
 * Tests which city's weather the pet sees, how often it is read, how long a reading lasts and when
 * the raincoat goes on. WeatherLaunch gives the model a reader that answers from a shared code and
 * counts its calls; refreshAt schedules a refresh and waits for the answer to reach
 * petWeatherReadings. A pet on the road gets its weather from these readings, while one at home or
 * about to leave gets it from a HomeWeatherService. Times are passed in or set on the model, so
 * hours go by without waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// A real model over a real data folder whose weather reader answers with the code the test sets and
// counts its reads; the model's time is stepped by the test, never slept through.
struct WeatherLaunch {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    // Code and count are shared with the reader, which holds its own pointers, so a read that
    // outlasts this fixture still has valid objects to use. They are atomic so that a read may run
    // on another thread than the test.
    std::shared_ptr<std::atomic<std::int64_t>> code = std::make_shared<std::atomic<std::int64_t>>(61);
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<AppModel> model;
    std::unique_ptr<PetWeather> weather;

    explicit WeatherLaunch(JourneyPhase phase = JourneyPhase::staying, bool snapshot = false) {
        ensureApplication();
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = phase;
        // A staying pet sees its current city, so that has to be filled in; the target is used
        // because the journey already has one.
        if (phase == JourneyPhase::staying)
            journey.currentCityId = journey.targetCityId;
        writeSaves(folder.path(), journey, petRecord("snail"));
        model = std::make_unique<AppModel>(snapshotModelOptionsIf(
            snapshot,
            {.defaults = &defaults,
             .directory = folder.path(),
             .now = fixedNow,
             .applicationContent = shippedContent(),
             .weatherReader = [code = code, reads = reads](Coordinate) -> std::optional<std::int64_t> {
                 // Counted before the answer is worked out, so a failed read counts too. A
                 // negative code stands for failure and gives no value.
                 ++*reads;
                 const std::int64_t value = *code;
                 return value < 0 ? std::nullopt : std::optional(value);
             }}));
        // Built without a home weather service, so this one can answer only from the readings of
        // away cities.
        weather = std::make_unique<PetWeather>(*model, nullptr);
    }
    // Schedules at that moment and, when a read started, waits until its answer was applied.
    void refreshAt(double seconds) {
        const Instant at = fixedNow().advanced(seconds);
        weather->schedulePetWeatherRefresh(at);
        // Needs a loaded journey, as without one there is no city to look up.
        const std::string city = *PetWeather::petWeatherCityID(model->state());
        const auto attempt = model->enrichmentBook().petWeatherAttempts.find(city);
        // The attempt is looked up right after scheduling. If its time is not this moment, no read
        // was started, because the gap has not passed or reads are off, and waiting would run into
        // the timeout.
        if (attempt == model->enrichmentBook().petWeatherAttempts.end() || attempt->second != at)
            return;
        ASSERT_TRUE(waitUntil(
            [&] {
                // A successful read is recognised by its fetch time, as an older reading for the
                // same city would otherwise end the wait too early. A failed read is recognised by
                // the reading being gone.
                const auto reading = weather->petWeatherReadings().find(city);
                return *code < 0 ? reading == weather->petWeatherReadings().end()
                                 : reading != weather->petWeatherReadings().end() && reading->second.fetchedAt == at;
            },
            60s));
    }
};

TEST(PetWeather, ThePetSeesWhereItIsOrWhereItIsHeading) {
    const struct {
        JourneyPhase phase;
        const char* field;
    } cases[] = {{JourneyPhase::home, "home"},
                 {JourneyPhase::pending, "home"},
                 {JourneyPhase::staying, "current"},
                 {JourneyPhase::outbound, "target"},
                 {JourneyPhase::returning, "target"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = c.phase;
        // A city id that no other field holds, set in each phase, so that reading the wrong field
        // shows up as a mismatch.
        journey.currentCityId = "current-city";
        const std::string expected = std::string(c.field) == "home"      ? journey.homeCityId
                                     : std::string(c.field) == "current" ? journey.currentCityId
                                                                         : journey.targetCityId;
        EXPECT_EQ(PetWeather::petWeatherCityID(journey), expected);
    }
    EXPECT_FALSE(PetWeather::petWeatherCityID(std::nullopt).has_value());
}

// Both limits are tested on either side. A reading from second 0 still shows at 10799 and is gone
// at 10800; a new read is refused at 1799 and made at 1800.
TEST(PetWeather, AnAwayCityIsReadOncePerHalfHourAndShownForThreeHours) {
    WeatherLaunch app;
    app.refreshAt(0);
    ASSERT_EQ(*app.reads, 1);
    app.model->setNow(fixedNow().advanced(10799));
    EXPECT_EQ(app.weather->petWeather(), WindowWeather::rain);
    app.model->setNow(fixedNow().advanced(10800));
    EXPECT_FALSE(app.weather->petWeather().has_value());

    // Ticks inside the gap read nothing; the first one past it reads again.
    for (double at : {30.0, 600.0, 1799.0})
        app.weather->schedulePetWeatherRefresh(fixedNow().advanced(at));
    EXPECT_EQ(*app.reads, 1);
    app.refreshAt(1800);
    EXPECT_EQ(*app.reads, 2);

    // A failed read removes the reading; the next attempt still waits for the gap.
    *app.code = -1;
    // The reading from 1800 would have been good until 12600, so its absence afterwards comes from
    // the failure and not from its age.
    app.refreshAt(3600);
    EXPECT_EQ(*app.reads, 3);
    EXPECT_TRUE(app.weather->petWeatherReadings().empty());
    // Thirty seconds after the failed attempt: the gap counts from the last attempt, whether or
    // not it succeeded.
    app.weather->schedulePetWeatherRefresh(fixedNow().advanced(3630));
    EXPECT_EQ(*app.reads, 3);
}

TEST(PetWeather, TheRaincoatGoesOnInRainOrStormWhenThePetCarriesIt) {
    // Codes 61 and 95 put the coat on, 71 and 0 do not. The second 61 leaves the item out, so
    // weather alone is not enough.
    const struct {
        std::int64_t code;
        bool carried;
        bool wears;
    } cases[] = {{61, true, true}, {95, true, true}, {71, true, false}, {61, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        WeatherLaunch app;
        *app.code = c.code;
        CareState care = *app.model->care();
        care.bag.todayItem = c.carried ? std::optional<std::string>("raincoat") : std::nullopt;
        app.model->setCare(care);
        app.refreshAt(0);
        EXPECT_EQ(app.weather->wearsRaincoat(), c.wears);
    }
}

// The raincoat follows the item the pet carries: none while it is home, even with the raincoat picked
// and rain at the window; about to leave with it, or with the bag's own pick on the road, it goes on.
TEST(PetWeather, TheRaincoatIsWornOnlyWhenItIsTheCarriedItem) {
    // In the third case nothing is picked for today and the raincoat is the one item owned, so the
    // bag's pick falls on it. The last case has rain and an owned raincoat, but the picked
    // sketchbook wins.
    const struct {
        const char* what;
        JourneyPhase phase;
        std::optional<std::string> today;
        std::vector<std::string> owned;
        bool wears;
    } cases[] = {
        {"home, raincoat picked", JourneyPhase::home, "raincoat", {"raincoat", "sketchbook"}, false},
        {"about to leave with it", JourneyPhase::pending, "raincoat", {"raincoat", "sketchbook"}, true},
        {"the bag's own pick on the road", JourneyPhase::staying, std::nullopt, {"raincoat"}, true},
        {"another item picked", JourneyPhase::staying, "sketchbook", {"raincoat", "sketchbook"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WeatherLaunch app(c.phase);
        CareState care = *app.model->care();
        care.bag.owned = c.owned;
        care.bag.todayItem = c.today;
        app.model->setCare(care);
        // This reader reports 61 each time, so the home window shows rain in all the cases and the
        // carried item decides.
        HomeWeatherService home(*app.model, [](Coordinate) { return std::optional<std::int64_t>(61); });
        PetWeather weather(*app.model, &home);
        int ended = 0;
        QObject::connect(&home, &HomeWeatherService::fetchEnded, [&] { ++ended; });
        home.refresh(fixedNow());
        ASSERT_TRUE(waitUntil([&] { return ended > 0; }, 60s));
        // A staying pet takes its weather from the away readings, which live in the fixture's
        // object. The other phases look at the home window and need the object built with the home
        // service. Rain is asserted first, so that a missing coat cannot be down to missing
        // weather.
        if (c.phase == JourneyPhase::staying) {
            *app.code = 61;
            app.refreshAt(0);
            ASSERT_EQ(app.weather->petWeather(), WindowWeather::rain);
            EXPECT_EQ(app.weather->wearsRaincoat(), c.wears);
        } else {
            ASSERT_EQ(weather.petWeather(), WindowWeather::rain);
            EXPECT_EQ(weather.wearsRaincoat(), c.wears);
        }
    }
}

// Both launches have a staying pet with a known city, so a read would start if the setting or the
// snapshot mode did not prevent it.
TEST(PetWeather, NothingIsReadInSnapshotModeOrWithTheFloatingPetOff) {
    WeatherLaunch off;
    off.model->setFloatingEnabled(false);
    off.weather->schedulePetWeatherRefresh(std::nullopt);
    EXPECT_EQ(*off.reads, 0);

    WeatherLaunch snapshot(JourneyPhase::staying, true);
    snapshot.weather->schedulePetWeatherRefresh(std::nullopt);
    EXPECT_EQ(*snapshot.reads, 0);
}

}  // namespace
}  // namespace roam::app
