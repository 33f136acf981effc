/*
 * Checks the state AppModel keeps beside its settings: change signals, the bookkeeping groups, the
 * pet's name and daily performances, dashboard and weather requests, recovery, and the mail
 * digest. Most tests use Opened, which writes save files first and then lets a model load them,
 * with a fixed clock and recorded service calls. Tests then change the model through its setters
 * and update functions and count the signals or requests that follow. The dashboard tests use
 * their own services, because there the answer to a question from the model decides the outcome.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/DailyPerformanceHistory.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A model opened over saves on disk. It uses the defaults by pointer and the folder by path, so
// both are declared before it and are destroyed after it.
struct Opened {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::unique_ptr<AppModel> model;

    // Passing std::nullopt for both records gives the first run, with neither a journey nor a pet.
    // Passing it for the care record alone leaves a journey without its pet record.
    explicit Opened(std::optional<JourneyState> journey = journeyFrom("kyoto"),
                    std::optional<CareState> care = petRecord("pigeon"), bool isSnapshot = false) {
        ensureApplication();
        // The saves must be in place before the model is built, because it reads them from this
        // folder when it opens.
        writeSaves(folder.path(), journey, care);
        model = std::make_unique<AppModel>(
            snapshotModelOptionsIf(isSnapshot, {.defaults = &defaults,
                                                .directory = folder.path(),
                                                .now = fixedNow,
                                                .applicationContent = shippedContent(),
                                                .services = services}));
        // Drops the calls made while opening, so a test can expect an empty list until it acts.
        services->calls.clear();
    }
};

// One row for one property. The signal is held as a member pointer, so flags, pages and whole
// bookkeeping groups can go through the same loop.
struct TrackedProperty {
    const char* name;
    std::function<void(AppModel&)> setFirst;   // to a value other than the initial one
    std::function<void(AppModel&)> setSecond;  // to yet another value
    void (AppModel::*changed)();
};

// A tracked property announces a change once per new value and never for the value it already holds.
TEST(AppModelState, ATrackedPropertySignalsOnlyWhenItsValueChanges) {
    // The second value is an empty optional in two of the rows, which shows that clearing a value
    // counts as a change just as setting one does.
    const std::vector<TrackedProperty> cases = {
        {"a flag", [](AppModel& m) { m.setShowingSettings(true); },
         [](AppModel& m) { m.setShowingSettings(false); }, &AppModel::showingSettingsChanged},
        {"a page", [](AppModel& m) { m.setHomePage(HomePage::box); },
         [](AppModel& m) { m.setHomePage(HomePage::stray); }, &AppModel::homePageChanged},
        {"an optional number", [](AppModel& m) { m.setRitualLetterID(4); },
         [](AppModel& m) { m.setRitualLetterID(std::nullopt); }, &AppModel::ritualLetterIDChanged},
        {"a record in the scan's bookkeeping",
         [](AppModel& m) {
             // Run twice, this assigns an equal record the second time. The group must therefore
             // compare contents; signalling after every update would give 2 where 1 is expected.
             m.updateScanBook([](ScanBook& book) { book.todayTotals = UsageTotals{.input = 1}; });
         },
         [](AppModel& m) {
             m.updateScanBook([](ScanBook& book) { book.todayTotals = UsageTotals{.input = 2}; });
         },
         &AppModel::scanBookChanged},
        {"an optional identifier in the hub's bookkeeping",
         [](AppModel& m) {
             m.updateHubBook([](HubBook& book) {
                 book.penPalReplyFailedFor = *Uuid::parse("9A8B7C6D-5E4F-4321-8765-0FEDCBA98765");
             });
         },
         [](AppModel& m) {
             m.updateHubBook([](HubBook& book) {
                 book.penPalReplyFailedFor = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
             });
         },
         &AppModel::hubBookChanged},
        {"a hub flag",
         [](AppModel& m) { m.updateHubBook([](HubBook& book) { book.hubPenPalsEnabled = false; }); },
         [](AppModel& m) { m.updateHubBook([](HubBook& book) { book.hubPenPalsEnabled = std::nullopt; }); },
         &AppModel::hubBookChanged},
    };
    for (const TrackedProperty& test : cases) {
        Opened app;
        int announced = 0;
        QObject::connect(app.model.get(), test.changed, [&] { ++announced; });
        // Each setter runs twice in a row, so the count goes 1, 1, 2, 2. A signal for a repeated
        // value or a lost one for a new value breaks one of the two checks.
        test.setFirst(*app.model);
        test.setFirst(*app.model);
        EXPECT_EQ(announced, 1) << test.name;
        test.setSecond(*app.model);
        test.setSecond(*app.model);
        EXPECT_EQ(announced, 2) << test.name;
    }
}

// A bookkeeping group announces one change per update that moved a part views follow, however many
// of its fields moved, and none for the notes its readers keep beside them.
TEST(AppModelState, ABookkeepingGroupSignalsOnceForItsWatchedPartAndNeverForItsNotes) {
    Opened app;
    int scans = 0;
    int hubs = 0;
    QObject::connect(app.model.get(), &AppModel::scanBookChanged, [&] { ++scans; });
    QObject::connect(app.model.get(), &AppModel::hubBookChanged, [&] { ++hubs; });

    // Three fields move inside one update and give one signal, so related changes belong in the
    // same callback if views are to be told once.
    app.model->updateScanBook([](ScanBook& book) {
        book.lastScan = fixedNow();
        book.usageFailed = true;
        book.isMoving = true;
    });
    EXPECT_EQ(scans, 1);
    // These fields are the notes: they are stored, as the checks below confirm, but the scan count
    // stays at 1. Code that reads them can't rely on scanBookChanged to learn of a change.
    app.model->updateScanBook([](ScanBook& book) {
        book.history = {{"2026-03-14", 3.0}};
        book.dashboardDays = std::vector<DayDetail>{};
        book.monthHours = {HourUsage{}};
        book.scanOwner = ScanOwner::journey;
    });
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(app.model->scanBook().history.size(), 1U);
    EXPECT_EQ(app.model->scanBook().scanOwner, ScanOwner::journey);

    // The online flag and the retry time are notes as well, so the hub's signal has still not
    // fired after this update.
    app.model->updateHubBook([](HubBook& book) {
        book.footprintsOnline = true;
        book.strayParticipationRetry = RetryAfter{.after = fixedNow(), .delay = 60};
    });
    EXPECT_EQ(hubs, 0);
    EXPECT_TRUE(app.model->hubBook().footprintsOnline);
    app.model->updateHubBook([](HubBook& book) {
        book.hubFootprintsAvailable = true;
        book.encounterGeneration += 1;
    });
    EXPECT_EQ(hubs, 1);
    // The hub's updates left the scan count alone: each group has its own signal.
    EXPECT_EQ(scans, 1);
}

TEST(AppModelState, ThePetsNameIsTheRecordsElseTheSpeciesChineseName) {
    Opened named;
    EXPECT_EQ(named.model->petName(), "Mochi");

    // A damaged pet record: the journey loads, the record does not.
    JourneyState journey = journeyFrom("kyoto");
    // The journey itself names the species, so a name can still be found when the pet record can't
    // be read.
    journey.pet = PetID{"pigeon"};
    Opened unnamed(journey, std::nullopt);
    // Opened has already written its saves and built its model, so the damage affects the second
    // model below, which opens the same folder afterwards.
    writeBytes(unnamed.folder.path() / "care.json", "{ damaged");
    MemoryUserDefaults defaults;
    // The interface is forced to English, so a Chinese name in the result can't come from the
    // language in use.
    const AppModel locked({.languageOverride = Language::en,
                           .defaults = &defaults,
                           .directory = unnamed.folder.path(),
                           .now = fixedNow,
                           .applicationContent = shippedContent()});
    // Both conditions are needed for the fallback to be what is tested: a loaded journey to name
    // the species, and no care record to supply a name.
    ASSERT_TRUE(locked.state().has_value());
    ASSERT_FALSE(locked.care().has_value());
    EXPECT_EQ(locked.petName(), "咕咕");  // in either interface language

    // With neither a journey nor a record there is no species to fall back on, and the name is
    // empty.
    Opened firstRun(std::nullopt, std::nullopt);
    EXPECT_EQ(firstRun.model->petName(), "");
}

TEST(AppModelState, APetPerformanceHappensOncePerDayAndKind) {
    Opened app;
    // The first gift of the day is granted and the second refused. Another kind on the same day,
    // or the same kind on the next day, is granted again.
    EXPECT_TRUE(app.model->takeDailyBondPerformance(DailyBondPerformance::gift, "2026-03-14"));
    EXPECT_FALSE(app.model->takeDailyBondPerformance(DailyBondPerformance::gift, "2026-03-14"));
    EXPECT_TRUE(app.model->takeDailyBondPerformance(DailyBondPerformance::goodNight, "2026-03-14"));
    EXPECT_TRUE(app.model->takeDailyBondPerformance(DailyBondPerformance::gift, "2026-03-15"));
    const std::string key = "bondPerformance.7.pigeon.2026-03-01.gift";  // the fixture journey's seed
    // The days taken are a list stored under the key, oldest first, while the kind is part of the
    // key itself. Two granted gifts therefore give two entries here.
    EXPECT_EQ(DailyPerformanceHistory::days(key, app.defaults),
              (std::vector<std::string>{"2026-03-14", "2026-03-15"}));

    Opened snapshot(journeyFrom("kyoto"), petRecord("pigeon"), true);
    // This day has not been taken in these defaults, so the refusal comes from snapshot mode; the
    // first run below is refused for want of a journey. Neither leaves a key behind.
    EXPECT_FALSE(snapshot.model->takeDailyBondPerformance(DailyBondPerformance::gift, "2026-03-14"));
    Opened firstRun(std::nullopt, std::nullopt);
    EXPECT_FALSE(firstRun.model->takeDailyBondPerformance(DailyBondPerformance::gift, "2026-03-14"));
    EXPECT_FALSE(snapshot.defaults.value(key).has_value());
    EXPECT_FALSE(firstRun.defaults.value(key).has_value());
}

TEST(DailyPerformanceHistory, KeepsTheSevenLatestDaysAndReadsASingleDay) {
    MemoryUserDefaults defaults;
    // Eight days go in and seven stay: taking 2026-03-08 pushes out 2026-03-01, so the list runs
    // from the 2nd to the 8th. A single digit after "0" keeps each date well formed, which is why
    // the loop ends below 10.
    for (int day = 1; day <= 8; ++day)
        EXPECT_TRUE(DailyPerformanceHistory::take("2026-03-0" + std::to_string(day), "show", defaults));
    const std::vector<std::string> kept = DailyPerformanceHistory::days("show", defaults);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept.front(), "2026-03-02");
    EXPECT_EQ(kept.back(), "2026-03-08");

    // A bare string in place of a list is read as a list of one day, and that day counts as taken.
    defaults.set("one", "2026-03-01");
    EXPECT_EQ(DailyPerformanceHistory::days("one", defaults), std::vector<std::string>{"2026-03-01"});
    EXPECT_FALSE(DailyPerformanceHistory::take("2026-03-01", "one", defaults));
    // A value that is neither a string nor a list reads as no days at all, without an error.
    defaults.set("odd", 3);
    EXPECT_TRUE(DailyPerformanceHistory::days("odd", defaults).empty());
}

TEST(AppModelState, SharedRidesMatchOnlyWithAllThreeSwitchesOn) {
    Opened app;
    // The three switches are the user's encounters, the user's shared rides and the hub's own
    // offer. The first two are on here and matching is still refused until the hub's flag is set.
    app.model->setEncountersEnabled(true);
    app.model->setSameRideEnabled(true);
    EXPECT_FALSE(app.model->canMatchSameRide());  // the hub has not offered shared rides
    app.model->updateHubBook([&](HubBook& book) { book.hubSameRideEnabled = true; });
    EXPECT_TRUE(app.model->canMatchSameRide());
    app.model->setSameRideEnabled(false);
    EXPECT_FALSE(app.model->canMatchSameRide());
}

TEST(AppModelState, AJourneyChangeAsksForWeatherOnlyWhenThePetsWeatherCityMoves) {
    Opened app;
    app.services->weatherCity = "kyoto";
    JourneyState moved = *app.model->state();
    // The distance makes this a really different journey, so the empty log shows that a change of
    // journey alone does not ask for weather.
    moved.totalKm += 5;
    app.model->setState(moved);  // the same weather city
    EXPECT_TRUE(app.services->calls.empty());
    app.model->setState(std::nullopt);  // from a city to none
    EXPECT_EQ(app.services->calls, std::vector<std::string>{"weather"});
}

// Counts the dashboard refreshes asked for, and says whether the dashboard is on screen.
class DashboardServices final : public ModelServices {
  public:
    // Set directly by the test; the model learns of it by asking isDashboardVisible().
    bool shown = false;
    int refreshes = 0;
    bool isDashboardVisible() override { return shown; }
    void scheduleDashboardRefresh() override { ++refreshes; }
};

// A model over saved state whose services count the dashboard refreshes, with the loop started or not.
struct DashboardModel {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::shared_ptr<DashboardServices> services = std::make_shared<DashboardServices>();
    std::unique_ptr<AppModel> model;
    DashboardModel(bool started, bool shown) {
        ensureApplication();
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent(),
                                                             .services = services});
        // Marks the loop as started by hand, so no scan has to run for the condition to hold.
        model->updateScanBook([&](ScanBook& book) { book.hasStarted = started; });
        services->shown = shown;
        // Reset last, so that requests made while the model was set up do not count.
        services->refreshes = 0;
    }
};

// Each way back to the dashboard asks for a refresh, once the loop runs and while the dashboard shows:
// navigating, choosing a data section, and closing the settings or accounts page that covered it.
TEST(AppModelState, ComingBackToTheDashboardRefreshesItOnlyOnceTheLoopRunsAndWhileItShows) {
    const std::pair<const char*, std::function<void(AppModel&)>> ways[] = {
        {"navigate", [](AppModel& model) { model.navigate(MainTab::data); }},
        {"data section", [](AppModel& model) { model.setDataTab(DataTab::dashboard); }},
        {"settings closed", [](AppModel& model) { model.setShowingSettings(false); }},
        {"accounts closed", [](AppModel& model) { model.setShowingAccounts(false); }},
    };
    // The full table of the two conditions. The third column is the expected outcome, and it is
    // true only where both of the others are.
    const struct {
        bool started, shown, refreshes;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& [name, way] : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << name << ", started " << c.started << ", shown " << c.shown);
            DashboardModel app(c.started, c.shown);
            way(*app.model);
            // Closing a page that is already closed signals nothing, but it must still ask for a
            // refresh, so the request can't hang on the value having changed.
            way(*app.model);  // the same again still asks
            // The two checks together allow 0 requests when none is expected and at least 2
            // otherwise. A count of 1 fails in both cases: the first check when refreshes are
            // expected, the second when they are not.
            EXPECT_EQ(app.services->refreshes >= 2, c.refreshes);
            EXPECT_EQ(app.services->refreshes > 0, c.refreshes);
        }
    }
    // Opening a page over the dashboard is no way back to it.
    DashboardModel app(true, true);
    app.model->setShowingSettings(true);
    app.model->setShowingAccounts(true);
    EXPECT_EQ(app.services->refreshes, 0);
}

TEST(AppModelState, ARecoveryForgetsThePreviousRunsReadsAndPages) {
    Opened app;
    // The model already holds a good journey, so the damage shows only when retryRecovery() reads
    // the folder again and locks the model.
    writeBytes(app.folder.path() / "journey.json", "{ damaged");
    app.model->retryRecovery();
    ASSERT_TRUE(app.model->isLocked());
    // From here down to the restart, values are planted that belong to the previous run: open
    // letters, a wish reply, scan results and enrichment attempts. Each has a check below, because
    // one that survived would describe a journey that no longer exists.
    app.model->setRitualLetterID(3);
    app.model->setDeferredReplyLetterID(4);
    app.model->setWishReply(WishReply::matched);
    app.model->updateScanBook([&](ScanBook& book) {
        book.history = {{"2026-03-14", 3.0}};
        book.lastScan = fixedNow();
        book.usageFailed = true;
    });
    app.model->updateEnrichmentBook([&](EnrichmentBook& book) { book.enrichAttempts = {{3, 2}}; });
    app.model->updateScanBook([&](ScanBook& book) { book.monthHours = {HourUsage{}}; });

    // Starting the journey's save anew unlocks the model, and this same step has to clear what was
    // planted above.
    app.model->restartSave(SaveFile::journey);
    ASSERT_FALSE(app.model->isLocked());
    EXPECT_FALSE(app.model->ritualLetterID().has_value());
    EXPECT_FALSE(app.model->deferredReplyLetterID().has_value());
    EXPECT_FALSE(app.model->wishReply().has_value());
    EXPECT_TRUE(app.model->scanBook().history.empty());
    EXPECT_FALSE(app.model->scanBook().lastScan.has_value());
    EXPECT_FALSE(app.model->scanBook().usageFailed);
    EXPECT_TRUE(app.model->enrichmentBook().enrichAttempts.empty());
    EXPECT_TRUE(app.model->scanBook().monthHours.empty());
}

// The digest counts the mail once per change of the journey, and the clock moves it only when a
// delivery comes: a stray reply alone counts as unread, as the mailbox counts it.
TEST(AppModelState, TheDigestCountsTheMailOncePerChangeAndAgainOnlyWhenADeliveryComes) {
    Opened app;
    AppModel& model = *app.model;
    const Instant now = model.now();
    JourneyState journey = *model.state();
    Letter read;
    read.id = 1;
    read.kind = Letter::Kind::daily;
    read.date = "2026-03-14";
    read.deliverAt = now.advanced(-3600);
    read.read = true;
    // A copy of the first letter, so its id, delivery time and read mark must be replaced. One
    // letter came an hour ago and is read; the other is due in an hour and is unread.
    Letter later = read;
    later.id = 2;
    later.deliverAt = now.advanced(3600);
    later.read = false;
    journey.letters = {read, later};
    StrayLetter stray = StrayLetter::make("bottle", "2026-03-13", {}, {}, {}, {{"en", "A reply."}});
    stray.replyDate = "2026-03-13";
    // The reply's day began two days ago and lasted 86400 seconds, and it was delivered as that
    // day ended, one day ago. It has thus arrived and is still unread.
    stray.delivery = StrayLetter::Delivery{
        .day = {.start = now.advanced(-2 * 86400), .duration = 86400}, .deliverAt = now.advanced(-86400), .read = false};
    journey.strayLetters = std::vector<StrayLetter>{stray};
    int announced = 0;
    QObject::connect(&model, &AppModel::digestChanged, [&] { ++announced; });

    model.setState(journey);
    // This is a reference, so later checks see the digest's new values without fetching it again.
    // A stamp to compare against has to be copied out, as is done below.
    const JourneyDigest& digest = model.digest();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(digest.unreadCount, 1) << "the stray reply, waiting on its own";
    // The read letter and the stray reply are listed; the letter still on its way is not, and its
    // time becomes the next delivery.
    EXPECT_EQ(digest.listedCount, 2);
    EXPECT_EQ(digest.nextDelivery, later.deliverAt);
    EXPECT_EQ(digest.revision, model.revision());
    const std::uint64_t stamp = digest.stamp;

    // The clock before the next delivery changes nothing; at it, the letter comes.
    model.setNow(now.advanced(1800));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(digest.stamp, stamp);
    // The clock is set to the exact delivery time, which already counts as delivered. Unread goes
    // from 1 to 2, listed from 2 to 3, and nothing is left to wait for.
    model.setNow(later.deliverAt);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(digest.unreadCount, 2);
    EXPECT_EQ(digest.listedCount, 3);
    EXPECT_FALSE(digest.nextDelivery);
    // The journey's bit is absent, because the clock alone brought the letter and the journey
    // itself did not change.
    EXPECT_EQ(digest.changedSince(stamp), JourneyDigest::mail | JourneyDigest::unread);
    const std::uint64_t delivered = digest.stamp;

    // The pet's record changes nothing of the mail; reading changes the count.
    CareState care = *model.care();
    care.petName = "Dumpling";
    model.setCare(care);
    EXPECT_EQ(digest.changedSince(delivered), JourneyDigest::care);
    journey.letters[1].read = true;
    model.setState(journey);
    EXPECT_EQ(digest.unreadCount, 1);
    // Changes add up from the given stamp: the care bit is from the renaming before, the other
    // three from reading the letter.
    EXPECT_EQ(digest.changedSince(delivered),
              JourneyDigest::care | JourneyDigest::journey | JourneyDigest::mail | JourneyDigest::unread);
    EXPECT_EQ(digest.changedSince(digest.stamp), 0U);

    // The clock going back counts again; a stamp too old to tell is told everything changed.
    model.setNow(now);
    EXPECT_EQ(digest.unreadCount, 1);
    EXPECT_EQ(digest.listedCount, 2);
    EXPECT_EQ(digest.nextDelivery, later.deliverAt);
    // Each pass gives a new name, so each is a real change. Seventy of them are more than the
    // digest keeps track of, so the stamp from the delivery can no longer be answered in detail.
    for (int i = 0; i < 70; ++i) {
        care.petName = "Mochi " + std::to_string(i);
        model.setCare(care);
    }
    EXPECT_EQ(digest.changedSince(delivered), JourneyDigest::everything);
    // One step back is still remembered, and that step was a change of the pet's record.
    EXPECT_EQ(digest.changedSince(digest.stamp - 1), JourneyDigest::care);
}

}  // namespace
}  // namespace roam::app
