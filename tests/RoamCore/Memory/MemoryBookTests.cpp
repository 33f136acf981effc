#include <gtest/gtest.h>

#include <algorithm>

#include "RoamCore/Memory/MemoryBook.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Usage/DayKey.hpp"

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");

std::vector<std::string> days(int count, const std::string& from = "2026-01-01") {
    std::vector<std::string> out;
    for (std::string day = from; static_cast<int>(out.size()) < count; day = DayKey::next(day, utc))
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
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(MemoryBook::hundredthCompanionDay(shuffled), "2026-04-10");

    CareState care("Tripp", PetID{"pigeon"}, "2026-01-01", utc);
    care.companionDays = days(99);
    MemoryBook::recordCompanionMilestone(care);
    EXPECT_TRUE(care.specialDays.empty());
    care.companionDays = days(100);
    MemoryBook::recordCompanionMilestone(care);
    // A later change of the days never moves it or adds a second one.
    care.companionDays = days(100, "2025-06-01");
    MemoryBook::recordCompanionMilestone(care);
    ASSERT_EQ(care.specialDays.size(), 1u);
    EXPECT_EQ(care.specialDays[0],
              (CareState::SpecialDay{CareState::SpecialDay::Kind::hundredDays, "2026-04-10", std::nullopt}));
}

}  // namespace
}  // namespace roam
