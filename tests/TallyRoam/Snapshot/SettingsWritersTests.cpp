/*
 * Covers the settings side of the snapshots: the sample metrics and quota accounts, the sample
 * update offer, the about section's controls and the home map. The sample data is calculated from
 * a given time and, for the metrics, a calendar, so the tests move the clock or the zone and
 * expect the result to follow. The update offer is temporary: it is in force only during a render
 * callback, and the updater's own state returns afterwards. The widget tests need the application
 * to exist before they make a view.
 */
#include <gtest/gtest.h>

#include <stdexcept>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Shell/AppUpdater.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/SettingsFixtures.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Snapshot/Writers/SettingsWriters.hpp"
#include "TallyRoam/Views/Map/PixelMapView.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/AboutUpdates.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Berlin's moment is 00:59 local time, on the very day the clocks go forward, while Los Angeles is
// still on the previous date. Its own change falls inside the 56 days. Stepping back by 86'400
// seconds could skip or repeat a day there, so the expected keys are made from day numbers.
TEST(SettingsFixtures, TheMetricDaysAreFiftySixInARowEndingTodayAndHatchOnTheOldest) {
    // Noon and a minute before midnight, in zones on both sides of a clock change.
    const std::vector<std::pair<Instant, const char*>> cases{
        {Instant::fromUnix(1'798'545'600), "Asia/Shanghai"},  // 2026-12-29 noon UTC
        {Instant::fromUnix(1'774'742'340), "Europe/Berlin"},  // 2026-03-28 23:59 UTC, the spring change
        {Instant::fromUnix(1'774'742'340), "America/Los_Angeles"},
    };
    for (const auto& [now, zone] : cases) {
        SCOPED_TRACE(zone);
        const Calendar calendar = Calendar::gregorian(zone);
        const Snapshots::LocalMetricsExample example = Snapshots::localMetricsExamples(now, calendar);
        const std::int64_t today = DayKey::ordinal(now, calendar);
        ASSERT_EQ(example.days.size(), 56u);
        // Today is counted too, so 56 days reach back 55.
        EXPECT_EQ(example.hatchedAt, DayKey::string(today - 55, calendar));
        for (std::int64_t i = 0; i < 56; ++i)
            ASSERT_TRUE(example.days.contains(DayKey::string(today - i, calendar))) << i;

        // Today: not opened, a capture, one one-day trip, a long haul, a driver postcard not answered.
        const DailyMetrics& first = example.days.at(DayKey::string(today, calendar));
        EXPECT_FALSE(first.firstMainWindowOpen);
        EXPECT_EQ(first.captures, 1);
        EXPECT_EQ(first.outboundUsefulDays, (std::vector<std::int64_t>{1}));
        EXPECT_EQ(first.longHaul, true);
        ASSERT_TRUE(first.driverPostcards);
        // The postcard is keyed by the instant that stands for the day, and false means it was not
        // answered.
        EXPECT_EQ(*first.driverPostcards, (std::map<Instant, bool>{{DayKey::date(today, calendar), false}}));

        // The panel has every rate to show, and the last fortnight burnt less than the one before.
        const LocalMetricsSummary summary =
            LocalMetrics::summarize(example.days, example.hatchedAt, now, calendar);
        EXPECT_TRUE(summary.weekdayOpenRate);
        EXPECT_TRUE(summary.promptLetterRate);
        EXPECT_TRUE(summary.responseRate);
        ASSERT_TRUE(summary.fuel);
        // The recent fuel has to be lower by more than 80'000: with 300'000 before, it must be
        // under 220'000.
        EXPECT_LT(summary.fuel->recent + 80'000, summary.fuel->previous);
        EXPECT_FALSE(summary.outboundTripsByUsefulDays.empty());
    }
}

TEST(SettingsFixtures, TheQuotaAccountsCountEveryTimeFromNow) {
    const Instant now = fixedNow();
    const QuotaAccounts accounts = Snapshots::quotaExamples(now);
    ASSERT_EQ(accounts.size(), 3u);
    // Holds for every source, whatever its status: an account that is stale or expired is still
    // linked and isn't refreshing.
    for (const auto& [source, account] : accounts) {
        EXPECT_TRUE(account.linked) << enumText(source);
        EXPECT_FALSE(account.isRefreshing);
    }
    EXPECT_EQ(accounts.at(QuotaSource::codex).status, QuotaStatus::ok());
    // The stale status carries a time one hour before now, and the same account also reports a
    // network failure.
    EXPECT_EQ(accounts.at(QuotaSource::claude).status, QuotaStatus::stale(now.advanced(-3'600)));
    EXPECT_EQ(accounts.at(QuotaSource::claude).failure, QuotaFailure::unavailable(QuotaUnavailable::network));
    EXPECT_EQ(accounts.at(QuotaSource::otherTools).status, QuotaStatus::expired());
    // An expired account stays in the list but has no readings, so code that shows it must not ask
    // for the first one.
    EXPECT_TRUE(accounts.at(QuotaSource::otherTools).readings.empty());
    const std::vector<QuotaWindow>& codex = accounts.at(QuotaSource::codex).readings.at(0).windows;
    ASSERT_EQ(codex.size(), 2u);
    // The session window resets in two hours, 7'200 seconds, and the weekly one below in three
    // days, 259'200 seconds.
    EXPECT_EQ(codex[0], (QuotaWindow{QuotaWindowKind::session, 12, now.advanced(7'200)}));
    EXPECT_EQ(codex[1], (QuotaWindow{QuotaWindowKind::weekly, 55, now.advanced(259'200)}));

    // A later clock moves every time by as much: the countdowns read the same.
    const QuotaAccounts later = Snapshots::quotaExamples(now.advanced(86'400));
    EXPECT_EQ(later.at(QuotaSource::claude).readings.at(0).readAt,
              accounts.at(QuotaSource::claude).readings.at(0).readAt.advanced(86'400));
    EXPECT_EQ(later.at(QuotaSource::claude).readings.at(0).windows.at(1).resetsAt,
              accounts.at(QuotaSource::claude).readings.at(0).windows.at(1).resetsAt->advanced(86'400));
}

TEST(SnapshotUpdatePreview, TheUpdaterOffersTheSampleOnlyWhileTheRenderRunsAndPutsBackItsOwn) {
    MemoryUserDefaults defaults;
    AppUpdater updater(true, Language::en, defaults, std::nullopt);
    EXPECT_FALSE(updater.state().snapshotPreviewEnabled);

    // Filled inside the callback, because the sample is gone again once the call returns. It also
    // shows that the callback has run by then.
    std::optional<UpdatesState> during;
    updater.withSnapshotUpdate({"0.3.13", false}, [&] { during = updater.state(); });
    ASSERT_TRUE(during);
    EXPECT_TRUE(during->snapshotPreviewEnabled);
    ASSERT_TRUE(during->availableUpdate);
    EXPECT_EQ(during->availableUpdate->version, "0.3.13");
    EXPECT_FALSE(during->availableUpdate->critical);
    // The sample must not remain as an offer of the updater's own after the render.
    EXPECT_FALSE(updater.availableUpdate());
    EXPECT_FALSE(updater.state().snapshotPreviewEnabled);

    // Nested, and a render that fails: each level gets back what it had.
    EXPECT_THROW(
        updater.withSnapshotUpdate(
            {"1", false},
            [&] {
                // The exception passes through both levels. The inner one has to give back offer 1
                // and the outer one the original empty state, so restoring must also happen while
                // the stack unwinds.
                updater.withSnapshotUpdate({"2", true}, [&] { throw std::runtime_error("render failed"); });
            }),
        std::runtime_error);
    EXPECT_FALSE(updater.availableUpdate());
    EXPECT_FALSE(updater.snapshotPreviewEnabled());
}

// The version line, the offer and the update controls of the about section, by state.
TEST(AboutUpdates, ShowsTheOfferWhenThereIsOneAndTheControlsOnlyWithAnUpdaterOrAPreview) {
    ensureApplication();
    // One state of the updater and what the section should show for it: offer stands for the
    // button of a found update, controls for the check, automatic and beta buttons together.
    struct Case {
        const char* name;
        UpdatesState state;
        bool offer;
        bool controls;
    };
    const std::vector<Case> cases{
        {"packages", UpdatesState{}, false, false},
        {"preview",
         {.availableUpdate = UpdatesState::Available{"0.3.13", true}, .snapshotPreviewEnabled = true},
         true,
         true},
        {"found, no updater", {.availableUpdate = UpdatesState::Available{"0.3.13", false}}, true, false},
        {"updater",
         {.availableUpdate = std::nullopt, .isAvailable = true, .canCheckForUpdates = true},
         false,
         true},
    };
    // Declared outside the loop so that it outlives every section that is given it.
    const SettingsRuntime runtime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AboutUpdates about(L10n(Language::en), c.state, runtime);
        EXPECT_TRUE(about.findChild<QWidget*>("version"));
        // The offer depends only on whether an update is known, so it can appear without any
        // controls.
        EXPECT_EQ(about.findChild<QAbstractButton*>("update.available") != nullptr, c.offer);
        EXPECT_EQ(about.findChild<QAbstractButton*>("update.check") != nullptr, c.controls);
        EXPECT_EQ(about.findChild<QAbstractButton*>("update.auto") != nullptr, c.controls);
        EXPECT_EQ(about.findChild<QAbstractButton*>("update.beta") != nullptr, c.controls);
        // The note about packages takes the place of the controls: exactly one of the two is
        // present in every case.
        EXPECT_EQ(about.findChild<QWidget*>("updatesFromPackages") != nullptr, !c.controls);
        if (const auto* check = about.findChild<QAbstractButton*>("update.check")) {
            // Being shown and being usable are separate: the check button exists with the
            // controls, but is enabled only while a check is allowed.
            EXPECT_EQ(check->isEnabled(), c.state.canCheckForUpdates);
        }
    }
}

TEST(SnapshotUpdatePreview, TheWriterDrawsTheBadgeAndTheSectionForTheSampleThenTheCriticalBadge) {
    ensureApplication();
    // The settle options are shared by the whole process, so they are set for this writer alone
    // and reset once it has finished.
    Snapshots::setRunSettle({.settle = std::chrono::milliseconds(2000), .mode = Snapshots::Settle::idle});
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel model(snapshotModelOptions({.languageOverride = Language::en,
                                         .appearanceOverride = ThemeScheme::dark,
                                         .defaults = &defaults,
                                         .directory = folder.path() / "data",
                                         .themes = shippedThemes(),
                                         .now = fixedNow,
                                         .runtimeEnabled = false}));
    Snapshots::Run run{.model = model,
                       .folder = folder.path(),
                       .quota = nullptr,
                       .dashboard = nullptr,
                       .encounterArt = std::nullopt,
                       .today = std::nullopt};
    // One entry for each time the writer asks for an offer: the offer itself, and the pictures in
    // the folder after its render.
    std::vector<std::pair<std::string, bool>> offers;
    std::vector<std::vector<std::string>> written;
    Snapshots::writeUpdatePreviews(
        run, [&](const UpdatesState::Available& offer, const std::function<void()>& render) {
            offers.emplace_back(offer.version, offer.critical);
            // The callback takes the updater's place and has to run the render itself, at once,
            // since the folder is read on the next lines.
            render();
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
                if (entry.path().extension() == ".png")
                    names.push_back(entry.path().stem().string());
            // Directory order is unspecified, so the names are sorted before they are compared
            // with a fixed list.
            std::ranges::sort(names);
            written.push_back(names);
        });
    // Reset before the assertions below, because a failed ASSERT returns from the test and would
    // leave the options set for later ones.
    Snapshots::setRunSettle({});
    EXPECT_EQ(offers, (std::vector<std::pair<std::string, bool>>{{"0.3.13", false}, {"0.3.13", true}}));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], (std::vector<std::string>{"settings-about-update", "update-badge"}));
    // Nothing is deleted between the two renders, so the second list holds the first two pictures
    // as well as the critical badge.
    EXPECT_EQ(written[1],
              (std::vector<std::string>{"settings-about-update", "update-badge", "update-badge-critical"}));
}

// The picker's page is made before the window it is shown in, as the main window makes its pages: the
// home map must still be drawn in the window's theme.
TEST(SettingsHomePicker, TheHomeMapIsDrawnOnceThePageIsInItsWindow) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel model(shippedSnapshotOptions(Language::en, ThemeScheme::dark, defaults, folder.path() / "data"));
    // Set before the page is made, so the picker is built from a journey whose home can still be
    // chosen.
    model.setState(
        Snapshots::freshJourney(*model.catalog(), model.now()));  // started today: the home may still move
    SettingsRuntime settings;
    auto* page = new SettingsView(model, settings);
    auto* map = page->findChild<PixelMapView*>("homeMap");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->mapSize().isEmpty());  // no theme yet to draw it in
    // The root brings the page its theme. The map was made before that, so it has to react to the
    // later change and draw itself then.
    LocalizedRoot root(&model, page);
    root.resize(640, 3600);
    root.show();
    // Runs the event loop briefly so that the events from showing the window reach the map before
    // its size is read.
    QTest::qWait(20);
    EXPECT_FALSE(map->mapSize().isEmpty());
}

}  // namespace
}  // namespace roam::app
