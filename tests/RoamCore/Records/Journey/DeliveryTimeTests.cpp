/*
 * Checks a time of day limited to whole and half hours, as built from numbers, read from "HH:MM"
 * text and listed in full. Refusals come back as an empty optional, not an exception. The last
 * test ties the parts together by sending each listed time through its text and back.
 */
#include "RoamCore/Records/Journey/DeliveryTime.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <unordered_set>

namespace roam {

// GoogleTest finds this by argument lookup and prints "09:00" in failures. It must stand in roam
// itself, since that lookup does not enter an unnamed namespace.
void PrintTo(const DeliveryTime& time, std::ostream* out) {
    *out << time.rawValue();
}

TEST(DeliveryTime, ReadsOnlyTheStrictTextForm) {
    struct Case {
        std::string_view text;
        std::optional<DeliveryTime> expected;
    };
    // Length alone is not enough: "+9:00" has two characters before the colon, so both must be
    // digits. The twenty-digit hour must yield no value rather than overflow or throw.
    const std::array cases{
        Case{"09:00", DeliveryTime{9, 0}},
        Case{"23:30", DeliveryTime{23, 30}},
        Case{"00:00", DeliveryTime{0, 0}},
        Case{"00:30", DeliveryTime{0, 30}},
        Case{"12:30", DeliveryTime{12, 30}},
        Case{"9:00", std::nullopt},   // hour must have two digits
        Case{"09:0", std::nullopt},   // minute must have two digits
        Case{"+9:00", std::nullopt},  // a sign reads as a number but is not the stored form
        Case{"+09:00", std::nullopt},
        Case{"-0:00", std::nullopt},
        Case{"009:00", std::nullopt},
        Case{"09:15", std::nullopt},  // only whole and half hours
        Case{"09:59", std::nullopt},
        Case{"24:00", std::nullopt},
        Case{"-1:00", std::nullopt},
        Case{"09:00:00", std::nullopt},  // three pieces
        Case{"09:00:", std::nullopt},    // an empty third piece still counts
        Case{":30", std::nullopt},
        Case{"09:", std::nullopt},
        Case{":", std::nullopt},
        Case{"", std::nullopt},
        Case{"0900", std::nullopt},
        Case{" 09:00", std::nullopt},
        Case{"09:00 ", std::nullopt},
        Case{"09.00", std::nullopt},
        Case{"ab:cd", std::nullopt},
        Case{"99999999999999999999:00", std::nullopt},
        Case{"\xef\xbc\x90\xef\xbc\x99:00", std::nullopt},  // full-width digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeliveryTime::fromRawValue(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(DeliveryTime, BuildsOnlyWholeAndHalfHoursOfTheDay) {
    struct Case {
        std::int64_t hour;
        std::int64_t minute;
        bool valid;
    };
    // Minutes do not carry over: 9:60 is not read as 10:00, nor 9:-30 as 8:30. INT64_MIN must be
    // refused as it stands, without being narrowed into the valid range.
    const std::array cases{
        Case{0, 0, true},   Case{23, 30, true},  Case{9, 0, true},
        Case{24, 0, false}, Case{-1, 0, false},  Case{9, 15, false},
        Case{9, 60, false}, Case{9, -30, false}, Case{INT64_MIN, 0, false},
    };
    for (const auto& c : cases) {
        const auto time = DeliveryTime::from(c.hour, c.minute);
        EXPECT_EQ(time.has_value(), c.valid) << c.hour << ':' << c.minute;
        // Refused pairs have no fields to compare.
        if (time) {
            EXPECT_EQ(time->hour, c.hour);
            EXPECT_EQ(time->minute, c.minute);
        }
    }
}

TEST(DeliveryTime, AllCasesRunThroughTheDayInHalfHours) {
    const auto& all = DeliveryTime::allCases();
    ASSERT_EQ(all.size(), 48u);
    EXPECT_EQ(all.front().rawValue(), "00:00");
    EXPECT_EQ(all[1].rawValue(), "00:30");
    EXPECT_EQ(all.back().rawValue(), "23:30");
    // The index is hour * 2 + minute / 30, so 09:00 sits at 18 and 23:30 at 47.
    EXPECT_EQ(all[18], DeliveryTime::standard);
    EXPECT_EQ(DeliveryTime::standard.rawValue(), "09:00");
    // The same address shows that one shared list is returned, not a new one per call.
    EXPECT_EQ(&all, &DeliveryTime::allCases());

    // Equal times would collapse in the set, so a final size of 48 proves there are no duplicates.
    // It relies on the hash agreeing with equality.
    std::unordered_set<DeliveryTime> seen;
    for (const auto& time : all) {
        EXPECT_EQ(DeliveryTime::fromRawValue(time.rawValue()), time) << time.rawValue();
        seen.insert(time);
    }
    EXPECT_EQ(seen.size(), 48u);
}

}  // namespace roam
