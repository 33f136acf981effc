/*
 * Checks the helpers that prepare the room scenes: the late night, the post office stages, the
 * souvenir memory, the rain and the letter ritual. Each takes its starting point from the home or
 * collection example at the fixed time, then edits the care state, the journey or both. Care edits
 * decide companion days, shelves and placements, while journey edits decide phase, homecoming and
 * which letters are read. Several tests first put the state into the opposite condition, so that
 * the expected result can only come from the edit.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <algorithm>
#include <array>

#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Snapshot/Fixtures/RoomFixtures.hpp"
#include "TallyRoam/Snapshot/OverviewSheets.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

TEST(RoomFixtures, TheNightExampleWearsTheNightcapAtHalfPastElevenOfTheSameDay) {
    const Calendar calendar = Calendar::current();
    const std::optional<NightExample> night = nightcapExample(shippedCatalog(), fixedNow(), "Tripp");
    // The helper may find no night to show, so the result is checked before it is read.
    ASSERT_TRUE(night);
    const DateParts at = calendar.parts(night->at);
    EXPECT_EQ(at.hour, 23);
    EXPECT_EQ(at.minute, 30);
    // The hour alone would also match another day; comparing the starts of day ties it to the
    // fixed time's own date.
    EXPECT_EQ(calendar.startOfDay(night->at), calendar.startOfDay(fixedNow()));
    EXPECT_TRUE(nightcapNote(night->fixture.journey, night->at, calendar));
    // The home fixture before the late work has none: the two scans put it on.
    EXPECT_FALSE(
        nightcapNote(homeExamples(shippedCatalog(), night->at, "Tripp").journey, night->at, calendar));
}

TEST(RoomFixtures, EachStageGetsTheDaysThatReachItAHatchedPetAndTheTeaTableOnlyWhereItStands) {
    const CityCatalog& catalog = shippedCatalog();
    const CareState base = collectionExamples(catalog, fixedNow(), "Tripp").care;
    // The collection example has no companion days, so the days counted below are the ones the
    // edit adds.
    ASSERT_TRUE(base.companionDays.empty());
    ASSERT_FALSE(base.souvenirs.empty());
    const std::string first = base.souvenirs.front().id;
    for (std::size_t i = 0; i < PostOfficeStage::allCases.size(); ++i) {
        const PostOfficeStage stage = PostOfficeStage::allCases[i];
        // The first stage begins before the egg hatches; the home shows a pet on the road, a day old.
        const std::int64_t days = std::max<std::int64_t>(PostOfficeStagesOverview::days[i], 1);
        CareState care = base;
        // The edit gets the table's own number of days, not the one raised to at least one. A
        // stage listed at zero days must therefore still come out with one day from the edit
        // itself.
        stageCareEdit(care, stage, PostOfficeStagesOverview::days[i], catalog);
        SCOPED_TRACE(stage.rawValue());
        EXPECT_EQ(PostOfficeStage::current(days, false), stage);
        ASSERT_EQ(care.companionDays.size(), static_cast<std::size_t>(days));
        // Day names count from zero, so 170 days end with snapshot-169.
        EXPECT_EQ(care.companionDays.back(), "snapshot-" + std::to_string(days - 1));
        // Even the earliest stage has to show a hatched pet, which is why the count never goes
        // below one.
        EXPECT_NE(StageRules::current(days), Stage::egg);
        EXPECT_EQ(care.seenPetStages, (std::vector<std::string>{"egg", "hatchling", "juvenile", "teen",
                                                                "traveler", "veteran", "legend"}));
        const std::optional<std::string> onTable = RoomDecor::item(RoomSlot::teaTable, care);
        // Stages compare in order: before the tea corner nothing is on the table, and from it
        // onwards the first souvenir is.
        if (stage < PostOfficeStage::teaCorner) {
            EXPECT_FALSE(onTable);
        } else {
            EXPECT_EQ(onTable, first);
        }
    }
    // The run's own pet, three days together, is shown as it is at its own stage and made over at the others.
    const CareState own = homeExamples(catalog, fixedNow(), "Tripp").care;
    ASSERT_EQ(own.companionDays.size(), 3u);
    for (std::size_t i = 0; i < PostOfficeStage::allCases.size(); ++i) {
        CareState care = own;
        stageCareEdit(care, PostOfficeStage::allCases[i], PostOfficeStagesOverview::days[i], catalog);
        // Three days already fit the first stage, so the pet's own days are kept there. At every
        // other stage they are replaced, and the count is exactly the table's number.
        if (i == 0) {
            EXPECT_EQ(care.companionDays, own.companionDays);
        } else {
            EXPECT_EQ(care.companionDays.size(), static_cast<std::size_t>(PostOfficeStagesOverview::days[i]))
                << i;
        }
    }
    // Without souvenirs nothing is placed, and the rest still changes.
    CareState empty = base;
    // The stage used here is one that has a tea table, so the empty table can only come from
    // having no souvenirs.
    empty.souvenirs.clear();
    stageCareEdit(empty, PostOfficeStage::worldPost, 170, catalog);
    EXPECT_EQ(empty.companionDays.size(), 170u);
    EXPECT_FALSE(RoomDecor::item(RoomSlot::teaTable, empty));
}

TEST(RoomFixtures, TheSouvenirMemoryCarriesTheFirstItemShelvesThreeAndAnswersWithTheFirstReply) {
    const FixturePair home = homeExamples(shippedCatalog(), fixedNow(), "Tripp");

    CareState care = home.care;
    // Clears the shelves first, so that any souvenir shelved afterwards was put there by the edit.
    for (CareState::Souvenir& souvenir : care.souvenirs)
        souvenir.shelved = false;
    souvenirMemoryCareEdit(care);
    ASSERT_FALSE(care.bag.owned.empty());
    EXPECT_EQ(care.bag.todayItem, care.bag.owned.front());
    // Exactly the first three are shelved: indices 0, 1 and 2 are true and index 3 onwards is
    // false.
    for (std::size_t i = 0; i < care.souvenirs.size(); ++i)
        EXPECT_EQ(care.souvenirs[i].shelved, i < 3) << i;
    CareState bare = home.care;
    // With nothing owned there is no first item to carry, and the edit falls back to the raincoat.
    bare.bag.owned.clear();
    // Cut to two at most, fewer than the three the edit would shelve. It must shelve what is there
    // and not reach past the end.
    bare.souvenirs.resize(std::min<std::size_t>(bare.souvenirs.size(), 2));
    souvenirMemoryCareEdit(bare);
    EXPECT_EQ(bare.bag.todayItem, "raincoat");
    for (const CareState::Souvenir& souvenir : bare.souvenirs)
        EXPECT_TRUE(souvenir.shelved);

    JourneyState journey = home.journey;
    // The return is set to now, so the edit's shift to two hours earlier, 7200 seconds, can be
    // seen.
    journey.homecoming = Homecoming{.tripNumber = 1,
                                    .cityId = "jingdezhen",
                                    .returnedAt = fixedNow(),
                                    .distanceKm = 1000,
                                    .medianKm = 366,
                                    .returnTerrain = std::nullopt,
                                    .openedParcelIDs = {}};
    ASSERT_FALSE(journey.letters.empty());
    // A reply left on a letter that offers none is cleared.
    Letter& quiet = journey.letters.front();
    quiet.replyOptions.clear();
    quiet.selectedReplyId = std::string("left-over");
    souvenirMemoryJourneyEdit(journey, fixedNow());
    EXPECT_EQ(journey.homecoming->returnedAt, fixedNow().advanced(-7200));
    // Both kinds of letter are checked: one that offers replies has its first reply selected, and
    // one that offers none has no selection.
    for (const Letter& letter : journey.letters) {
        if (letter.replyOptions.empty()) {
            EXPECT_FALSE(letter.selectedReplyId) << letter.id;
        } else {
            EXPECT_EQ(letter.selectedReplyId, letter.replyOptions.front().id) << letter.id;
        }
    }
    JourneyState away = home.journey;
    // A journey without a homecoming must stay without one; the edit only moves a return that
    // exists.
    away.homecoming = std::nullopt;
    souvenirMemoryJourneyEdit(away, fixedNow());
    EXPECT_FALSE(away.homecoming);
}

TEST(RoomFixtures, TheRainRoomIsEmptyAndHasNothingLeftToRead) {
    const FixturePair collection = collectionExamples(shippedCatalog(), fixedNow(), "Tripp");
    CareState care = collection.care;
    rainCareEdit(care);
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        EXPECT_FALSE(souvenir.shelved);
    EXPECT_EQ(care.roomPlacements, std::vector<CareState::RoomPlacement>{});
    JourneyState journey = collection.journey;
    // Makes sure at least one letter is unread before the edit, so that marking them read is
    // really tested.
    journey.letters.front().read = false;
    rainJourneyEdit(journey);
    EXPECT_EQ(journey.phase, JourneyState::Phase::home);
    EXPECT_FALSE(journey.homecoming);
    for (const Letter& letter : journey.letters)
        EXPECT_TRUE(letter.read) << letter.id;
}

TEST(RoomFixtures, TheRitualLeavesLetterThreeUnreadAndWithSeveralEveryLaterOneToo) {
    const JourneyState base = collectionExamples(shippedCatalog(), fixedNow(), "Tripp").journey;
    // Letters after number three are needed, or the run with several unread letters would look the
    // same as the single one.
    ASSERT_GT(base.letters.size(), 3u);
    for (bool multiple : {false, true}) {
        JourneyState journey = base;
        ritualJourneyEdit(journey, multiple, fixedNow());
        SCOPED_TRACE(multiple);
        // With one unread letter only number 3 is unread, so number 4 is read. With several, 3 and
        // 4 are both unread. Numbers 1 and 2 are read in both runs.
        for (const Letter& letter : journey.letters)
            EXPECT_EQ(letter.read, !(letter.id == 3 || (multiple && letter.id > 3))) << letter.id;
        EXPECT_EQ(journey.phase, JourneyState::Phase::staying);
        // The pet has arrived: it is in the city it was heading for, and the fuel equals the cost
        // of the leg.
        EXPECT_EQ(journey.currentCityId, base.targetCityId);
        EXPECT_EQ(journey.legFuel, journey.legCost);
        // 14'400 seconds, so the stay began four hours before the fixed time.
        EXPECT_EQ(journey.phaseSince, fixedNow().advanced(-14'400));
    }
}

}  // namespace
}  // namespace roam::app
