#include "RoamCore/Support/Calendar.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace roam {
namespace {

using Unit = Calendar::Unit;

const Calendar& newYork() {
    static const Calendar calendar = Calendar::gregorian("America/New_York");
    return calendar;
}

const Calendar& hebrewUTC() {
    static const Calendar calendar(Calendar::Identifier::hebrew, "UTC");
    return calendar;
}

Instant at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0,
           int second = 0) {
    const auto instant = calendar.date(year, month, day, hour, minute, second);
    EXPECT_TRUE(instant.has_value());
    return instant.value_or(Instant{});
}

constexpr double hour = 3600;

TEST(Calendar, ReadsTheFieldsOfAnInstantInItsZone) {
    // 2001-01-01 00:00:00 UTC, the reference instant, was still New Year's Eve in New York.
    const DateParts eve = newYork().parts(Instant{0});
    EXPECT_EQ(eve, (DateParts{.era = 1,
                              .year = 2000,
                              .month = 12,
                              .day = 31,
                              .hour = 19,
                              .minute = 0,
                              .second = 0,
                              .weekday = 1,
                              .ordinalMonth = 12,
                              .isLeapMonth = false}));
    const Calendar shanghai = Calendar::gregorian("Asia/Shanghai");
    EXPECT_EQ(shanghai.hour(Instant{0}), 8);
    EXPECT_EQ(shanghai.utcOffset(Instant{0}), 8 * 3600);
    EXPECT_EQ(Calendar::gregorian("UTC").weekday(Instant{0}), 2);  // a Monday
}

TEST(Calendar, WallTimesAcrossClockChangesInNewYork) {
    struct Case {
        int month, day, hour, minute;
        int wantHour, wantMinute, wantOffsetHours;
    };
    const std::array cases{
        Case{3, 8, 1, 59, 1, 59, -5},   // last minute before the spring gap
        Case{3, 8, 2, 30, 3, 30, -4},   // skipped: moved forward by the gap
        Case{3, 8, 3, 0, 3, 0, -4},     // first time after the gap
        Case{11, 1, 0, 30, 0, 30, -4},  // before the repeated hour
        Case{11, 1, 1, 30, 1, 30, -4},  // repeated: the earlier (daylight) one
        Case{11, 1, 2, 0, 2, 0, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + " " + std::to_string(c.hour) +
                     ":" + std::to_string(c.minute));
        const Instant instant = at(newYork(), 2026, c.month, c.day, c.hour, c.minute);
        const DateParts parts = newYork().parts(instant);
        EXPECT_EQ(parts.hour, c.wantHour);
        EXPECT_EQ(parts.minute, c.wantMinute);
        EXPECT_EQ(newYork().utcOffset(instant), c.wantOffsetHours * 3600);
    }
    // The repeated 01:30 is the first of the two: the standard-time one comes an hour later.
    const Instant first = at(newYork(), 2026, 11, 1, 1, 30);
    EXPECT_EQ(newYork().parts(first.advanced(hour)).hour, 1);
    EXPECT_EQ(newYork().utcOffset(first.advanced(hour)), -5 * 3600);
}

TEST(Calendar, SkippedTimesCanMoveToTheFirstValidTime) {
    const Instant day = at(newYork(), 2026, 3, 8, 12);
    const auto shifted = newYork().atTime(day, 2, 30, 0, SkippedTime::shift);
    const auto next = newYork().atTime(day, 2, 30, 0, SkippedTime::nextValid);
    ASSERT_TRUE(shifted && next);
    EXPECT_EQ(newYork().parts(*shifted).hour, 3);
    EXPECT_EQ(newYork().parts(*shifted).minute, 30);
    EXPECT_EQ(newYork().parts(*next).hour, 3);
    EXPECT_EQ(newYork().parts(*next).minute, 0);
    // The hour of the gap, on the hour, is 03:00 either way.
    EXPECT_EQ(newYork().atTime(day, 2, 0, 0, SkippedTime::shift), newYork().atTime(day, 2, 0, 0));
    // atTime keeps the day of its argument, whatever the time of day.
    EXPECT_EQ(newYork().atTime(day, 23, 59, 59), at(newYork(), 2026, 3, 8, 23, 59, 59));
}

