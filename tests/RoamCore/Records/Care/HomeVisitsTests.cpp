#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Support/DayKey.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace roam {
namespace {

TEST(HomeVisits, DayNumberCountsWholeDaysFromTheUnixEpoch) {
    struct Case {
        std::string_view key;
        std::int64_t number;
    };
    constexpr std::array cases{
        Case{"1970-01-01", 0},     Case{"1969-12-31", -1},     Case{"1970-01-02", 1},
        Case{"2001-01-01", 11323}, Case{"2024-02-29", 19782},  Case{"2025-01-01", 20089},
        Case{"2025-03-07", 20154}, Case{"1900-03-01", -25508},
    };
    const Calendar gmt = Calendar::gregorian("GMT");
    for (const Case& c : cases)
        EXPECT_EQ(HomeVisits::dayNumber(DayKey::parse(c.key, gmt).value()), c.number) << c.key;
    // The number reads the day's fields, not the zone it came from: the same key of any zone counts alike.
    EXPECT_EQ(
        HomeVisits::dayNumber(DayKey::parse("2025-03-07", Calendar::gregorian("Pacific/Kiritimati")).value()),
        20154);
}

TEST(HomeVisits, DayNumberOfAHebrewDayReadsItsFieldsWithoutFailing) {
    // The last day of the Hebrew leap year 5784 is written 5784-13-29. Its fields name no Gregorian day,
    // which once made the count throw; as a value they roll over the way the Gregorian calendar reads
    // them, to the 29th of January of the year after.
    const Calendar hebrew(Calendar::Identifier::hebrew, "UTC");
    const Calendar gmt = Calendar::gregorian("GMT");
    EXPECT_EQ(HomeVisits::dayNumber(DayKey::parse("5784-13-29", hebrew).value()),
              HomeVisits::dayNumber(DayKey::parse("5785-01-29", gmt).value()));
}

TEST(HomeVisits, DayNumberTakesOnlyKeysThatNameADay) {
    // A key that names no day never becomes a day to count: its parse is where it stops.
    const Calendar gmt = Calendar::gregorian("GMT");
    for (std::string_view key : {"2023-02-29", "2025-3-07", "", "yesterday", "2025-13-01"})
        EXPECT_EQ(DayKey::parse(key, gmt), std::nullopt) << key;
}

}  // namespace
}  // namespace roam
