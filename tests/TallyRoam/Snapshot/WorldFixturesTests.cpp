/*
 * Builds each fixture set from the shipped catalog at a fixed instant and checks the journey and
 * care records that come back. The checks work on calendar days: instants are turned into day keys
 * in the current calendar and compared with keys stored in the records. Visits are checked a
 * second way, by repeating the seeded draw for each day and comparing it with the dates found. The
 * festival set takes no instant, since it brings its own.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <algorithm>

#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/WorldFixtures.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

Calendar calendar() {
    return Calendar::current();
}

std::string keyOf(Instant at) {
    return DayKey::string(at, calendar());
}

// Steps by calendar days and dereferences the result unchecked, so the shifted date must exist.
// Negative counts go back in time.
Instant plusDays(Instant at, std::int64_t days) {
    return *calendar().addingDays(days, at);
}

TEST(WorldFixtures, TheRevisitEndsWithADeliveredLetterFromHangzhouAndCluesTowardFourCities) {
    const FixturePair revisit = revisitExamples(shippedCatalog(), fixedNow(), "Tripp");
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(revisit.journey.letters.empty());
    const Letter& last = revisit.journey.letters.back();
    EXPECT_EQ(last.cityId, "hangzhou");
    EXPECT_EQ(last.arrivals, std::vector<std::string>{"hangzhou"});
    EXPECT_FALSE(last.transitTargetId);
    EXPECT_LE(last.deliverAt, fixedNow());
    EXPECT_EQ(revisit.journey.route, (std::vector<std::string>{"hangzhou", "hangzhou"}));
    EXPECT_EQ(revisit.journey.tripCount, 2);
    EXPECT_EQ(revisit.journey.openDate, keyOf(fixedNow()));
    // Presence is checked apart from the count, since a city can have an entry that holds 0, as
    // Tokyo does below.
    for (const char* city : {"hangzhou", "shanghai", "xian", "tokyo"})
        EXPECT_TRUE(revisit.care.trailClues.contains(city)) << city;
    EXPECT_EQ(revisit.care.trailClues.at("tokyo"), 0);
    EXPECT_EQ(revisit.care.trailClues.at("shanghai"), 2);
}

TEST(WorldFixtures, FriendsAreMetOnTheRoadAndVisitOnlyWhenTheirLetterIsInTheJourney) {
    // Not const, unlike the other pairs, because a letter is taken out of the journey further
    // down.
    FixturePair friends = friendExamples(shippedCatalog(), fixedNow(), "Tripp");
    ASSERT_TRUE(friends.care.metFriends);
    ASSERT_FALSE(friends.care.metFriends->empty());
    EXPECT_EQ(friends.care.companionDays.size(), 48u);
    EXPECT_TRUE(std::ranges::any_of(friends.journey.letters, [](const Letter& letter) {
        return letter.kind == Letter::Kind::adventure;
    }));
    // Collected in stored order, so the comparison also requires visitingFriendIDs to keep the
    // order of metFriends.
    std::vector<std::string> met;
    for (const CareState::MetFriend& each : *friends.care.metFriends)
        met.push_back(each.id);
    EXPECT_EQ(visitingFriendIDs(friends), met);
    // A friend whose meeting letter is gone does not come to the door.
    const std::int64_t letterID = friends.care.metFriends->front().letterId;
    // Only the journey changes. The friend is still listed in metFriends, so a missing id can come
    // only from the missing letter.
    std::erase_if(friends.journey.letters, [&](const Letter& letter) { return letter.id == letterID; });
    // The letter removed was that of the first friend, so exactly the first id must drop out and
    // the others must keep their order.
    met.erase(met.begin());
    EXPECT_EQ(visitingFriendIDs(friends), met);
}

TEST(WorldFixtures, TheVisitDatesAreTheFirstNoonsWithAVisitorWithoutAndWithANote) {
    const FixturePair friends = friendExamples(shippedCatalog(), fixedNow(), "Tripp");
    const std::vector<std::string> ids = visitingFriendIDs(friends);
    const FriendVisitDates dates = friendVisitDates(friends, fixedNow());
    ASSERT_TRUE(dates.visit);
    ASSERT_TRUE(dates.note);
    // The search counts from noon of the fixed day, so that day itself is the first candidate, at
    // k = 0.
    const Instant noon = *calendar().atTime(fixedNow(), 12, 0, 0);
    // Repeats the draw for one day: whether somebody visits, and whether that day leaves a note.
    // The instant goes through its day key and back to a CalendarDay, so the hour plays no part.
    // Seed, day and friend ids are the whole input, which is why the result can be compared with
    // the dates found.
    const auto draw = [&](Instant at) {
        const CalendarDay day = *DayKey::parse(keyOf(at), calendar());
        return std::pair{HomeVisits::visitingFriend(friends.journey.seed, day, ids).has_value(),
                         HomeVisits::leavesNote(friends.journey.seed, day)};
    };
    struct Slot {
        Instant found;
        bool note;
    };
    // Both optionals were asserted above, so they can be dereferenced here. The two slots differ
    // only in the note they ask for.
    for (const Slot& slot : {Slot{*dates.visit, false}, Slot{*dates.note, true}}) {
        EXPECT_EQ(calendar().hour(slot.found), 12);
        EXPECT_EQ(draw(slot.found), std::pair(true, slot.note));
        bool reached = false;
        // Walks forward until the found instant turns up and requires every day before it to fail
        // the same draw. If the found noon is three days on, k = 0, 1 and 2 must not match and k =
        // 3 ends the loop. A date outside k = 0 to 29 leaves reached false.
        for (std::int64_t k = 0; k < 30 && !reached; ++k) {
            const Instant candidate = plusDays(noon, k);
            reached = candidate == slot.found;
            if (!reached) {
                EXPECT_NE(draw(candidate), std::pair(true, slot.note)) << "an earlier day qualifies: " << k;
            }
        }
        EXPECT_TRUE(reached) << "not within the thirty days";
    }
    // Without friends nobody visits.
    FixturePair alone = friends;
    // The letters stay in the journey, so this shows that letters without met friends bring no
    // visitor.
    alone.care.metFriends.reset();
    const FriendVisitDates none = friendVisitDates(alone, fixedNow());
    EXPECT_FALSE(none.visit);
    EXPECT_FALSE(none.note);
}

TEST(WorldFixtures, TheMailRouteSpansAWeekPerChapterAndTellsItsChaptersInOrder) {
    const std::optional<FixturePair> route = mailRouteExamples(shippedCatalog(), fixedNow(), "Tripp");
    ASSERT_TRUE(route);
    const auto chapters =
        static_cast<std::int64_t>(shippedCatalog().mailRoutes().routes.front().chapters.size());
    // Seven days for each chapter of the first route: with four chapters, for example, the journey
    // would start 28 days before the fixed day.
    EXPECT_EQ(route->journey.startDate, keyOf(plusDays(fixedNow(), -7 * chapters)));
    EXPECT_EQ(route->journey.openDate, keyOf(fixedNow()));
    std::vector<std::int64_t> told;
    for (const Letter& letter : route->journey.letters)
        if (letter.kind == Letter::Kind::serial) {
            ASSERT_TRUE(letter.mailRouteSettlement);
            told.push_back(letter.mailRouteSettlement->chapter);
        }
    // Without this the loop below would pass on a journey that has no serial letter.
    ASSERT_FALSE(told.empty());
    // Chapters count from 1 without gaps or repeats: 1, 2, 3 passes, while 1, 3 fails at i = 1.
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], static_cast<std::int64_t>(i) + 1);
}

TEST(WorldFixtures, TheFestivalLetterOfTheSpringFestivalHasArrivedWhateverTheDayOfTheRun) {
    const FestivalExample festival = festivalExamples(shippedCatalog(), "Tripp");
    EXPECT_EQ(keyOf(festival.now), "2027-02-07");
    EXPECT_EQ(calendar().hour(festival.now), 10);
    EXPECT_EQ(festival.journey.openDate, "2027-02-07");
    EXPECT_EQ(festival.care.settledFriendThresholds->size(), 19u);
    // The settlement is tested before it is dereferenced, so a festival letter without one is
    // passed over.
    const auto letter = std::ranges::find_if(festival.journey.letters, [](const Letter& each) {
        return each.kind == Letter::Kind::festival && each.festivalSettlement &&
               each.festivalSettlement->festivalId == "spring-festival";
    });
    ASSERT_NE(letter, festival.journey.letters.end());
    EXPECT_LE(letter->deliverAt, festival.now);
    // Building the set a second time must give an equal journey, so nothing in it may depend on
    // the clock or on chance.
    EXPECT_EQ(festivalExamples(shippedCatalog(), "Tripp").journey, festival.journey);
}

TEST(WorldFixtures, TheCompanionVoicesKeepFiveWeeksEndingTheDayBeforeAndWriteThePreview) {
    // Moves the fixed instant to six in the evening of the same day, so the day key stays that of
    // fixedNow().
    const Instant evening = *calendar().atTime(fixedNow(), 18, 0, 0);
    const CompanionVoiceExample voice = companionVoiceExample(shippedCatalog(), evening, "Tripp");
    // Days -35 to -1 are 35 keys, with the evening's own day left out. The assertion also guards
    // front() and back() below.
    ASSERT_EQ(voice.care.companionDays.size(), 35u);
    EXPECT_EQ(voice.care.companionDays.front(), keyOf(plusDays(evening, -35)));
    EXPECT_EQ(voice.care.companionDays.back(), keyOf(plusDays(evening, -1)));
    EXPECT_EQ(voice.care.habits.talkative, 100);
    EXPECT_EQ(voice.journey.openDate, keyOf(evening));
    EXPECT_TRUE(std::ranges::any_of(voice.journey.letters, [](const Letter& letter) {
        return letter.kind == Letter::Kind::identityPreview;
    }));
}

}  // namespace
}  // namespace roam::app