TEST(Calendar, DaysOfTwentyThreeAndTwentyFiveHours) {
    struct Case {
        int month, day;
        double hours;
    };
    const std::array cases{Case{3, 8, 23}, Case{11, 1, 25}, Case{6, 1, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
        const Instant start = newYork().startOfDay(at(newYork(), 2026, c.month, c.day, 15, 45));
        EXPECT_EQ(start, at(newYork(), 2026, c.month, c.day));
        const auto next = newYork().addingDays(1, start);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->since(start), c.hours * hour);
        const DateParts parts = newYork().parts(*next);
        EXPECT_EQ(parts.day, c.day + 1);
        EXPECT_EQ(parts.hour, 0);
        EXPECT_EQ(newYork().startOfDay(next->advanced(-1)), start);
        EXPECT_EQ(newYork().difference(Unit::day, start, *next), 1);
        // Stepping back lands on the start again, not an hour off.
        EXPECT_EQ(newYork().addingDays(-1, *next), start);
    }
    // Adding a day keeps the wall time across the change; the skipped 02:30 moves forward by the gap.
    const auto afterGap = newYork().addingDays(1, at(newYork(), 2026, 3, 7, 2, 30));
    ASSERT_TRUE(afterGap);
    EXPECT_EQ(newYork().parts(*afterGap).hour, 3);
    EXPECT_EQ(newYork().parts(*afterGap).minute, 30);
    const auto evening = newYork().addingDays(1, at(newYork(), 2026, 10, 31, 20));
    ASSERT_TRUE(evening);
    EXPECT_EQ(newYork().parts(*evening).hour, 20);
    EXPECT_EQ(evening->since(at(newYork(), 2026, 10, 31, 20)), 25 * hour);
}

// Whether a span holds a number of days answers as the day count does, for spans of a few days and of
// years, in zones whose days are 23 and 25 hours, whose midnight is skipped, and one that skipped a
// whole day (Samoa, 30 December 2011), for counts around the span and far from it.
TEST(Calendar, AtLeastDaysAgreesWithTheDayCount) {
    struct Span {
        const char* zone;
        int year, month, day;
        int days;  // the span's length in days, roughly
    };
    const std::array spans{Span{"America/New_York", 2026, 3, 5, 6}, Span{"America/New_York", 2026, 10, 28, 9},
                           Span{"America/Santiago", 2024, 9, 6, 4}, Span{"Pacific/Apia", 2011, 12, 27, 7},
                           Span{"Pacific/Apia", 2011, 12, 29, 2},   Span{"Asia/Shanghai", 2016, 5, 1, 3650},
                           Span{"Europe/London", 2017, 3, 20, 3000}};
    for (const Span& span : spans) {
        const Calendar calendar = Calendar::gregorian(span.zone);
        const Instant from = calendar.startOfDay(at(calendar, span.year, span.month, span.day, 12));
        for (const int hours : {0, 1, 11, 23, 25}) {
            const Instant to = calendar.addingDays(span.days, from)->advanced(hours * hour - 12 * hour);
            const std::int64_t counted = calendar.difference(Unit::day, from, to);
            for (const std::int64_t days :
                 {std::int64_t{-2}, std::int64_t{0}, counted - 5, counted - 2, counted - 1, counted,
                  counted + 1, counted + 2, counted + 5, counted + 400})
                EXPECT_EQ(calendar.atLeastDays(from, to, days), counted >= days)
                    << span.zone << " " << span.year << "-" << span.month << "-" << span.day << " + "
                    << span.days << " days, " << hours << " h: at least " << days;
        }
    }
}

