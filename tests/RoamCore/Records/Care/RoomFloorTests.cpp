/*
 * Checks the room floor that RoomFloorRules::floor derives from a journey, a care record, a moment
 * and a calendar: footprints, parcels, city patches, the weekly crate and the loose board. It then
 * checks which older letters are offered and which line of them is shown. Most tests start from a
 * small state made by the helpers, change a field and compute again, since the floor is a fresh
 * value and does not follow later changes. Dates are in 2025 and read in UTC, so day and week
 * borders do not depend on the machine.
 */
#include "RoamCore/Records/Care/RoomFloor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Rules/Care/HomeFloor.hpp"
#include "RoamCore/Rules/Care/RoomFloorRules.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {
namespace {

using Crate = RoomFloor::Crate;

// Stands in for a real localization: it asks for English and returns keys unchanged, ignoring the
// arguments.
class EnglishOnly : public LetterLocalization {
  public:
    Language language() const override { return Language::en; }
    std::string callAsFunction(std::string_view key, std::span<const FormatArg>) const override {
        return std::string(key);
    }
    std::string hour(int hourOfDay) const override { return std::to_string(hourOfDay); }
};

const Calendar& utc() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

Instant day(int month, int dayOfMonth, int hour = 12) {
    // The date must exist, because the optional is dereferenced unchecked. Noon as the default
    // keeps a moment well inside its day.
    return *utc().date(2025, month, dayOfMonth, hour);
}

Letter dailyLetter(std::int64_t id, std::int64_t trip) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::daily;
    letter.tripNumber = trip;
    return letter;
}

JourneyState homeAfterTrip(double distanceKm, double medianKm) {
    JourneyState journey;
    journey.phase = JourneyState::Phase::home;
    journey.homecoming = Homecoming{};
    // Letters have to carry this trip number to belong to the homecoming.
    journey.homecoming->tripNumber = 2;
    journey.homecoming->distanceKm = distanceKm;
    journey.homecoming->medianKm = medianKm;
    return journey;
}

CareState emptyCare() {
    return CareState("Mochi", PetID{"mochi"}, "2025-03-01", utc());
}

// Both limits are inclusive: up to 0.8 of the median is level 1, up to twice the median is level
// 2, and more is level 3. So 800 of 1000 gives 1 and 801 gives 2. A median of 0 gives level 3
// whatever the distance, even 0.
TEST(RoomFloor, FootprintsFollowTheTripAgainstTheUsual) {
    struct Case {
        double distance, median;
        std::int64_t level;
    };
    const std::array<Case, 6> cases{
        {{800, 1000, 1}, {801, 1000, 2}, {2000, 1000, 2}, {2001, 1000, 3}, {0, 0, 3}, {5, 0, 3}}};
    for (const Case& c : cases)
        EXPECT_EQ(RoomFloorRules::floor(homeAfterTrip(c.distance, c.median), emptyCare(), day(6, 2), utc())
                      .footprintLevel,
                  c.level)
            << c.distance << " / " << c.median;
    JourneyState away = homeAfterTrip(800, 1000);
    // The homecoming is still set, but away from home the phase alone brings the level to 0.
    away.phase = JourneyState::Phase::outbound;
    EXPECT_EQ(RoomFloorRules::floor(away, emptyCare(), day(6, 2), utc()).footprintLevel, 0);
}

TEST(RoomFloor, ParcelsShowTheFirstThreeUnopened) {
    JourneyState journey = homeAfterTrip(100, 100);
    // Letters 10 and 11 belong to trip 2, the trip of the homecoming; letter 12 belongs to trip 1.
    journey.letters = {dailyLetter(10, 2), dailyLetter(11, 2), dailyLetter(12, 1)};
    CareState care = emptyCare();
    care.souvenirs = {{"fan", 10, std::nullopt, false, std::nullopt},
                      {"old", 12, std::nullopt, false, std::nullopt},
                      {"cup", 11, std::nullopt, true, std::nullopt},
                      {"box", std::nullopt, std::string("w#4"), false, std::nullopt}};
    care.menus = {{"noodles", 10}, {"tea", 11}};
    const std::vector<HomeFloor::Parcel> all = HomeFloor::parcels(journey, care);
    ASSERT_EQ(all.size(), 4u);
    // A parcel id joins letter, kind and item. openedParcelIDs stores these texts, so a change of
    // format would make opened parcels appear again.
    EXPECT_EQ(all[0].id(), "10:souvenir:fan");
    EXPECT_EQ(all[3].id(), "11:menu:tea");

    RoomFloor floor = RoomFloorRules::floor(journey, care, day(6, 2), utc());
    EXPECT_EQ(floor.parcels, (std::vector<HomeFloorParcel>(all.begin(), all.begin() + 3)));
    journey.homecoming->openedParcelIDs = {"10:souvenir:fan"};
    floor = RoomFloorRules::floor(journey, care, day(6, 2), utc());
    // With the first parcel opened, the fourth moves up. Opened parcels are therefore removed
    // before the list is cut to three.
    EXPECT_EQ(floor.parcels, (std::vector<HomeFloorParcel>(all.begin() + 1, all.end())));

    journey.phase = JourneyState::Phase::staying;
    EXPECT_TRUE(HomeFloor::parcels(journey, care).empty());
}

