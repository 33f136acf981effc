/*
 * Checks which parcels wait on the floor after a trip, how they are opened, and the seeded daily
 * events at home. One fixture holds a finished trip 2 with letters, souvenirs and menus, some of
 * which must leave no parcel; parcels are worked out from the journey and the care record, while
 * opening one writes its id into the journey's homecoming. The rolls and daily events depend only
 * on their arguments, so the tests can compare repeated calls and count outcomes over many days or
 * trips.
 */
#include "RoamCore/Rules/Care/HomeFloor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

struct Fixture {
    JourneyState journey;
    CareState care;

    Fixture() {
        journey.seed = 42;
        journey.phase = JourneyState::Phase::home;
        // The homecoming belongs to trip 2, and a letter must carry that trip number and be a
        // daily one to leave parcels. Letters 10 and 13 qualify.
        journey.homecoming = Homecoming{2, "kyoto", Instant{0}, 1800, 120, std::nullopt, {}};
        addLetter(10, Letter::Kind::daily, 2);
        addLetter(11, Letter::Kind::daily, 1);     // an earlier trip
        addLetter(12, Letter::Kind::postcard, 2);  // not a daily letter
        addLetter(13, Letter::Kind::daily, 2);
        // fan comes before bell although its letter 13 has the higher id, so the expected order
        // shows that parcels follow the souvenir list and not the letters. box-prize names no
        // letter and leaves no parcel.
        care.souvenirs = {CareState::Souvenir{"fan", 13, std::nullopt, false, std::nullopt},
                          CareState::Souvenir{"old", 11, std::nullopt, false, std::nullopt},
                          CareState::Souvenir{"card", 12, std::nullopt, false, std::nullopt},
                          CareState::Souvenir{"box-prize", std::nullopt, "box", false, std::nullopt},
                          CareState::Souvenir{"bell", 10, std::nullopt, false, std::nullopt}};
        care.menus = {CareState::Menu{"ramen", 10}, CareState::Menu{"tea", 11}};
    }

    void addLetter(std::int64_t id, Letter::Kind kind, std::int64_t trip) {
        Letter letter;
        letter.id = id;
        letter.kind = kind;
        letter.tripNumber = trip;
        journey.letters.push_back(letter);
    }
};

TEST(HomeFloor, TheTripsDailyLettersLeaveTheirSouvenirsThenTheirMenusOnTheFloor) {
    Fixture f;
    const std::vector<HomeFloor::Parcel> parcels = HomeFloor::parcels(f.journey, f.care);
    std::vector<std::string> ids;
    for (const HomeFloor::Parcel& parcel : parcels)
        ids.push_back(parcel.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"13:souvenir:fan", "10:souvenir:bell", "10:menu:ramen"}));

    for (const JourneyState::Phase phase :
         {JourneyState::Phase::outbound, JourneyState::Phase::staying, JourneyState::Phase::returning}) {
        Fixture away;
        away.journey.phase = phase;
        EXPECT_TRUE(HomeFloor::parcels(away.journey, away.care).empty());
    }
    // A pending journey still shows the floor of the last homecoming, unlike the three phases away
    // from home.
    Fixture pending;
    pending.journey.phase = JourneyState::Phase::pending;
    EXPECT_EQ(HomeFloor::parcels(pending.journey, pending.care).size(), 3u);
}

TEST(HomeFloor, AParcelOpensOnceAndOnlyWhileItIsOnTheFloor) {
    Fixture f;
    EXPECT_TRUE(HomeFloor::openParcel("10:menu:ramen", f.journey, f.care));
    EXPECT_FALSE(HomeFloor::openParcel("10:menu:ramen", f.journey, f.care));
    EXPECT_FALSE(HomeFloor::openParcel("11:souvenir:old", f.journey, f.care)) << "another trip's parcel";
    EXPECT_FALSE(HomeFloor::openParcel("nonsense", f.journey, f.care));
    // The second attempt and the two refused ids must leave no trace, so the list holds the one id
    // once.
    EXPECT_EQ(f.journey.homecoming->openedParcelIDs, std::vector<std::string>{"10:menu:ramen"});
    EXPECT_EQ(HomeFloor::parcels(f.journey, f.care).size(), 3u) << "opened parcels stay in the list";
}

TEST(HomeFloor, RugColoursAndTheLooseBoardAreFixedByTheirInputs) {
    // These exact values pin the mapping from city id to colour: a changed hash would give homes
    // another rug. The empty id has a colour too.
    EXPECT_EQ(HomeFloor::rugColorIndex(""), 1);
    EXPECT_EQ(HomeFloor::rugColorIndex("a"), 0);
    EXPECT_EQ(HomeFloor::rugColorIndex("shanghai"), 3);
    EXPECT_EQ(HomeFloor::looseBoardRoll(42, 3), HomeFloor::looseBoardRoll(42, 3));
    EXPECT_NE(HomeFloor::looseBoardRoll(42, 3), HomeFloor::looseBoardRoll(42, 4));
    // One roll in five should be loose, so 1000 trips give about 200. The seed is fixed, so the
    // count is the same on each run and the tolerance only allows for uneven rolls.
    int loose = 0;
    for (std::int64_t trip = 1; trip <= 1000; ++trip)
        loose += HomeFloor::looseBoardRoll(7, trip) % 5 == 0 ? 1 : 0;
    EXPECT_NEAR(loose, 200, 60);
}

TEST(HomeVisits, DailyEventsFollowTheirOddsAndIgnoreDuplicatedIds) {
    const Calendar gmt = Calendar::gregorian("GMT");
    const CalendarDay newYear = DayKey::parse("2025-01-01", gmt).value();
    EXPECT_FALSE(HomeVisits::visitingFriend(1, newYear, {}).has_value());
    EXPECT_FALSE(HomeVisits::souvenirMemory(1, newYear, {}).has_value());
    int visits = 0;
    int notes = 0;
    std::set<std::string> remembered;
    for (int day = 1; day <= 28 * 12; ++day) {
        // Months are cut to 28 days so that each key is a real date: day 27 gives 2025-01-28 and
        // day 28 gives 2025-02-01. The cap at 12 is for day 336, whose month would be 13; it gives
        // 2025-12-01 again.
        const std::string key = "2025-" + std::string(day / 28 + 1 < 10 ? "0" : "") +
                                std::to_string(day / 28 + 1 > 12 ? 12 : day / 28 + 1) + "-" +
                                (day % 28 + 1 < 10 ? "0" : "") + std::to_string(day % 28 + 1);
        const CalendarDay date = DayKey::parse(key, gmt).value();
        const auto one = HomeVisits::visitingFriend(9, date, {"fox", "gull"});
        // Neither the order of the ids nor repeats may change the pick, or a friend listed twice
        // would visit more often.
        EXPECT_EQ(one, HomeVisits::visitingFriend(9, date, {"gull", "fox", "gull", "fox", "fox"}));
        visits += one ? 1 : 0;
        notes += HomeVisits::leavesNote(9, date) ? 1 : 0;
        if (const auto memory = HomeVisits::souvenirMemory(9, date, {"fan", "bell"}))
            remembered.insert(*memory);
    }
    // Over 336 days a visit is expected on about half (168) and a note on about 35 in a hundred
    // (118).
    EXPECT_NEAR(visits, 168, 40);
    EXPECT_NEAR(notes, 118, 35);
    EXPECT_EQ(remembered, (std::set<std::string>{"bell", "fan"}));
}

}  // namespace
}  // namespace roam