TEST(Calendar, StartOfDayAfterASkippedMidnight) {
    // Chile moves its clocks from 00:00 to 01:00 on the first Sunday of September.
    const Calendar santiago = Calendar::gregorian("America/Santiago");
    const Instant noon = at(santiago, 2024, 9, 8, 12);
    const Instant start = santiago.startOfDay(noon);
    const DateParts parts = santiago.parts(start);
    EXPECT_EQ(parts.day, 8);
    EXPECT_EQ(parts.hour, 1);
    EXPECT_EQ(parts.minute, 0);
    EXPECT_EQ(santiago.parts(start.advanced(-1)).day, 7);
    EXPECT_EQ(santiago.addingDays(1, santiago.startOfDay(at(santiago, 2024, 9, 7, 12)))->since(start), 0);
}

TEST(Calendar, HebrewMonthsInLeapAndCommonYears) {
    // 5784 is a leap year (Adar I and Adar II), 5785 a common one. Dates are read at noon UTC.
    struct Case {
        int gregorianYear, gregorianMonth, gregorianDay;
        int year, month, day, ordinalMonth;
        bool leapMonth;
    };
    const std::array cases{
        Case{2023, 9, 16, 5784, 1, 1, 1, false},     // Rosh Hashanah
        Case{2024, 2, 23, 5784, 6, 14, 6, true},     // Purim Katan, 14 Adar I
        Case{2024, 3, 24, 5784, 7, 14, 7, false},    // Purim, 14 Adar II
        Case{2024, 4, 23, 5784, 8, 15, 8, false},    // Passover, 15 Nisan
        Case{2024, 10, 3, 5785, 1, 1, 1, false},     // Rosh Hashanah
        Case{2025, 3, 14, 5785, 7, 14, 6, false},    // Purim, 14 Adar
        Case{2025, 4, 13, 5785, 8, 15, 7, false},    // Passover, 15 Nisan
        Case{2025, 9, 22, 5785, 13, 29, 12, false},  // last day of Elul
    };
    const Calendar utc = Calendar::gregorian("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gregorianYear) + "-" + std::to_string(c.gregorianMonth) + "-" +
                     std::to_string(c.gregorianDay));
        const Instant noon = at(utc, c.gregorianYear, c.gregorianMonth, c.gregorianDay, 12);
        const DateParts parts = hebrewUTC().parts(noon);
        EXPECT_EQ(parts.era, 0);
        EXPECT_EQ(parts.year, c.year);
        EXPECT_EQ(parts.month, c.month);
        EXPECT_EQ(parts.day, c.day);
        EXPECT_EQ(parts.ordinalMonth, c.ordinalMonth);
        EXPECT_EQ(parts.isLeapMonth, c.leapMonth);
        // The ordinal is the count of whole months from the first day of the year, plus one.
        const Instant newYear = at(hebrewUTC(), c.year, 1, 1);
        EXPECT_EQ(hebrewUTC().difference(Unit::month, newYear, noon) + 1, c.ordinalMonth);
        EXPECT_EQ(hebrewUTC().monthForOrdinal(c.year, c.ordinalMonth), c.month);
        EXPECT_EQ(hebrewUTC().ordinalForMonth(c.year, c.month), c.ordinalMonth);
        // Building the date from its fields gives the day back.
        EXPECT_EQ(hebrewUTC().startOfDay(noon), at(hebrewUTC(), c.year, c.month, c.day));
    }
}

