#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "RoamCore/Engines/Save/JourneyReadAhead.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;
using State = SaveLoadResult<JourneyState>::State;

class JourneyReadAheadTest : public SaveFolderTest {
  protected:
    // The record's own JSON, counting its decodes, which the worker's thread makes too.
    JourneyCodec countingCodec() const {
        return JourneyCodec{
            [count = decodes](std::string_view bytes) {
                ++*count;
                return decodeJsonText<JourneyState>(bytes);
            },
            [](const JourneyState& journey) { return encodeJsonText(journey); },
        };
    }

    // A store over `directory` whose journey codec is `codec`, with the fixture's migrations.
    std::unique_ptr<SaveStore> storeWith(const fs::path& directory, JourneyCodec codec) const {
        return std::make_unique<SaveStore>(directory,
                                           SaveStore::Options{.now = clock(),
                                                              .pets = pets(),
                                                              .journeyMigrations = testJourneyMigrations(),
                                                              .careMigrations = SaveMigrations(1),
                                                              .journeyCodec = std::move(codec)});
    }
    JourneyReadAhead readAhead(const fs::path& directory) const {
        return JourneyReadAhead(directory, countingCodec(), testJourneyMigrations().currentVersion);
    }
    // Until the worker has decoded as often as `count` says (it runs on its own thread).
    void waitForDecodes(int count) const {
        for (int i = 0; i < 500 && *decodes < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(decodes->load(), count);
    }

    std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0);
};

// A journey of `count` letters, the letters `broken` with a kind no reader takes: enough of them that the
// application's codec reads them on threads.
std::string longJourneyText(std::size_t count, std::size_t broken = std::numeric_limits<std::size_t>::max()) {
    JourneyState journey = sampleJourney(7);
    const Letter letter = journey.letters.front();
    journey.letters.clear();
    for (std::size_t id = 0; id < count; ++id) {
        journey.letters.push_back(letter);
        journey.letters.back().id = static_cast<std::int64_t>(id);
    }
    Json json = Json(journey);
    if (broken < count)
        json["letters"][broken]["kind"] = 7;
    return dumpJson(json);
}

// Every kind of journey file a load meets ends as it ends without a read-ahead: the same state, the
// same record, the same file moved aside or left in place, the same migrated bytes. So with the tests'
// codec and with the application's, which reads the worker's file mapped and hands its pages back.
TEST_F(JourneyReadAheadTest, LoadEndsAsWithoutReadAheadForEveryKindOfFile) {
    struct Case {
        const char* name;
        std::optional<std::string> journeyFile;  // absent: no file
        State state;
    };
    Json requiredKeyMissing = Json(sampleJourney());
    requiredKeyMissing.erase("homeCityId");
    Json versionTen = Json(sampleJourney());
    versionTen["version"] = 10;
    const std::array cases{
        Case{"current version", journeyText(sampleJourney(7)), State::loaded},
        Case{"current version, record broken", dumpJson(requiredKeyMissing), State::corrupted},
        Case{"bytes that are not JSON", std::string("{\"version\": 9, \"letters\": [{"), State::corrupted},
        Case{"empty file", std::string(), State::corrupted},
        Case{"version 8, migrated", oldJourneyText(8), State::loaded},
        Case{"version 7, migrated twice", oldJourneyText(7), State::loaded},
        Case{"version 10", dumpJson(versionTen), State::tooNew},
        Case{"no file", std::nullopt, State::missing},
        Case{"a long journey", longJourneyText(3000), State::loaded},
        Case{"a long journey, a late letter broken", longJourneyText(3000, 2900), State::corrupted},
    };
    for (const bool applications : {false, true}) {
        const auto codec = [&] { return applications ? JourneySave::codec() : countingCodec(); };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (applications ? ", the application's codec" : ""));
            std::array<std::unique_ptr<SaveStore>, 2> stores;
            for (const bool ahead : {false, true}) {
                const fs::path directory =
                    root() / std::to_string(applications) / c.name / (ahead ? "ahead" : "plain");
                writeFile(directory / "care.json", careText(sampleCare()));
                if (c.journeyFile)
                    writeFile(directory / "journey.json", *c.journeyFile);
                stores[ahead] = storeWith(
                    directory,
                    ahead
                        ? JourneyReadAhead(directory, codec(), testJourneyMigrations().currentVersion).codec()
                        : (applications ? JourneySave::codec() : codec_.codec()));
                stores[ahead]->load();
            }
            const SaveStore& plain = *stores[0];
            const SaveStore& ahead = *stores[1];
            EXPECT_EQ(ahead.journey().state(), c.state);
            EXPECT_EQ(plain.journey().state(), c.state);
            EXPECT_EQ(ahead.isLocked(), plain.isLocked());
            EXPECT_EQ(ahead.journey().tooNewVersion(), plain.journey().tooNewVersion());
            ASSERT_EQ(ahead.journey().record() != nullptr, plain.journey().record() != nullptr);
            if (plain.journey().record()) {
                EXPECT_EQ(*ahead.journey().record(), *plain.journey().record());
            }
            EXPECT_EQ(ahead.journey().backup() != nullptr, plain.journey().backup() != nullptr);
            if (plain.journey().backup()) {
                EXPECT_EQ(readFile(*ahead.journey().backup()), readFile(*plain.journey().backup()));
                EXPECT_EQ(readFile(*plain.journey().backup()), c.journeyFile.value_or(""));
            }
            EXPECT_EQ(fs::exists(ahead.directory() / "journey.json"),
                      fs::exists(plain.directory() / "journey.json"));
            if (fs::exists(plain.directory() / "journey.json")) {
                EXPECT_EQ(readFile(ahead.directory() / "journey.json"),
                          readFile(plain.directory() / "journey.json"));
            }
        }
    }
}