TEST(RoomFloor, PatchesAreTheLastEightCitiesWithTheirFirstStay) {
    JourneyState journey;
    // Lyon has two arrival dates, 3 May in the day record and 1 May in a letter; the earlier one
    // must win.
    journey.days["2025-05-03"].arrivals = {"lyon"};
    Letter early = dailyLetter(1, 1);
    early.date = "2025-05-01";
    early.arrivals = {"lyon"};
    journey.letters = {early};
    journey.route = {"lyon"};
    for (int i = 0; i < 9; ++i) {
        const std::string city = "c" + std::to_string(i);
        // The keys run from 2025-05-10 for c0 to 2025-05-18 for c8.
        journey.days["2025-05-1" + std::to_string(i)].arrivals.push_back(city);
        journey.route.push_back(city);
    }
    journey.route.push_back("lyon");     // a second visit keeps the first position
    journey.route.push_back("nowhere");  // never arrived: no patch
    const RoomFloor floor = RoomFloorRules::floor(journey, emptyCare(), day(6, 2), utc());
    // Ten cities have an arrival: lyon, then c0 to c8. The last eight are c1 to c8. Had "nowhere"
    // taken a place before being dropped, seven would remain; had lyon moved to its second visit,
    // the list would end with it.
    ASSERT_EQ(floor.patches.size(), 8u);
    EXPECT_EQ(floor.patches.front().id, "c1");
    EXPECT_EQ(floor.patches.back(), (RoomFloor::Patch{"c8", "2025-05-18"}));

    journey.route = {"lyon"};
    const RoomFloor one = RoomFloorRules::floor(journey, emptyCare(), day(6, 2), utc());
    EXPECT_EQ(one.patches, (std::vector<RoomFloor::Patch>{{"lyon", "2025-05-01"}}));
    // FNV-1a of "lyon" is 0xE0AA7E6F, which leaves 1 modulo 5.
    EXPECT_EQ(one.patches[0].colorIndex(), 1);
    EXPECT_EQ(HomeFloor::rugColorIndex("lyon"), 1);
}

TEST(RoomFloor, TheCrateCountsThisWeeksStamps) {
    // 2025-06-04 is a Wednesday; its week runs from Monday 2 to Sunday 8 June.
    EXPECT_EQ(RoomFloorRules::weekDays(day(6, 8), utc()),
              (std::array<std::string, 7>{"2025-06-02", "2025-06-03", "2025-06-04", "2025-06-05",
                                          "2025-06-06", "2025-06-07", "2025-06-08"}));
    // Monday and Sunday are the edges of the week, and both must give the same Monday as its
    // start.
    EXPECT_EQ(RoomFloorRules::weekDays(day(6, 2), utc())[0], "2025-06-02");
    struct Case {
        int stamps;
        bool box;
        Crate crate;
    };
    // The number in Nailed is how many stamps are missing to the next goal. The goals are 4 and 6:
    // 3 stamps leave 1, 4 stamps leave 2, and 6 or more open the crate. A box waiting for this
    // week makes it Ready, even with 2 stamps.
    const std::array<Case, 7> cases{{{0, false, {Crate::Nailed{4}}},
                                     {3, false, {Crate::Nailed{1}}},
                                     {4, false, {Crate::Nailed{2}}},
                                     {5, false, {Crate::Nailed{1}}},
                                     {6, false, {Crate::Opened{}}},
                                     {7, false, {Crate::Opened{}}},
                                     {2, true, {Crate::Ready{}}}}};
    for (const Case& c : cases) {
        CareState care = emptyCare();
        care.weekly.stamps = {"2025-06-01", "2025-05-31"};  // last week's stamps do not count
        // Seven stamps fill 2025-06-02 to 2025-06-08, so the single digit is enough. The floor is
        // computed for 4 June, which shows that stamps count by week and not by whether their day
        // has passed.
        for (int i = 0; i < c.stamps; ++i)
            care.weekly.stamps.push_back("2025-06-0" + std::to_string(2 + i));
        if (c.box)
            care.weekly.boxes = {"2025-06-02#4"};
        EXPECT_EQ(RoomFloorRules::floor(JourneyState{}, care, day(6, 4), utc()).crate, c.crate) << c.stamps;
    }
}