TEST(Calendar, HebrewYearShapes) {
    const Calendar& hebrew = hebrewUTC();
    EXPECT_TRUE(hebrew.isLeapYear(5784));
    EXPECT_FALSE(hebrew.isLeapYear(5785));
    EXPECT_EQ(hebrew.monthsInYear(5784), 13);
    EXPECT_EQ(hebrew.monthsInYear(5785), 12);
    EXPECT_EQ(hebrew.monthForOrdinal(5785, 5), 5);
    EXPECT_EQ(hebrew.monthForOrdinal(5785, 6), 7);
    EXPECT_EQ(hebrew.monthForOrdinal(5785, 12), 13);
    EXPECT_EQ(hebrew.monthForOrdinal(5785, 13), std::nullopt);
    EXPECT_EQ(hebrew.monthForOrdinal(5784, 13), 13);
    EXPECT_EQ(hebrew.monthForOrdinal(5784, 0), std::nullopt);
    EXPECT_EQ(hebrew.ordinalForMonth(5785, 6), std::nullopt);  // no Adar I in a common year
    EXPECT_EQ(hebrew.ordinalForMonth(5784, 14), std::nullopt);
    EXPECT_EQ(hebrew.daysInMonth(5785, 6), 0);
    EXPECT_EQ(hebrew.daysInMonth(5784, 6), 30);  // Adar I
    EXPECT_EQ(hebrew.daysInMonth(5785, 7), 29);  // Adar
    EXPECT_EQ(hebrew.daysInMonth(5785, 1), 30);  // Tishri

    // Month steps go from Shevat to Adar I in a leap year and straight to Adar in a common one.
    const auto leapStep = hebrew.addingMonths(1, at(hebrew, 5784, 5, 10));
    const auto commonStep = hebrew.addingMonths(1, at(hebrew, 5785, 5, 10));
    ASSERT_TRUE(leapStep && commonStep);
    EXPECT_EQ(hebrew.parts(*leapStep).month, 6);
    EXPECT_EQ(hebrew.parts(*commonStep).month, 7);
    EXPECT_EQ(hebrew.parts(*commonStep).day, 10);
    // Twelve steps from Tishri 5785 stay inside the common year and reach Elul.
    const auto elul = hebrew.addingMonths(11, at(hebrew, 5785, 1, 1));
    ASSERT_TRUE(elul);
    EXPECT_EQ(hebrew.parts(*elul).year, 5785);
    EXPECT_EQ(hebrew.parts(*elul).month, 13);
    // Adar I asked for in a common year is not a day of that year's Adar I.
    const auto noAdarI = hebrew.date(5785, 6, 1);
    ASSERT_TRUE(noAdarI);
    EXPECT_NE(hebrew.parts(*noAdarI).month, 6);
}

TEST(Calendar, GregorianYearsBeforeOneThousand) {
    const Calendar utc = Calendar::gregorian("UTC");
    const Instant instant = at(utc, 987, 6, 15, 10);
    const DateParts parts = utc.parts(instant);
    EXPECT_EQ(parts.era, 1);
    EXPECT_EQ(parts.year, 987);
    EXPECT_EQ(parts.month, 6);
    EXPECT_EQ(parts.day, 15);
    EXPECT_EQ(parts.hour, 10);
    EXPECT_EQ(utc.startOfDay(instant), at(utc, 987, 6, 15));
    EXPECT_EQ(utc.parts(*utc.addingDays(1, instant)).day, 16);
    // The year before 1 AD is 1 BC, era 0.
    const DateParts bc = utc.parts(at(utc, 1, 1, 1).advanced(-1));
    EXPECT_EQ(bc.era, 0);
    EXPECT_EQ(bc.year, 1);
    const auto fiveBC = utc.date(0, 5, 3, 1, 0, 0, 0);
    ASSERT_TRUE(fiveBC);
    EXPECT_EQ(utc.parts(*fiveBC).era, 0);
    EXPECT_EQ(utc.parts(*fiveBC).year, 5);
    EXPECT_LT(*fiveBC, at(utc, 1, 1, 1));
}

