// The journey save record and its migrations plugged into the real save store, on files in a
// temporary folder.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Engines/Journey/JourneySaveCodec.hpp"
#include "tests/RoamCore/Aggregates/Journey/JourneySaveFixture.hpp"
#include "tests/RoamCore/Engines/Save/SaveStoreFixture.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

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

}  // namespace
}  // namespace roam