TEST(RoomFloor, LooseBoardRollsOncePerHomecoming) {
    JourneyState journey = homeAfterTrip(1, 1);
    // Find trips whose roll shows a board and one whose roll does not.
    std::optional<std::int64_t> shows, hides;
    for (std::int64_t trip = 1; trip < 100 && (!shows || !hides); ++trip) {
        const bool board = HomeFloor::looseBoardRoll(journey.seed, trip) % 5 == 0;
        (board ? shows : hides) = (board ? shows : hides).value_or(trip);
    }
    ASSERT_TRUE(shows && hides);
    journey.homecoming->tripNumber = *shows;
    const std::uint64_t roll = HomeFloor::looseBoardRoll(journey.seed, *shows);
    // A roll divisible by 5 shows a board, and the quotient picks which one: a roll of 40 gives 8,
    // and 8 % 7 = 1. With 7 boards the index stays within 0 to 6.
    EXPECT_EQ(RoomFloorRules::looseBoardIndex(journey, 7), (roll / 5) % 7);
    // With no boards there is nothing to pick, and the modulo by zero must not be reached.
    EXPECT_FALSE(RoomFloorRules::looseBoardIndex(journey, 0));
    journey.phase = JourneyState::Phase::pending;
    // The board also shows while the phase is pending, but not while returning.
    EXPECT_TRUE(RoomFloorRules::looseBoardIndex(journey, 7));
    journey.phase = JourneyState::Phase::returning;
    EXPECT_FALSE(RoomFloorRules::looseBoardIndex(journey, 7));
    journey.phase = JourneyState::Phase::home;
    journey.homecoming->tripNumber = *hides;
    EXPECT_FALSE(RoomFloorRules::looseBoardIndex(journey, 7));

    // The published SplitMix64 step over (seed 0, trip 1) mixed with the constant.
    EXPECT_EQ(HomeFloor::looseBoardRoll(0, 1), SplitMix64::firstOutput(1ULL ^ 0x921A5D7308C4B6EFULL));
}

TEST(RoomFloor, OlderLettersAndTheirLines) {
    JourneyState journey;
    const auto letter = [](std::int64_t id, std::string date, Instant deliver) {
        Letter l = dailyLetter(id, 1);
        l.date = std::move(date);
        l.deliverAt = deliver;
        return l;
    };
    const Instant returned = day(6, 10, 9);
    journey.letters = {letter(5, "2025-06-09", day(6, 9)), letter(2, "2025-06-01", day(6, 1)),
                       letter(7, "2025-06-10", day(6, 10, 8)),  // dated on the return day
                       letter(8, "2025-06-08", day(6, 11))};    // delivered after the return
    std::vector<std::int64_t> ids;
    // A letter qualifies when it is dated before the day of return and was delivered by then.
    // Letter 7 fails on its date although it came at 8, an hour before the return; letter 8 fails
    // on its delivery. The result runs from oldest to newest, not in stored order.
    for (const Letter& l : RoomFloorRules::olderLetters(journey, returned, day(6, 12), utc()))
        ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 5}));
    ids.clear();
    // On 5 June letter 5, delivered on 9 June, has not arrived yet, so the earlier of now and the
    // return is the limit.
    for (const Letter& l : RoomFloorRules::olderLetters(journey, returned, day(6, 5), utc()))
        ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2}));  // now comes before the return

    const EnglishOnly en;
    Letter learned = dailyLetter(1, 1);
    learned.learnedTexts = LocalizedText{{"en", "\nsecond"}};
    // An empty first line stays an empty text for learned texts, whereas the ordinary texts below
    // give no line at all in that case.
    EXPECT_EQ(RoomFloorRules::olderLetterLine(learned, en), "");
    Letter plain = dailyLetter(1, 1);
    plain.texts = LocalizedText{{"zh-Hans", "\n第二行"}};
    EXPECT_EQ(RoomFloorRules::olderLetterLine(plain, en), std::nullopt);
    plain.texts = LocalizedText{{"zh-Hans", "第一行\n第二行"}};
    // There is no English text, so the Chinese one is used in its place.
    EXPECT_EQ(RoomFloorRules::olderLetterLine(plain, en), "第一行");
    plain.texts = LocalizedText{{"en", "Dear friend,\r\nthe rain stopped."}};
    // A Windows line break must not leave its carriage return at the end of the line.
    EXPECT_EQ(RoomFloorRules::olderLetterLine(plain, en), "Dear friend,");
    learned.learnedTexts = LocalizedText{{"en", "Tea is picked at dawn.\r\n"}};
    EXPECT_EQ(RoomFloorRules::olderLetterLine(learned, en), "Tea is picked at dawn.");
    plain.texts = std::nullopt;
    EXPECT_EQ(RoomFloorRules::olderLetterLine(plain, en), std::nullopt);
}

}  // namespace
}  // namespace roam