// The store takes the journey the worker decoded: the file is decoded once, not twice.
TEST_F(JourneyReadAheadTest, StoreTakesTheWorkersJourneyInsteadOfDecodingAgain) {
    writeSave(SaveFile::journey, journeyText(sampleJourney(7)));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = storeWith(folder(), readAhead(folder()).codec());
    store->load();
    ASSERT_NE(store->journey().record(), nullptr);
    EXPECT_EQ(store->journey().record()->travelFund, 7);
    EXPECT_EQ(decodes->load(), 1);

    // A later load (after a restore or a recovery, say) reads and decodes the file as it is then.
    writeSave(SaveFile::journey, journeyText(sampleJourney(8)));
    store->load();
    ASSERT_NE(store->journey().record(), nullptr);
    EXPECT_EQ(store->journey().record()->travelFund, 8);
    EXPECT_EQ(decodes->load(), 2);
}

// A file replaced after the worker read it is loaded as it is now, never as the worker saw it: a
// good journey that became corrupt is set aside, a corrupt one that became good loads, and one that
// differs only in a byte (of the same length) loads as it is now.
TEST_F(JourneyReadAheadTest, FileReplacedAfterTheWorkerReadItLoadsAsItIsNow) {
    const std::string good = journeyText(sampleJourney(7));
    const std::string otherFund = journeyText(sampleJourney(8));
    ASSERT_EQ(otherFund.size(), good.size());
    const std::string corrupt = "{\"version\": 9}";
    for (const auto& [before, after, state, fund] :
         {std::tuple{good, corrupt, State::corrupted, 0}, std::tuple{corrupt, good, State::loaded, 7},
          std::tuple{good, otherFund, State::loaded, 8}}) {
        SCOPED_TRACE(before + " then " + after);
        const fs::path directory = root() / std::to_string(fund);
        writeFile(directory / "care.json", careText(sampleCare()));
        writeFile(directory / "journey.json", before);
        *decodes = 0;
        JourneyReadAhead ahead = readAhead(directory);
        waitForDecodes(1);
        writeFile(directory / "journey.json", after);
        auto store = storeWith(directory, ahead.codec());
        store->load();
        EXPECT_EQ(store->journey().state(), state);
        EXPECT_EQ(decodes->load(), 2);
        if (state == State::corrupted) {
            ASSERT_NE(store->journey().backup(), nullptr);
            EXPECT_EQ(readFile(*store->journey().backup()), corrupt);
        } else {
            ASSERT_NE(store->journey().record(), nullptr);
            EXPECT_EQ(store->journey().record()->travelFund, fund);
        }
    }
}

// A pipe in place of the file is not waited on by the worker either, nor mapped; nor is a folder.
TEST_F(JourneyReadAheadTest, PipeOrFolderInPlaceOfTheFileIsLeftUnread) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        const fs::path directory = root() / (pipe ? "pipe" : "folder");
        fs::create_directories(directory);
        if (pipe)
            ASSERT_EQ(::mkfifo((directory / "journey.json").c_str(), 0600), 0);
        else
            fs::create_directories(directory / "journey.json");
        auto store = storeWith(directory, readAhead(directory).codec());
        store->load();
        EXPECT_EQ(store->journey().state(), State::unreadable);
        EXPECT_EQ(fs::is_fifo(directory / "journey.json"), pipe);
        EXPECT_EQ(fs::is_directory(directory / "journey.json"), !pipe);
        EXPECT_EQ(decodes->load(), 0);
    }
}

}  // namespace
}  // namespace roam
