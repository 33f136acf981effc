/*
 * Checks the feed address, the update on offer and the stored beta choice, for live updaters and
 * for snapshot ones, which the constructor's first argument selects. The updaters work on
 * in-memory defaults that the tests also read directly, to see what was stored and what was left
 * alone.
 */
#include "TallyRoam/Shell/AppUpdater.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roam::app {
namespace {

TEST(AppUpdater, StaysUnavailableAndBuildsTheFeedAfterTheHubsOwnPath) {
    struct Case {
        std::optional<std::string> base;
        Language language;
        std::optional<std::string> feed;
    };
    const std::vector<Case> cases{
        {"https://hub.example/", Language::en, "https://hub.example/v1/appcast.xml?lang=en"},
        {"https://hub.example/roam", Language::zhHans, "https://hub.example/roam/v1/appcast.xml?lang=zh-Hans"},
        {"https://hub.example/roam/?old=1#top", Language::en, "https://hub.example/roam/v1/appcast.xml?lang=en"},
        {std::nullopt, Language::en, std::nullopt},
        {"not an address", Language::en, std::nullopt},
    };
    // The feed path is joined to the base's own path with one slash, and the base's query and
    // fragment are dropped: "/roam/?old=1#top" gives "/roam/v1/appcast.xml?lang=en".
    for (const Case& c : cases) {
        MemoryUserDefaults defaults;
        AppUpdater updater(false, c.language, defaults, c.base);
        EXPECT_FALSE(updater.isAvailable());
        EXPECT_FALSE(updater.availableUpdate());
        EXPECT_EQ(updater.feedURL(), c.feed) << c.base.value_or("none");
    }
    MemoryUserDefaults defaults;
    AppUpdater updater(false, Language::zhHans, defaults, "https://hub.example");
    // The address follows a language set after construction, not the one the updater was built
    // with.
    updater.setLanguage(Language::en);
    EXPECT_EQ(updater.feedURL(), "https://hub.example/v1/appcast.xml?lang=en");
}

TEST(AppUpdater, TheBetaChoiceIsStoredOnlyOutsideSnapshotsAndOnlyABooleanCounts) {
    MemoryUserDefaults defaults;
    // This is the text "true", not a boolean, so it must not count as a choice.
    defaults.set(AppUpdater::betaKey, "true");
    AppUpdater snapshot(true, Language::en, defaults, std::nullopt);
    EXPECT_FALSE(snapshot.receivesBetaUpdates());
    snapshot.setReceivesBetaUpdates(true);
    EXPECT_EQ(defaults.string(AppUpdater::betaKey), "true");  // untouched

    AppUpdater live(false, Language::en, defaults, std::nullopt);
    live.setReceivesBetaUpdates(true);
    EXPECT_EQ(defaults.boolean(AppUpdater::betaKey), true);

    bool sawPreview = false;
    // The update is on offer only while the callback runs. The flag carries the comparison out and
    // also proves that the callback ran.
    snapshot.withSnapshotUpdate({"2.1", true}, [&] {
        sawPreview = snapshot.availableUpdate() == AppUpdater::AvailableUpdate{"2.1", true};
    });
    EXPECT_TRUE(sawPreview);
    EXPECT_FALSE(snapshot.availableUpdate());
}

}  // namespace
}  // namespace roam::app
