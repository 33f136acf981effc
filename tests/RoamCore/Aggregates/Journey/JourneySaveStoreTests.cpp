// The journey save record and its migrations plugged into the real save store, on files in a
// temporary folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "tests/RoamCore/Aggregates/Journey/JourneySaveFixture.hpp"
#include "tests/RoamCore/Engines/Save/SaveStoreFixture.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using State = SaveLoadResult<JourneyState>::State;

class JourneySaveStoreTest : public test::SaveFolderTest {
  protected:
    // Shanghai and Kyoto without hubs: old trips stay plain legs.
    CityCatalog catalog_ =
        test::makeCatalog({{"shanghai", 31.2304, 121.4737, "CN"}, {"kyoto", 35.0116, 135.7681, "JP"}});

    std::unique_ptr<SaveStore> journeyStore() {
        return std::make_unique<SaveStore>(
            folder(), SaveStore::Options{.now = clock(),
                                         .pets = pets(),
                                         .journeyMigrations = JourneyMigrations::saveMigrations(catalog_),
                                         .careMigrations = SaveMigrations(1),
                                         .journeyCodec = JourneySave::codec()});
    }
};

TEST_F(JourneySaveStoreTest, AVersion1FileLoadsAsTheCurrentJourney) {
    writeSave(SaveFile::journey,
              test::readFixture("tests/RoamCore/Engines/Journey/fixtures/migrations/journey-v1.json"));
    const auto store = journeyStore();
    store->load();
    ASSERT_EQ(store->journey().state(), State::loaded);
    const JourneyState& journey = *store->journey().record();
    EXPECT_EQ(journey.version, 9);
    EXPECT_EQ(journey.homeCityId, "shanghai");
    EXPECT_EQ(journey.stamps.at(0).countryCode, "CN");
    EXPECT_EQ(journey.targetCountryCode, "JP");
}

TEST_F(JourneySaveStoreTest, ASavedJourneyLoadsBackEqual) {
    const JourneyState journey = JourneySave::decodeText(test::fullJourneyText());
    {
        const auto store = journeyStore();
        store->load();
        store->save(journey);
    }
    EXPECT_EQ(readSave(SaveFile::journey), JourneySave::encodeText(journey));
    const auto store = journeyStore();
    store->load();
    ASSERT_EQ(store->journey().state(), State::loaded);
    EXPECT_EQ(*store->journey().record(), journey);
}

TEST_F(JourneySaveStoreTest, ABrokenCurrentFileIsCorruptedAndAFutureOneTooNew) {
    std::string text = JourneySave::encodeText(JourneySave::decodeText(test::fullJourneyText()));
    text.resize(text.size() / 2);
    writeSave(SaveFile::journey, text);
    auto store = journeyStore();
    store->load();
    EXPECT_EQ(store->journey().state(), State::corrupted);

    Json future = parseJson(test::fullJourneyText());
    future["version"] = 10;
    writeSave(SaveFile::journey, dumpJson(future));
    store = journeyStore();
    store->load();
    EXPECT_EQ(store->journey().state(), State::tooNew);
    EXPECT_EQ(store->journey().tooNewVersion(), 10);

    // A current file that breaks a consistency rule is not a journey either.
    Json broken = parseJson(test::fullJourneyText());
    broken["legCost"] = 0;
    writeSave(SaveFile::journey, dumpJson(broken));
    store = journeyStore();
    store->load();
    EXPECT_EQ(store->journey().state(), State::corrupted);
}

// The full journey with `count` copies of its letter, each with an id of its own: a text of several
// mebibytes, which goes to its file in several pieces.
JourneyState longJourney(std::size_t count) {
    JourneyState journey = JourneySave::decodeText(test::fullJourneyText());
    const Letter letter = journey.letters.front();
    journey.letters.clear();
    for (std::size_t id = 1; id <= count; ++id) {
        journey.letters.push_back(letter);
        journey.letters.back().id = static_cast<std::int64_t>(id);
    }
    journey.pinnedPostcardLetterID.reset();
    return journey;
}

TEST_F(JourneySaveStoreTest, ALongJourneyGoesIntoItsFileAsTheTextEncoderWritesIt) {
    const JourneyState journey = longJourney(6000);
    const std::string text = JourneySave::encodeText(journey);
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    const auto store = journeyStore();
    store->load();
    store->save(journey);
    EXPECT_EQ(readSave(SaveFile::journey), text);

    // A letter that cannot be written far into the file, after its first pieces went out: the file
    // keeps the journey before, nothing is left beside it, and the store goes on writing.
    JourneyState broken = journey;
    broken.letters[5000].travelledKm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(store->save(broken), EncodingError);
    EXPECT_EQ(readSave(SaveFile::journey), text);
    EXPECT_EQ(store->journey().state(), State::loaded);
    EXPECT_FALSE(store->isLocked());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"journey.json"});
    JourneyState shorter = journey;
    shorter.letters.resize(10);
    store->save(shorter);
    EXPECT_EQ(readSave(SaveFile::journey), JourneySave::encodeText(shorter));
}

}  // namespace
}  // namespace roam