TEST(Calendar, MonthStepsPinToTheEndOfShorterMonths) {
    const Calendar utc = Calendar::gregorian("UTC");
    struct Case {
        int year, month, day;
        int months;
        int wantYear, wantMonth, wantDay;
    };
    const std::array cases{
        Case{2024, 1, 31, 1, 2024, 2, 29},  Case{2023, 1, 31, 1, 2023, 2, 28},
        Case{2024, 3, 31, 1, 2024, 4, 30},  Case{2024, 3, 31, -1, 2024, 2, 29},
        Case{2024, 1, 31, 12, 2025, 1, 31}, Case{2024, 2, 29, 12, 2025, 2, 28},
        Case{2024, 12, 15, 1, 2025, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) +
                     " + " + std::to_string(c.months));
        const auto result = utc.addingMonths(c.months, at(utc, c.year, c.month, c.day, 9, 15));
        ASSERT_TRUE(result);
        const DateParts parts = utc.parts(*result);
        EXPECT_EQ(parts.year, c.wantYear);
        EXPECT_EQ(parts.month, c.wantMonth);
        EXPECT_EQ(parts.day, c.wantDay);
        EXPECT_EQ(parts.hour, 9);
        EXPECT_EQ(parts.minute, 15);
    }
    // Counted as adding() steps: one month on from Jan 31 is Feb 29, so that is a whole month.
    EXPECT_EQ(utc.difference(Unit::month, at(utc, 2024, 1, 31), at(utc, 2024, 2, 28)), 0);
    EXPECT_EQ(utc.difference(Unit::month, at(utc, 2024, 1, 31), at(utc, 2024, 2, 29)), 1);
    EXPECT_EQ(utc.difference(Unit::month, at(utc, 2024, 1, 31), at(utc, 2024, 3, 30)), 1);
    EXPECT_EQ(utc.difference(Unit::month, at(utc, 2024, 1, 31), at(utc, 2024, 3, 31)), 2);
    EXPECT_EQ(utc.difference(Unit::day, at(utc, 2024, 3, 1), at(utc, 2024, 2, 1)), -29);
    EXPECT_EQ(utc.difference(Unit::year, at(utc, 2020, 2, 29), at(utc, 2024, 2, 28)), 3);
    EXPECT_EQ(utc.adding(Unit::year, 1, at(utc, 2024, 2, 29)), at(utc, 2025, 2, 28));
    EXPECT_EQ(utc.addingDays(std::int64_t{1} << 40, Instant{0}), std::nullopt);
}

TEST(Calendar, OutOfRangeFieldsRollOver) {
    // Callers that need an exact day compare the fields of the result.
    const Calendar utc = Calendar::gregorian("UTC");
    struct Case {
        int year, month, day;
        int wantYear, wantMonth, wantDay;
    };
    const std::array cases{Case{2023, 2, 29, 2023, 3, 1}, Case{2024, 4, 31, 2024, 5, 1},
                           Case{2024, 13, 1, 2025, 1, 1}, Case{2024, 1, 32, 2024, 2, 1},
                           Case{2024, 2, 29, 2024, 2, 29}};
    for (const Case& c : cases) {
        const DateParts parts = utc.parts(at(utc, c.year, c.month, c.day));
        EXPECT_EQ(parts.year, c.wantYear);
        EXPECT_EQ(parts.month, c.wantMonth);
        EXPECT_EQ(parts.day, c.wantDay);
    }
    EXPECT_EQ(utc.daysInMonth(2024, 2), 29);
    EXPECT_EQ(utc.daysInMonth(2023, 2), 28);
    EXPECT_EQ(utc.daysInMonth(2024, 13), 0);
    EXPECT_TRUE(utc.isLeapYear(2000));
    EXPECT_FALSE(utc.isLeapYear(1900));
    EXPECT_EQ(utc.monthForOrdinal(2024, 12), 12);
    EXPECT_EQ(utc.monthForOrdinal(2024, 13), std::nullopt);
}

