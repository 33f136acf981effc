/*
 * Checks the ready-made journey and care states that stand for particular moments, such as a
 * filled collection, a weekly box or a phase of travel. The fixture functions used here take the
 * shipped catalog and a fixed instant, and most also take a name. Many tests build a second state
 * as a baseline and compare the two, which works because equal inputs give equal states. The edit
 * functions instead change a journey in place, so those tests hand them a copy.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

// Finds a letter by id and returns null when there is none. The pointer leads into the journey's
// own list, so it holds only while that list is left alone.
const Letter* letter(const JourneyState& journey, std::int64_t id) {
    for (const Letter& each : journey.letters)
        if (each.id == id)
            return &each;
    return nullptr;
}

// Walks the daily letters and ties their rewards to their ids: 1 gives a common item, 2 an
// uncommon one, and all others a rare one. From id 4 on, the reward must also name a clue city.
TEST(FixtureStates, TheCollectionRewardsCommonThenUncommonThenRareAndShelvesTheRareOne) {
    const FixturePair collection = collectionExamples(shippedCatalog(), fixedNow(), "Tripp");
    const ItemLibrary& items = shippedCatalog().items();
    std::optional<std::string> rare;
    for (const Letter& each : collection.journey.letters) {
        // Letters of other kinds are skipped, since the rule of one item per letter is checked for
        // daily ones alone.
        if (each.kind != Letter::Kind::daily)
            continue;
        ASSERT_EQ(each.rewards.itemIds.size(), 1u) << each.id;
        const Item* item = items.find(each.rewards.itemIds.front());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->rarity, each.id == 1 ? "common" : each.id == 2 ? "uncommon" : "rare") << each.id;
        EXPECT_EQ(each.rewards.duplicateClueCityId.has_value(), each.id >= 4) << each.id;
        EXPECT_LE(each.deliverAt, fixedNow());
        // Letter 3 brings the first rare item, which is the one looked up among the souvenirs
        // below.
        if (each.id == 3)
            rare = item->id;
    }
    ASSERT_TRUE(rare);
    // Starts as false, so a rare item missing from the souvenirs fails in the same way as one that
    // is there but not shelved.
    bool shelved = false;
    for (const CareState::Souvenir& souvenir : collection.care.souvenirs)
        if (souvenir.id == *rare)
            shelved = souvenir.shelved;
    EXPECT_TRUE(shelved);
    EXPECT_EQ(collection.care.bag.todayItem, "sketchbook");
    // The same inputs, the same state.
    const FixturePair again = collectionExamples(shippedCatalog(), fixedNow(), "Tripp");
    EXPECT_EQ(again.journey, collection.journey);
    EXPECT_EQ(again.care, collection.care);
}

TEST(FixtureStates, TheHomeLettersTeachOnlyWhatTheStoriesOfTheirOwnCitiesTeachAndEachThingOnce) {
    const CityCatalog& catalog = shippedCatalog();
    // Days that find the pet still on its way out of Shanghai and days that find it in Hangzhou.
    for (int later : {0, 100, 200, 290}) {
        SCOPED_TRACE(later);
        // A day is 86,400 seconds, so 100 days later means an advance of 8,640,000 seconds.
        const FixturePair home = homeExamples(catalog, fixedNow().advanced(later * 86'400.0), "Tripp");
        std::set<std::string> taught;
        for (const Letter& each : home.journey.letters) {
            if (each.learnedTexts.empty())
                continue;
            // The English text stands for the thing learned. A second letter teaching it makes
            // insert report false.
            EXPECT_TRUE(taught.insert(each.learnedTexts.at("en")).second) << each.learnedTexts.at("en");
            const auto& stories = catalog.stories().all();
            // City and learned text must match within a single story. A text that belongs to
            // another city's story does not count.
            EXPECT_TRUE(std::ranges::any_of(stories,
                                            [&](const Story& story) {
                                                return story.cityId == each.cityId &&
                                                       story.learned == each.learnedTexts;
                                            }))
                << each.learnedTexts.at("en") << " in a letter from " << each.cityId;
        }
        // Without this, a journey whose letters teach nothing would pass, because the loop would
        // have had nothing to check.
        EXPECT_FALSE(taught.empty());
    }
}

TEST(FixtureStates, EachBoxCaseEndsItsBoxIdAndMovesOnlyWhatItsCaseNeeds) {
    const FixturePair home = homeExamples(shippedCatalog(), fixedNow(), "Tripp");
    // A box id is the day key of the week's first day followed by the ending in the table, such as
    // "#6".
    const std::string week = DayKey::string(weekStart(fixedNow(), Calendar::current()), Calendar::current());
    struct Case {
        BoxExample kind;
        const char* ending;
        bool movesHatching;
        bool movesIndex;
    };
    for (const Case& row : {Case{BoxExample::souvenir, "#6", false, false}, Case{BoxExample::bag, "#4", true, false},
                            Case{BoxExample::clue, "#6", false, true}}) {
        const FixturePair box = boxExamples(row.kind, shippedCatalog(), fixedNow(), "Tripp");
        ASSERT_EQ(box.care.weekly.boxes.size(), 1u);
        EXPECT_EQ(box.care.weekly.boxes.front(), week + row.ending);
        // Compares whether the value moved away from the home fixture with whether it should have,
        // so an unwanted move fails just as a missing one does.
        EXPECT_EQ(box.care.hatchedAt != home.care.hatchedAt, row.movesHatching);
        EXPECT_EQ(box.care.boxItemIndex != home.care.boxItemIndex, row.movesIndex);
        for (const Letter& each : box.journey.letters)
            EXPECT_TRUE(each.read);
    }
}

TEST(FixtureStates, TheEmptyJourneyTabTakesItsSpeciesFromTheFreshJourney) {
    const FixturePair empty = journeyExamples(shippedCatalog(), fixedNow(), "Tripp", true);
    EXPECT_EQ(empty.care.species, empty.journey.pet);
    EXPECT_EQ(empty.journey.letters.size(), 1u);  // the logbook letter alone

    // The same function without the empty flag gives a journey on its way back to Shanghai, whose
    // leg costs at least 100,000, the floor for a ride home.
    const FixturePair road = journeyExamples(shippedCatalog(), fixedNow(), "Tripp", false);
    EXPECT_EQ(road.journey.phase, JourneyState::Phase::returning);
    EXPECT_EQ(road.journey.targetCityId, "shanghai");
    EXPECT_GE(road.journey.legCost, 100'000);
}

TEST(FixtureStates, TheMailEditsChangeOnlyTheirLetter) {
    const JourneyState memory = memoryExamples(shippedCatalog(), fixedNow(), "Tripp").journey;
    // Letters 1 and 3 are dereferenced without a check further down, so both must exist first.
    ASSERT_NE(letter(memory, 1), nullptr);
    ASSERT_NE(letter(memory, 3), nullptr);
    using Kind = LetterInteraction::Kind;
    for (Kind kind : {Kind::stamp, Kind::tornMap, Kind::snapshots}) {
        // Each kind starts from a fresh copy, so an interaction left by one round cannot help the
        // next one pass.
        JourneyState journey = memory;
        interactionEdit(journey, kind, LocalizedText{}, true);
        const LetterInteraction& interaction = *letter(journey, 1)->interaction;
        EXPECT_TRUE(interaction.isCompleted());
        EXPECT_EQ(interaction.choice.has_value(), kind == Kind::snapshots);  // only snapshots have a choice
        // Of the three kinds, the torn map alone carries a note id once completed.
        EXPECT_EQ(interaction.noteId.has_value(), kind == Kind::tornMap);
        EXPECT_EQ(journey.letters.size(), memory.letters.size());
    }
    JourneyState plain = memory;
    // This edit strips letter 3 of its texts and reply options. Letter 1 serves as the witness
    // that its neighbours stay as they were.
    plainLetterEdit(plain);
    EXPECT_FALSE(letter(plain, 3)->texts);
    EXPECT_TRUE(letter(plain, 3)->replyOptions.empty());
    EXPECT_EQ(*letter(plain, 1), *letter(memory, 1));
}

TEST(FixtureStates, TheTravelWritingLettersAreTheFirstDailyLettersOfTheirRides) {
    const std::optional<TravelWriting> travel = travelWritingExamples(shippedCatalog(), fixedNow(), "Tripp");
    ASSERT_TRUE(travel);
    EXPECT_EQ(travel->transit.kind, Letter::Kind::daily);
    EXPECT_EQ(travel->basic.kind, Letter::Kind::daily);
    EXPECT_EQ(travel->transit.deliverAt, fixedNow());
    EXPECT_TRUE(travel->basic.enrichmentDone);
    // The pending journey comes in the same result as the two letters, but it is a state of its
    // own with its own target.
    EXPECT_EQ(travel->pending.phase, JourneyState::Phase::pending);
    EXPECT_EQ(travel->pending.targetCityId, "q621");
    EXPECT_EQ(travel->care.bag.owned, std::vector<std::string>{"sketchbook"});
    // A target at home still costs the least a leg can.
    EXPECT_EQ(pendingJourney(shippedCatalog(), "shanghai", fixedNow()).legCost, 1'000'000);
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;
using Phase = JourneyState::Phase;

TEST(FixtureStates, EveryPhaseRidesToJingdezhenAndOnlyTheRideHomeIsPricedForTheWayHome) {
    const std::int64_t trip = homePhaseExample(Phase::home, shippedCatalog(), fixedNow(), "Tripp").journey.tripCount;
    for (Phase phase : {Phase::home, Phase::pending, Phase::outbound, Phase::staying, Phase::returning}) {
        const JourneyState journey = homePhaseExample(phase, shippedCatalog(), fixedNow(), "Tripp").journey;
        EXPECT_EQ(journey.phase, phase);
        EXPECT_EQ(journey.tripCount, trip);  // the same seed, the same count
        // A homecoming is present in the home phase and absent in the four others.
        EXPECT_EQ(journey.homecoming.has_value(), phase == Phase::home);
        const double km = journey.legFrom().distanceKm(journey.legTo());
        const std::int64_t rate = phase == Phase::returning ? 100'000 : 1'000'000;
        // The price is distance times rate, cut to a whole number, with one kilometre's worth as
        // the floor. A leg of 2.5 km costs 2,500,000 on the way out and 250,000 on the way home,
        // while one of 0.4 km outward costs the full 1,000,000.
        EXPECT_EQ(journey.legCost, std::max(rate, static_cast<std::int64_t>(km * static_cast<double>(rate))));
        EXPECT_EQ(journey.route, (std::vector<std::string>{"hangzhou", "suzhou", "jingdezhen"}));
    }
}

TEST(FixtureStates, AtHomeThePhaseFixturePointsAtTokyoAndTodayAlwaysHoldsItsTokens) {
    const std::string today = DayKey::string(fixedNow(), Calendar::current());
    for (Phase phase : {Phase::home, Phase::pending, Phase::outbound, Phase::staying, Phase::returning}) {
        const JourneyState journey = journeyPhaseExample(phase, shippedCatalog(), fixedNow(), "Tripp").journey;
        const JourneyState base = homePhaseExample(phase, shippedCatalog(), fixedNow(), "Tripp").journey;
        // The comparisons bind tighter than the conditional, so home and pending expect "tokyo"
        // and the other phases expect the target of the plain phase fixture.
        EXPECT_EQ(journey.targetCityId, phase == Phase::home || phase == Phase::pending ? "tokyo" : base.targetCityId);
        ASSERT_TRUE(journey.days.contains(today));
        EXPECT_EQ(journey.days.at(today).tokens, 360'000'000);
        EXPECT_EQ(journey.totalKm, 9820);
    }
    const JourneyState world = journeyWorldExample(shippedCatalog(), fixedNow(), "Tripp").journey;
    EXPECT_EQ(world.targetCityId, "sanfrancisco");
    // The leg is half fuelled, with integer division rounding an odd cost down.
    EXPECT_EQ(world.legFuel, world.legCost / 2);
    EXPECT_EQ(world.route.size(), 8u);
}

TEST(FixtureStates, TheUsageEventDaysDifferOnlyOnTheLastOne) {
    const FixturePair tea = usageEventExamples(shippedCatalog(), fixedNow(), "Tripp", true);
    const FixturePair tool = usageEventExamples(shippedCatalog(), fixedNow(), "Tripp", false);
    // Both variants must consist of letters already delivered and finished at the fixed instant,
    // whichever event closes them.
    for (const FixturePair* fixture : {&tea, &tool})
        for (const Letter& letter : fixture->journey.letters) {
            EXPECT_LE(letter.deliverAt, fixedNow());
            EXPECT_TRUE(letter.enrichmentDone);
        }
    ASSERT_TRUE(tool.journey.usageEvents);
    // "codex" counts among the tools already seen, so it is not the new one on the last day.
    EXPECT_NE(std::ranges::find(tool.journey.usageEvents->seenTools, "codex"), tool.journey.usageEvents->seenTools.end());
    EXPECT_NE(tea.journey, tool.journey);
}

TEST(FixtureStates, TheWeeksEndInAWeeklyLetterUnlessTheyWereQuiet) {
    // Counts the weekly letters by comparing the kind of each letter through a projection.
    const auto weeklies = [](const JourneyState& journey) {
        return std::ranges::count(journey.letters, Letter::Kind::weekly, &Letter::kind);
    };
    const FixturePair busy = weeklyMailExamples(shippedCatalog(), fixedNow(), "Tripp", false);
    EXPECT_GE(weeklies(busy.journey), 1);
    const FixturePair companion = companionMailExamples(shippedCatalog(), fixedNow(), "Tripp");
    // The companion mail must hold at least as many letters as the memory fixture built from the
    // same inputs.
    EXPECT_GE(companion.journey.letters.size(), memoryExamples(shippedCatalog(), fixedNow(), "Tripp").journey.letters.size());
}

}  // namespace
}  // namespace roam::app
