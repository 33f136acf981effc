/*
 * Drives FileWatcher with real folders in a temporary directory and counts how often its callback
 * fires. Tests write, link or delete files and then wait for `changes` to reach an expected
 * number. Where nothing more may happen, waitUntil with a condition that stays false serves as a
 * pause during which late events can still come in.
 */
#include "TallyRoam/Platform/FileWatcher.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

// The temporary stream closes at the end of the statement, so each call opens, writes and closes
// the file and causes kernel events of its own.
void append(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app) << text;
}

class FileWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::ensureApplication(); }

    TemporaryFolder folder;
    // Only a path: a test that needs the folder creates it before calling watch(). It must be
    // declared after `folder`, whose path its initialiser uses.
    std::filesystem::path root = folder.path() / "logs";
    // Counts callbacks, not file events; a whole batch adds one.
    int changes = 0;

    // The callback writes to the fixture, so the watcher must not outlive it; the tests keep the
    // result in a local variable.
    std::unique_ptr<FileWatcher> watch(std::vector<std::string> roots) {
        auto watcher = std::make_unique<FileWatcher>(
            std::move(roots), [this] { ++changes; }, FileWatcherOptions{.latency = 400ms});
        watcher->start();
        return watcher;
    }
};

TEST_F(FileWatcherTest, BurstOfLogWritesArrivesAsOneChange) {
    std::filesystem::create_directories(root / "project");
    const auto watcher = watch({root.string()});
    for (int i = 0; i < 50; ++i)
        append(root / "project" / "session.jsonl", "{\"line\":" + std::to_string(i) + "}\n");
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 5s));
    // Nothing more arrives once the batch is delivered. The latency is long enough that a loaded
    // machine still writes the whole burst inside one window.
    waitUntil([] { return false; }, 600ms);
    // The pause of 600 ms is longer than the 400 ms latency, so a second batch would have been
    // counted by now.
    EXPECT_EQ(changes, 1);
}

TEST_F(FileWatcherTest, NewFoldersAreWatchedToo) {
    std::filesystem::create_directories(root);
    const auto watcher = watch({root.string()});
    std::filesystem::create_directories(root / "new" / "deeper");
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }, 2s));
    // The three are logs, new and deeper. The append has to wait for them, because a write in a
    // folder that is not yet watched raises no event.
    EXPECT_TRUE(waitUntil([&] { return watcher->watchCount() == 3; }, 1s));
    append(root / "new" / "deeper" / "log.jsonl", "x");
    EXPECT_TRUE(waitUntil([&] { return changes == 2; }, 2s));
}

TEST_F(FileWatcherTest, LinksOutOfTheRootAreNotFollowed) {
    const auto outside = folder.path() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(root);
    std::filesystem::create_directory_symlink(outside, root / "link");
    const auto watcher = watch({root.string()});
    // The root alone; had the link been followed, `outside` would make it 2.
    EXPECT_EQ(watcher->watchCount(), 1u);
    append(outside / "secret.jsonl", "x");
    waitUntil([] { return false; }, 400ms);
    EXPECT_EQ(changes, 0);
    // A link made later is not entered either.
    std::filesystem::create_directory_symlink(outside, root / "later");
    // Creating the link is itself a change in the root, so it is counted although its target is
    // not entered.
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }, 2s));
    EXPECT_EQ(watcher->watchCount(), 1u);
}

// remove_all deletes `a` and then the root, which makes several events for a single loss; they
// must come out as one rootLost and one change.
TEST_F(FileWatcherTest, DeletedRootIsReportedOnce) {
    std::filesystem::create_directories(root / "a");
    const auto watcher = watch({root.string()});
    QString lost;
    int lostCount = 0;
    QObject::connect(watcher.get(), &FileWatcher::rootLost, [&](const QString& path) {
        lost = path;
        ++lostCount;
    });
    std::filesystem::remove_all(root);
    EXPECT_TRUE(waitUntil([&] { return lostCount == 1 && changes == 1; }, 2s));
    EXPECT_EQ(lost.toStdString(), root.string());
    EXPECT_EQ(watcher->lostRoots(), std::vector<std::string>{root.string()});
    // The result is ignored on purpose: the check after it reports the actual count if the time
    // runs out.
    waitUntil([&] { return watcher->watchCount() == 0; }, 1s);
    EXPECT_EQ(watcher->watchCount(), 0u);
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(lostCount, 1);
}

TEST_F(FileWatcherTest, EmptyRootsWatchNothingAndAntigravityNoiseWakesNothing) {
    // An empty list differs from std::nullopt: the list watches nothing, while nullopt falls back
    // to the coding tools' log folders.
    const auto empty = watch({});
    EXPECT_FALSE(empty->isWatching());

    // Inside an antigravity "antigravity-acp" folder only the conversations count.
    const auto provider = folder.path() / ".t3/userdata/providers/antigravity";
    std::filesystem::create_directories(provider / "one/antigravity-acp/cache");
    std::filesystem::create_directories(provider / "one/antigravity-acp/conversations");
    // The root is the "antigravity-acp" folder itself, so the rule has to apply to a root as well
    // as to folders found below one.
    const auto watcher = watch({(provider / "one/antigravity-acp").string()});
    append(provider / "one/antigravity-acp/cache/blob", "x");
    waitUntil([] { return false; }, 400ms);
    EXPECT_EQ(changes, 0);
    append(provider / "one/antigravity-acp/conversations/c.json", "x");
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }, 2s));
}

TEST_F(FileWatcherTest, WithoutRootsItWatchesTheCodingToolsLogFolders) {
    const auto projects = folder.path() / ".claude" / "projects";
    std::filesystem::create_directories(projects / "app");
    // Must be in place before the watcher starts, so that the default folders are looked up in the
    // temporary home and not in the real one.
    testsupport::ScopedEnvironment home("HOME", folder.path().c_str());
    FileWatcher watcher(
        std::nullopt, [this] { ++changes; }, FileWatcherOptions{.latency = 100ms});
    watcher.start();
    // These are projects and projects/app; the temporary home holds no other folder to watch
    // except .claude, which is not counted.
    EXPECT_EQ(watcher.watchCount(), 2u);
    append(projects / "app" / "session.jsonl", "{}\n");
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }, 2s));
}

TEST_F(FileWatcherTest, QueueOverflowCountsAsAChange) {
    // Changes in an antigravity cache folder alone wake nothing; once the kernel's queue overflows, the
    // lost events might have been anything, so the batch counts as a change.
    const auto cache = folder.path() / ".t3/userdata/providers/antigravity/one/antigravity-acp/cache";
    std::filesystem::create_directories(cache);
    const auto watcher = watch({cache.parent_path().string()});
    // Each file makes two events (create, close) while the event loop does not run to read them.
    int limit = 0;
    // Where this cannot be read the limit is 0, and the test is skipped.
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit <= 0 || limit > 100'000)
        GTEST_SKIP() << "the kernel's event queue is too long to fill quickly: " << limit;
    // With a limit of 16384 this gives 9192 files and so 18384 events, 2000 more than the queue
    // holds.
    const int files = limit / 2 + 1000;
    for (int i = 0; i < files; ++i)
        std::ofstream(cache / std::to_string(i)) << "";
    // Only cache files were touched, and they count for nothing, so this one change can come only
    // from the overflow.
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }, 3s));
}

}  // namespace
}  // namespace roam::app