TEST(Calendar, IdentifiersAndZones) {
    EXPECT_THROW(Calendar::gregorian("Mars/Olympus_Mons"), CalendarError);
    EXPECT_THROW(Calendar::gregorian(""), CalendarError);
    EXPECT_FALSE(Calendar::isKnownTimeZone("Etc/Unknown"));
    EXPECT_TRUE(Calendar::isKnownTimeZone("UTC"));
    EXPECT_TRUE(Calendar::isKnownTimeZone("Asia/Shanghai"));
    EXPECT_EQ(Calendar::gregorian("Asia/Shanghai").timeZoneID(), "Asia/Shanghai");
    EXPECT_EQ(Calendar::identifierNamed("hebrew"), Calendar::Identifier::hebrew);
    EXPECT_EQ(Calendar::identifierNamed("gregorian"), Calendar::Identifier::gregorian);
    EXPECT_EQ(Calendar::identifierNamed("Hebrew"), std::nullopt);
    EXPECT_EQ(hebrewUTC().identifierName(), "hebrew");
    EXPECT_EQ(newYork(), Calendar::gregorian("America/New_York"));
    EXPECT_FALSE(newYork() == Calendar::gregorian("UTC"));
    EXPECT_FALSE(hebrewUTC() == Calendar::gregorian("UTC"));
    EXPECT_THROW(newYork().parts(Instant{std::numeric_limits<double>::quiet_NaN()}), CalendarError);
}

TEST(Calendar, TheWeekendFollowsItsLocaleAndNothingElseDoes) {
    const Calendar plain = Calendar::gregorian("Asia/Riyadh");
    const Calendar saudi(Calendar::Identifier::gregorian, "Asia/Riyadh", "ar_SA");
    struct Case {
        int day;  // of March 2026: the 5th is a Thursday
        bool plainWeekend;
        bool saudiWeekend;
    };
    constexpr std::array cases{Case{5, false, false}, Case{6, false, true}, Case{7, true, true},
                               Case{8, true, false}};
    for (const Case& c : cases) {
        const Instant noon = *plain.date(2026, 3, c.day, 12);
        EXPECT_EQ(plain.isWeekend(noon), c.plainWeekend) << c.day;
        EXPECT_EQ(saudi.isWeekend(noon), c.saudiWeekend) << c.day;
        EXPECT_EQ(saudi.parts(noon), plain.parts(noon)) << c.day;
    }
    EXPECT_EQ(saudi.weekendLocale(), "ar_SA");
    EXPECT_TRUE(plain.weekendLocale().empty());
    EXPECT_FALSE(saudi == plain);
    EXPECT_TRUE(saudi == Calendar(Calendar::Identifier::gregorian, "Asia/Riyadh", "ar_SA"));
}

TEST(Calendar, CurrentFollowsTheUserTimeZone) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "Asia/Shanghai", 1);
    const Calendar shanghai = Calendar::current();
    setenv("TZ", "America/New_York", 1);
    const Calendar newYorkNow = Calendar::current();
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    EXPECT_EQ(shanghai.identifier(), Calendar::Identifier::gregorian);
    EXPECT_EQ(shanghai.timeZoneID(), "Asia/Shanghai");
    EXPECT_EQ(newYorkNow.timeZoneID(), "America/New_York");
}

TEST(Calendar, OneValueServesManyThreads) {
    // Copies share one ICU calendar; every operation must see its own fields.
    const Calendar copy = newYork();
    const Instant spring = at(copy, 2026, 3, 8, 12);
    const Instant autumn = at(copy, 2026, 11, 1, 12);
    std::vector<std::thread> threads;
    std::array<int, 4> failures{};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const Instant mine = t % 2 == 0 ? spring : autumn;
            const int wantDay = t % 2 == 0 ? 8 : 1;
            for (int i = 0; i < 2000; ++i) {
                const Instant start = copy.startOfDay(mine);
                if (copy.parts(start).day != wantDay || copy.parts(start).hour != 0) {
                    ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, (std::array<int, 4>{}));
}

}  // namespace
}  // namespace roam
