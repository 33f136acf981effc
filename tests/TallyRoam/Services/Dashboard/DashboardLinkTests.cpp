/*
 * Runs DashboardLink over a real store and a real disk cache, without the rest of the application.
 * One path takes input from update() into the store and on to a presentation for the selection the
 * link holds. The other goes from writeDiskCopy() to the file, back through loadSnapshot() or
 * restore() and again into the store. Presentations arrive later than the call that asks for them,
 * so the tests wait for them with a limit of 60 seconds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TallyRoam/Services/Dashboard/DashboardLink.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Dashboard/DashboardTestSupport.hpp"

namespace roam::app {
namespace {

using namespace dashboardtest;
using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

// The run loop's dashboard over the real store and the real disk copy in a data folder.
struct LinkFixture {
    LinkFixture() { ensureWidgetApplication(); }
    // Declared first, so the time zone is in place before the store, the cache and the link are
    // built and is restored after they are gone.
    ScopedEnvironment timeZone{"TZ", "Europe/Berlin"};
    TemporaryFolder folder;
    DashboardSyntheticData data = history(40);
    DashboardStore store{"2024-03-10"};
    DashboardDiskCache cache{folder.path()};
    // The link works on the two members above it, so they have to be built before it and destroyed
    // after it.
    DashboardLink link{store, cache};

    // Imitates a finished read of days and month hours. The hours of today are left unread, so
    // their list is empty and their time absent.
    DashboardData read() const {
        return {.days = data.days, .todayHours = {}, .monthHours = data.hours, .monthDaysReadAt = {},
                .updatedAt = noon("2024-03-10"), .historyReadAt = noon("2024-03-10"),
                .todayHoursReadAt = std::nullopt, .monthHoursReadAt = noon("2024-03-10")};
    }
};

TEST(DashboardLink, TheInputReachesTheStoreAndThePresentationOfTheHeldSelectionIsMade) {
    LinkFixture app;
    EXPECT_FALSE(app.link.hasPresentation());
    // The link keeps this selection until there is input. The later prepare() takes no selection
    // and makes the presentation of the one held here.
    app.link.setSelection({.period = DashboardPeriod::week});
    app.link.update(app.data.days, app.data.hours, noon("2024-03-10"));
    app.link.prepare();
    ASSERT_TRUE(waitUntil([&] { return app.link.hasPresentation(); }, std::chrono::seconds(60)));
    EXPECT_EQ(app.store.updatedAt(), noon("2024-03-10"));
    app.link.updateToday("2024-03-11");
    EXPECT_EQ(app.store.today(), "2024-03-11");
}

TEST(DashboardLink, TheDiskCopyIsWrittenAfterAReadLoadedAtTheNextStartAndClearedAfterARecovery) {
    LinkFixture app;
    // Nothing read yet: nothing is written.
    DashboardData unread = app.read();
    // Resetting the optional means that the days were not read, which is different from a read
    // that found none.
    unread.days.reset();
    app.link.writeDiskCopy(unread);
    EXPECT_FALSE(app.link.loadSnapshot().has_value());

    app.link.writeDiskCopy(app.read());
    const std::optional<DashboardCacheSnapshot> kept = app.link.loadSnapshot();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->days, app.data.days);
    EXPECT_EQ(kept->monthHours, app.data.hours);
    EXPECT_EQ(kept->updatedAt, noon("2024-03-10"));
    EXPECT_EQ(kept->monthHoursReadAt, noon("2024-03-10"));
    EXPECT_TRUE(std::filesystem::exists(app.folder.path() / DashboardDiskCache::fileName));

    // The next start: the copy's input into the store, shown at once.
    app.link.restore(4);
    // Nothing in this test has called update(), so the store's input can only have come from the
    // disk copy.
    EXPECT_TRUE(app.store.hasInput());
    // The argument of restore() is the series limit, and the link keeps it for later requests.
    EXPECT_EQ(app.link.seriesLimit(), 4);
    ASSERT_TRUE(waitUntil([&] { return app.link.hasPresentation(); }, std::chrono::seconds(60)));

    app.link.clearDiskCopy();
    EXPECT_FALSE(app.link.loadSnapshot().has_value());
    EXPECT_FALSE(std::filesystem::exists(app.folder.path() / DashboardDiskCache::fileName));
}

}  // namespace
}  // namespace roam::app
