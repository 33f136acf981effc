/*
 * Checks how a care record's special days are derived: the hundredth distinct companion day on its
 * own, and the backfill that gathers days from the journey's letters, the friends met and the
 * companion days. Small builders make letters that carry just the settlement a kind of day is read
 * from. Both recordCompanionMilestone and backfill add to care.specialDays and leave stored
 * entries as they are, so the tests run them on filled records and compare the whole list, order
 * included.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");

// Consecutive day keys, the start included. From 2026-01-01, January to March give 31 + 28 + 31 =
// 90 days, so the hundredth is 2026-04-10.
std::vector<std::string> days(int count, const std::string& from = "2026-01-01") {
    std::vector<std::string> out;
    for (std::string day = from; static_cast<int>(out.size()) < count; day = *DayKey::next(day, utc))
        out.push_back(day);
    return out;
}

TEST(MemoryBook, TheHundredthDistinctDayInCalendarOrderIsRecordedOnce) {
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(days(99)), std::nullopt);
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(days(100)), "2026-04-10");

    // 150 entries holding 99 distinct days: none.
    std::vector<std::string> repeated = days(99);
    const std::vector<std::string> again = days(51);
    repeated.insert(repeated.end(), again.begin(), again.end());
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(repeated), std::nullopt);

    // Appended out of order: the hundredth in calendar order, not the hundredth appended.
    std::vector<std::string> shuffled = days(101);
    // Reversed, the hundredth entry appended is 2026-01-02, so counting by position would give the
    // wrong day.
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(shuffled), "2026-04-10");

    // In order but for one late entry: an earlier day appended last, the hundredth repeated, a repeat
    // among the first hundred.
    std::vector<std::string> early = days(100);
    // One earlier day shifts the count by one: the former ninety-ninth day, 2026-04-09, becomes
    // the hundredth.
    early.push_back("2025-12-31");
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(early), "2026-04-09");
    std::vector<std::string> twice = days(101);
    twice.push_back("2026-04-10");
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(twice), "2026-04-10");
    // 101 entries with 100 distinct days. The hundredth entry is the repeated 2026-04-09, which
    // must not be taken for the hundredth day.
    std::vector<std::string> repeatFirst = days(99);
    repeatFirst.push_back(repeatFirst.back());
    repeatFirst.push_back("2026-04-10");
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(repeatFirst), "2026-04-10");

    CareState care("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    care.companionDays = days(99);
    MemoryBook::recordCompanionMilestone(care);
    EXPECT_TRUE(care.specialDays.empty());
    care.companionDays = days(100);
    MemoryBook::recordCompanionMilestone(care);
    // A later change of the days never moves it or adds a second one.
    care.companionDays = days(100, "2025-06-01");
    // These days alone would give 2025-09-08, but the stored milestone stays at 2026-04-10.
    MemoryBook::recordCompanionMilestone(care);
    ASSERT_EQ(care.specialDays.size(), 1u);
    EXPECT_EQ(care.specialDays[0],
              (CareState::SpecialDay{CareState::SpecialDay::Kind::hundredDays, "2026-04-10", std::nullopt}));
}

using Kind = CareState::SpecialDay::Kind;
using SpecialDay = CareState::SpecialDay;

Letter letter(std::int64_t id, Letter::Kind kind, std::string date) {
    Letter made;
    made.id = id;
    made.kind = kind;
    made.date = std::move(date);
    made.deliverAt = Instant{1e12};  // not delivered yet: backfill does not look
    return made;
}

// The festival id is made from the letter's id, so two festival letters never share a festival.
Letter festivalLetter(std::int64_t id, std::string date, bool first) {
    Letter made = letter(id, Letter::Kind::festival, std::move(date));
    FestivalSettlement settlement;
    settlement.festivalId = "lantern-" + std::to_string(id);
    settlement.first = first;
    made.festivalSettlement = settlement;
    return made;
}

Letter routeLetter(std::int64_t id, std::string date, std::string route, std::int64_t chapter) {
    Letter made = letter(id, Letter::Kind::serial, std::move(date));
    made.mailRouteSettlement = MailRouteSettlement{std::move(route), chapter, 3, 40, {}, {}};
    return made;
}

// The letter's own date and the remembered date are separate; the special day takes the remembered
// one.
Letter anniversaryLetter(std::int64_t id, std::string date, std::string remembered) {
    Letter made = letter(id, Letter::Kind::memory, std::move(date));
    made.memorySettlement = MemorySettlement{MemorySettlement::Kind::anniversary(1), std::move(remembered)};
    return made;
}

// Forty companion days are short of the milestone, and with no letters the hatching day has no
// letter number to carry.
TEST(MemoryBookBackfill, AnEmptyJourneyGivesOnlyTheHatchingDay) {
    JourneyState journey;
    CareState care("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    care.companionDays = days(40);
    MemoryBook::backfill(journey, care);
    EXPECT_EQ(care.specialDays, (std::vector<SpecialDay>{{Kind::hatched, "2026-01-01", std::nullopt}}));
}

TEST(MemoryBookBackfill, EveryKindIsDerivedOnceInItsStepOrder) {
    JourneyState journey;
    // Listed out of id order on purpose. The first letter is number 2, the lowest daily one, not
    // number 3 that stands before it nor the departure letter. Festival letter 8 is not a first
    // and route letter 10 is only at chapter 2, so neither gives a day.
    journey.letters = {
        letter(1, Letter::Kind::departure, "2026-01-01"),
        letter(3, Letter::Kind::daily, "2026-01-03"),  // not delivered, still the first letter
        letter(2, Letter::Kind::daily, "2026-01-02"),
        festivalLetter(8, "2026-02-10", false),
        festivalLetter(9, "2026-02-11", true),
        routeLetter(10, "2026-03-01", "silk", 2),
        routeLetter(12, "2026-03-05", "silk", 3),
        festivalLetter(11, "2026-02-20", true),
        anniversaryLetter(std::int64_t{1} << 40 | 1, "2027-01-03", "2027-01-01"),
    };
    CareState care("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    // The same friend in two entries gives two days, each with its own entry's number.
    care.metFriends = std::vector<CareState::MetFriend>{{"fox", "2026-01-20", std::nullopt, 5},
                                                        {"fox", "2026-02-01", "lyon", 7}};
    care.companionDays = days(101);
    MemoryBook::backfill(journey, care);
    // Grouped by kind and not sorted by date: the hundredth day, 2026-04-10, comes last, after an
    // anniversary in 2027. The hatching day carries number 1 because the lowest letter has the
    // same date.
    const std::vector<SpecialDay> expected{
        {Kind::hatched, "2026-01-01", 1},
        {Kind::firstLetter, "2026-01-02", 2},
        {Kind::friendMet, "2026-01-20", 5},
        {Kind::friendMet, "2026-02-01", 7},
        {Kind::mailRouteRepaired, "2026-03-05", 12},
        {Kind::festivalFirst, "2026-02-11", 9},
        {Kind::festivalFirst, "2026-02-20", 11},
        {Kind::anniversary, "2027-01-01", (std::int64_t{1} << 40) + 1},
        {Kind::hundredDays, "2026-04-10", std::nullopt},
    };
    EXPECT_EQ(care.specialDays, expected);
    EXPECT_EQ(care.specialDays[7].id(), "anniversary:2027-01-01");

    MemoryBook::backfill(journey, care);
    EXPECT_EQ(care.specialDays, expected);  // a second run adds nothing
}

TEST(MemoryBookBackfill, StoredDaysKeepTheirPlaceAndDate) {
    JourneyState journey;
    journey.letters = {letter(4, Letter::Kind::departure, "2026-01-02")};
    CareState care("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    // The lowest letter is dated after the hatching day: no letter number for the hatching day.
    MemoryBook::backfill(journey, care);
    EXPECT_EQ(care.specialDays, (std::vector<SpecialDay>{{Kind::hatched, "2026-01-01", std::nullopt}}));

    CareState stored("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    // The stored hatching day differs from the record's 2026-01-01 and stands second. It is
    // recognised by its kind, so backfill neither corrects the date, nor moves it to the front,
    // nor adds another.
    stored.specialDays = {{Kind::friendMet, "2026-01-09", 5}, {Kind::hatched, "2025-12-31", std::nullopt}};
    stored.metFriends = std::vector<CareState::MetFriend>{{"fox", "2026-01-09", std::nullopt, 5}};
    MemoryBook::backfill(journey, stored);
    EXPECT_EQ(stored.specialDays, (std::vector<SpecialDay>{{Kind::friendMet, "2026-01-09", 5},
                                                           {Kind::hatched, "2025-12-31", std::nullopt}}));
}

}  // namespace
}  // namespace roam
