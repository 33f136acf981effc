#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;

class SaveStoreCrashTest : public SaveFolderTest {};

// A writer killed at any moment leaves each file as it was before the write or as the write made it:
// never empty, never half written, never locked; and a staging file beside them is never read as a save.
TEST_F(SaveStoreCrashTest, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewSaves) {
    constexpr int kills = 200;
    constexpr std::int64_t decoyMarker = 999'999'999;
    {
        auto store = makeStore();
        store->load();
        store->save(sampleJourney(0));
        CareState care = sampleCare();
        care.pity = 0;
        store->save(care);
    }
    // A whole, valid journey under a staging name, as a crash between staging and renaming leaves one.
    const fs::path decoy = PrivateStorage::stagingPath(folder() / "journey.json");
    writeFile(decoy, journeyText(sampleJourney(decoyMarker)));

    const auto seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 5'000);

    std::int64_t lastSeen = 0;
    int advanced = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: the application's save loop, journey then care, as fast as it can go.
            try {
                auto store = makeStore();
                store->load();
                std::int64_t marker = store->journey().record()->travelFund;
                CareState care = *store->care().record();
                // The last writer may have died between its two saves: catch the care record up first.
                care.pity = marker;
                store->save(care);
                // Tell the parent the save loop starts, so every kill lands among the writes.
                const char go = 'g';
                if (::write(ready[1], &go, 1) != 1) {
                    ::_exit(4);
                }
                for (;;) {
                    ++marker;
                    store->save(sampleJourney(marker));
                    care.pity = marker;
                    store->save(care);
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "the writer stopped by itself at kill " << kill;

        auto store = makeStore();
        store->load();
        ASSERT_FALSE(store->isLocked()) << "kill " << kill;
        const JourneyState* journey = store->journey().record();
        const CareState* care = store->care().record();
        ASSERT_NE(journey, nullptr) << "kill " << kill;
        ASSERT_NE(care, nullptr) << "kill " << kill;
        const std::int64_t marker = journey->travelFund;
        ASSERT_NE(marker, decoyMarker) << "a staging file was read as the save";
        ASSERT_GE(marker, lastSeen) << "kill " << kill;
        ASSERT_EQ(*journey, sampleJourney(marker)) << "kill " << kill;
        // Care is written after the journey, so it is at most one save behind.
        ASSERT_TRUE(care->pity == marker || care->pity == marker - 1) << "kill " << kill;
        ASSERT_TRUE(backupNames().empty()) << "kill " << kill;
        advanced += marker > lastSeen ? 1 : 0;
        lastSeen = marker;
    }
    RecordProperty("journeySaves", std::to_string(lastSeen));
    RecordProperty("killsAfterAWrite", advanced);
    EXPECT_TRUE(fs::exists(decoy));
    // Many kills came after at least one more write (how many depends on the disk's flush speed).
    EXPECT_GT(advanced, kills / 10);
}

}  // namespace
}  // namespace roam
