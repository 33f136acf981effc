#include "RoamCore/Support/DayKey.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roam {
namespace {

const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

const Calendar& newYork() {
    static const Calendar calendar = Calendar::gregorian("America/New_York");
    return calendar;
}

const Calendar& hebrew() {
    static const Calendar calendar(Calendar::Identifier::hebrew, "UTC");
    return calendar;
}

Instant at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0) {
    const std::optional<Instant> instant = calendar.date(year, month, day, hour, minute);
    EXPECT_TRUE(instant.has_value());
    return instant.value_or(Instant{});
}

constexpr double hour = 3600;

TEST(DayKey, MalformedAndImpossibleKeysAreAbsent) {
    const std::array<std::string_view, 23> keys{
        " 2024-03-05",       // surrounding spaces
        "2024-03-05 ",       //
        "2024-3-05",         // nine characters
        "2024-03-055",       // eleven
        "2024/03/05",        // other separators
        "2024-03-\xD9\xA5",  // ten bytes, but the day is ARABIC-INDIC DIGIT FIVE
        "+024-03-05",       "2024-0a-05", "2024-03-",   "",
        "0000-01-01",  // no year 0
        "2024-00-10",       "2024-14-01", "2024-01-32", "2024-03-00",
        "2023-02-29",  // not a leap year: never rolled over into March
        "2024-04-31",
        "2024-13-01",  // thirteen months exist only in the Hebrew calendar
        "2100-02-29",  // century rule
        "2024-02-30",       "2024-06-31", "-024-03-05", "2024--3-05",
    };
    for (std::string_view key : keys) {
        SCOPED_TRACE(std::string(key));
        EXPECT_EQ(DayKey::date(key, utc()), std::nullopt);
        EXPECT_EQ(DayKey::ordinal(key, utc()), std::nullopt);
    }
}

TEST(DayKey, TheLatestDayIsTheGreatestKeyThatParses) {
    struct Case {
        std::vector<std::string_view> keys;
        std::optional<std::string> latest;
    };
    const std::array<Case, 5> cases{{
        {{}, std::nullopt},
        {{"2024-03-05"}, "2024-03-05"},
        {{"2023-12-31", "2024-03-05", "2024-01-09"}, "2024-03-05"},
        // Keys that sort above every real one but name no day are passed over.
        {{"2024-02-30", "2024-13-01", "2024-03-05 ", "2024-02-29", "2023-07-01"}, "2024-02-29"},
        {{"later", "2024-02-30"}, std::nullopt},
    }};
    for (const Case& c : cases) {
        const std::optional<CalendarDay> latest = DayKey::latest(c.keys, utc());
        EXPECT_EQ(latest ? std::optional<std::string>(latest->text()) : std::nullopt, c.latest);
    }
    // A Hebrew leap year's thirteenth month is a day like any other.
    const std::optional<CalendarDay> adar = DayKey::latest({"5784-12-01", "5784-13-01"}, hebrew());
    ASSERT_TRUE(adar);
    EXPECT_EQ(adar->text(), "5784-13-01");
}

TEST(DayKey, ValidKeysNameTheStartOfTheirDay) {
    struct Case {
        std::string_view key;
        int year, month, day;
    };
    const std::array cases{
        Case{"2024-02-29", 2024, 2, 29},  Case{"2000-02-29", 2000, 2, 29}, Case{"2024-03-05", 2024, 3, 5},
        Case{"0987-06-15", 987, 6, 15},   Case{"0001-01-01", 1, 1, 1},     Case{"9999-12-31", 9999, 12, 31},
        Case{"2024-12-31", 2024, 12, 31},
    };
    for (const Calendar* calendar : {&utc(), &newYork()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " in " + calendar->timeZoneID());
            const std::optional<Instant> start = DayKey::date(c.key, *calendar);
            ASSERT_TRUE(start.has_value());
            EXPECT_EQ(*start, at(*calendar, c.year, c.month, c.day));
            EXPECT_EQ(DayKey::string(*start, *calendar), c.key);
            // Any moment of the day names the same day.
            EXPECT_EQ(DayKey::string(start->advanced(23 * hour + 59 * 60), *calendar), c.key);
            // Also before 0001-01-01: the day before it is of the year 0, not a second year 1.
            EXPECT_LT(DayKey::string(start->advanced(-1), *calendar), c.key);
        }
    }
}

TEST(DayKey, YearsBelowOneThousandArePaddedToFourDigits) {
    EXPECT_EQ(DayKey::string(at(utc(), 987, 6, 5, 12), utc()), "0987-06-05");
    EXPECT_EQ(DayKey::string(at(utc(), 42, 1, 9), utc()), "0042-01-09");
    EXPECT_EQ(DayKey::gregorianString(at(utc(), 1, 1, 1, 12), "UTC"), "0001-01-01");
}

TEST(DayKey, FormatsInTheCalendarsTimeZone) {
    // 2001-01-01 00:00:00 UTC was still New Year's Eve in New York and already morning in Tokyo.
    EXPECT_EQ(DayKey::string(Instant{0}, utc()), "2001-01-01");
    EXPECT_EQ(DayKey::string(Instant{0}, newYork()), "2000-12-31");
    EXPECT_EQ(DayKey::gregorianString(Instant{0}, "America/New_York"), "2000-12-31");
    EXPECT_EQ(DayKey::gregorianString(Instant{-9 * hour - 1}, "Asia/Tokyo"), "2000-12-31");
    EXPECT_EQ(DayKey::gregorianString(Instant{-9 * hour}, "Asia/Tokyo"), "2001-01-01");
    EXPECT_THROW(DayKey::gregorianString(Instant{0}, "Mars/Olympus"), CalendarError);
}

TEST(DayKey, FormatsInTheUsersCalendarWhenNoneIsGiven) {
    const Instant now = Instant::now();
    EXPECT_EQ(DayKey::string(now), DayKey::string(now, Calendar::current()));
}

TEST(DayKey, OrdinalsCountFromTheReferenceDayOfTheZone) {
    struct Case {
        const Calendar* calendar;
        std::string_view key;
        std::int64_t ordinal;
    };
    const std::array cases{
        Case{&utc(), "2001-01-01", 0},
        Case{&utc(), "2001-01-02", 1},
        Case{&utc(), "2000-12-31", -1},
        Case{&utc(), "2024-03-05", 8464},
        Case{&utc(), "1970-01-01", -11323},
        Case{&newYork(), "2000-12-31", 0},  // the reference instant's day there
        Case{&newYork(), "2001-01-01", 1},
        Case{&newYork(), "2026-03-09", 9199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.calendar->timeZoneID());
        EXPECT_EQ(DayKey::ordinal(c.key, *c.calendar), c.ordinal);
        EXPECT_EQ(DayKey::string(c.ordinal, *c.calendar), c.key);
        const Instant start = DayKey::date(c.ordinal, *c.calendar);
        EXPECT_EQ(DayKey::date(c.key, *c.calendar), start);
        EXPECT_EQ(DayKey::ordinal(start.advanced(20 * hour), *c.calendar), c.ordinal);
    }
}

TEST(DayKey, ClockChangesKeepDaysWhole) {
    // New York springs forward on 2026-03-08 and falls back on 2026-11-01; Santiago skips its
    // midnight on 2024-09-08, so that day starts at 01:00.
    const Calendar santiago = Calendar::gregorian("America/Santiago");
    struct Case {
        const Calendar* calendar;
        std::string_view before, change, after;
        double changeHours;
    };
    const std::array cases{
        Case{&newYork(), "2026-03-07", "2026-03-08", "2026-03-09", 23},
        Case{&newYork(), "2026-10-31", "2026-11-01", "2026-11-02", 25},
        Case{&santiago, "2024-09-07", "2024-09-08", "2024-09-09", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + " in " + c.calendar->timeZoneID());
        EXPECT_EQ(DayKey::next(c.before, *c.calendar), c.change);
        EXPECT_EQ(DayKey::next(c.change, *c.calendar), c.after);
        const std::optional<std::int64_t> first = DayKey::ordinal(c.before, *c.calendar);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(DayKey::ordinal(c.change, *c.calendar), *first + 1);
        EXPECT_EQ(DayKey::ordinal(c.after, *c.calendar), *first + 2);
        EXPECT_EQ(DayKey::string(*first + 1, *c.calendar), c.change);
        const std::optional<Instant> start = DayKey::date(c.change, *c.calendar);
        const std::optional<Instant> end = DayKey::date(c.after, *c.calendar);
        ASSERT_TRUE(start && end);
        EXPECT_EQ(end->since(*start), c.changeHours * hour);
        EXPECT_EQ(DayKey::date(*first + 1, *c.calendar), *start);
    }
    // The skipped midnight: the day begins at the first time that exists.
    const std::optional<Instant> skipped = DayKey::date("2024-09-08", santiago);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(santiago.parts(*skipped).hour, 1);
    EXPECT_EQ(DayKey::string(skipped->advanced(-1), santiago), "2024-09-07");
}

TEST(DayKey, NextStepsOverMonthAndYearEnds) {
    struct Case {
        std::string_view key, next;
    };
    const std::array cases{
        Case{"2024-02-28", "2024-02-29"}, Case{"2024-02-29", "2024-03-01"}, Case{"2023-02-28", "2023-03-01"},
        Case{"2024-12-31", "2025-01-01"}, Case{"0999-12-31", "1000-01-01"}, Case{"2024-04-30", "2024-05-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(DayKey::next(c.key, utc()), c.next);
    }
    EXPECT_EQ(DayKey::next("2023-02-29", utc()), std::nullopt);
    EXPECT_EQ(DayKey::next("tomorrow", utc()), std::nullopt);
}

TEST(DayKey, KeysSurviveARoundTripEveryDayForYears) {
    // Two whole years in a zone with clock changes, in both calendars.
    for (const Calendar& calendar :
         {newYork(), Calendar(Calendar::Identifier::hebrew, "Asia/Jerusalem"), hebrew()}) {
        SCOPED_TRACE(calendar.identifierName() + " " + calendar.timeZoneID());
        const std::int64_t from =
            *DayKey::ordinal(DayKey::string(at(utc(), 2023, 6, 1, 12), calendar), calendar);
        std::string key = DayKey::string(from, calendar);
        for (std::int64_t ordinal = from; ordinal < from + 731; ++ordinal) {
            ASSERT_EQ(DayKey::string(ordinal, calendar), key);
            ASSERT_EQ(DayKey::ordinal(key, calendar), ordinal);
            const std::optional<Instant> start = DayKey::date(key, calendar);
            ASSERT_TRUE(start.has_value()) << key;
            ASSERT_EQ(DayKey::string(*start, calendar), key);
            const std::string following = *DayKey::next(key, calendar);
            ASSERT_LT(key, following);
            key = following;
        }
    }
}

TEST(DayKey, HebrewMonthsAreOrdinalsWithinTheYear) {
    // 5784 is a leap year (Adar I is its sixth month), 5785 a common one (Adar is its sixth month
    // and Nisan its seventh). Days are read at noon UTC.
    struct Case {
        int gregorianYear, gregorianMonth, gregorianDay;
        std::string_view key;
    };
    const std::array cases{
        Case{2023, 9, 16, "5784-01-01"},                                   // Rosh Hashanah
        Case{2024, 2, 23, "5784-06-14"},                                   // 14 Adar I
        Case{2024, 3, 24, "5784-07-14"},                                   // 14 Adar II
        Case{2024, 4, 23, "5784-08-15"},                                   // 15 Nisan
        Case{2024, 10, 2, "5784-13-29"},                                   // last day of Elul in a leap year
        Case{2024, 10, 3, "5785-01-01"}, Case{2025, 3, 14, "5785-06-14"},  // 14 Adar
        Case{2025, 4, 13, "5785-07-15"},                                   // 15 Nisan
        Case{2025, 9, 22, "5785-12-29"},  // last day of Elul in a common year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        const Instant noon = at(utc(), c.gregorianYear, c.gregorianMonth, c.gregorianDay, 12);
        EXPECT_EQ(DayKey::string(noon, hebrew()), c.key);
        EXPECT_EQ(DayKey::date(c.key, hebrew()), utc().startOfDay(noon));
    }
    EXPECT_EQ(DayKey::next("5784-13-29", hebrew()), "5785-01-01");
    EXPECT_EQ(DayKey::next("5785-12-29", hebrew()), "5786-01-01");
    EXPECT_EQ(DayKey::next("5784-06-30", hebrew()), "5784-07-01");  // Adar I to Adar II
    EXPECT_EQ(DayKey::next("5785-05-30", hebrew()), "5785-06-01");  // Shevat to Adar
}

TEST(DayKey, HebrewKeysBeyondTheYearAreAbsent) {
    struct Case {
        std::string_view key;
        bool valid;
    };
    const std::array cases{
        Case{"5785-13-01", false},  // a common year has twelve months
        Case{"5784-13-01", true},   // a leap year has thirteen
        Case{"5784-06-30", true},   // Adar I has 30 days
        Case{"5785-06-30", false},  // Adar of a common year has 29
        Case{"5785-06-29", true},   //
        Case{"5785-14-01", false},  //
        Case{"5785-00-01", false},  //
        Case{"5785-01-31", false},  //
        Case{"5785-01-30", true},   // Tishri has 30 days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        const std::optional<Instant> start = DayKey::date(c.key, hebrew());
        EXPECT_EQ(start.has_value(), c.valid);
        if (start) {
            EXPECT_EQ(DayKey::string(*start, hebrew()), c.key);
        }
    }
}

TEST(DayKey, ParseAcceptsExactlyTheKeysThatNameADay) {
    struct Case {
        std::string_view key;
        const Calendar* calendar;
        std::optional<std::array<int, 3>> day;  // year, month, day
    };
    const std::array cases{
        Case{"2024-03-05", &utc(), std::array{2024, 3, 5}},
        Case{"2024-02-29", &newYork(), std::array{2024, 2, 29}},
        Case{"0987-06-15", &utc(), std::array{987, 6, 15}},  // a year below 1000 keeps its zeros
        Case{"0001-01-01", &utc(), std::array{1, 1, 1}}, Case{"9999-12-31", &utc(), std::array{9999, 12, 31}},
        Case{"2023-02-29", &utc(), std::nullopt},  // no such day, never rolled over
        Case{"2024-04-31", &utc(), std::nullopt}, Case{"2024-13-01", &utc(), std::nullopt},
        Case{"0000-01-01", &utc(), std::nullopt},
        Case{"987-06-15", &utc(), std::nullopt},  // the year padded to four digits, or no key
        Case{"2024-3-05", &utc(), std::nullopt}, Case{" 2024-03-05", &utc(), std::nullopt},
        Case{"2024/03/05", &utc(), std::nullopt}, Case{"", &utc(), std::nullopt},
        // The Hebrew key counts a year's months from Tishri: 5784 is a leap year with thirteen,
        // 5785 a common year with twelve.
        Case{"5784-13-29", &hebrew(), std::array{5784, 13, 29}},
        Case{"5784-06-30", &hebrew(), std::array{5784, 6, 30}},  // Adar I
        Case{"5785-13-01", &hebrew(), std::nullopt}, Case{"5785-12-29", &hebrew(), std::array{5785, 12, 29}},
        Case{"5785-12-30", &hebrew(), std::nullopt},  // Elul has 29 days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.calendar->identifierName());
        const std::optional<CalendarDay> day = DayKey::parse(c.key, *c.calendar);
        ASSERT_EQ(day.has_value(), c.day.has_value());
        EXPECT_EQ(DayKey::date(c.key, *c.calendar).has_value(), c.day.has_value());
        if (!day) {
            continue;
        }
        EXPECT_EQ((std::array{day->year(), day->month(), day->day()}), *c.day);
        EXPECT_EQ(day->text(), c.key);
        EXPECT_EQ(DayKey::date(*day, *c.calendar), DayKey::date(c.key, *c.calendar));
    }
}

TEST(DayKey, KeysInUtcNameTheDaysTheCalendarHas) {
    // Days in UTC are checked by arithmetic; a zone of a fixed offset asks the calendar itself,
    // and both must accept and refuse the same keys, across the reform of 1582, century and
    // leap years, and the last four-digit years.
    const Calendar fixedOffset = Calendar::gregorian("Etc/GMT-3");
    const std::array<std::array<int, 2>, 6> years{
        {{1578, 1605}, {1696, 1704}, {1896, 1904}, {1999, 2101}, {2396, 2404}, {9996, 9999}}};
    char key[16];
    for (const auto& [first, last] : years) {
        for (int year = first; year <= last; ++year) {
            for (int month = 0; month <= 13; ++month) {
                for (int day = 0; day <= 32; ++day) {
                    std::snprintf(key, sizeof key, "%04d-%02d-%02d", year, month, day);
                    const std::optional<CalendarDay> plain = DayKey::parse(key, utc());
                    const std::optional<CalendarDay> asked = DayKey::parse(key, fixedOffset);
                    ASSERT_EQ(plain.has_value(), asked.has_value()) << key;
                    if (plain) {
                        EXPECT_EQ(plain->text(), key);
                    }
                }
            }
        }
    }
    // The Gregorian reform skipped ten days.
    EXPECT_EQ(DayKey::parse("1582-10-10", utc()), std::nullopt);
    EXPECT_TRUE(DayKey::parse("1582-10-15", utc()).has_value());
}

TEST(DayKey, ValueFormsAgreeWithTheTextFormsAcrossClockChanges) {
    // Berlin moves its clocks at 02:00; Santiago skips its midnight (2022-09-11 begins at 01:00) and
    // repeats the hour before it in April; the Hebrew year 5784 has thirteen months.
    const std::array calendars{
        Calendar::gregorian("Europe/Berlin"),
        Calendar::gregorian("America/Santiago"),
        Calendar(Calendar::Identifier::hebrew, "Asia/Jerusalem"),
    };
    for (const Calendar& calendar : calendars) {
        SCOPED_TRACE(calendar.identifierName() + " " + calendar.timeZoneID());
        CalendarDay day = DayKey::day(at(utc(), 2022, 3, 1, 12), calendar);
        for (int i = 0; i < 800; ++i) {
            const std::string key = day.text();
            SCOPED_TRACE(key);
            ASSERT_EQ(DayKey::parse(key, calendar), day);
            const Instant start = DayKey::date(day, calendar);
            ASSERT_EQ(DayKey::date(key, calendar), start);
            ASSERT_EQ(DayKey::day(start, calendar), day);
            ASSERT_EQ(DayKey::day(start.advanced(-1), calendar) < day, true);
            ASSERT_EQ(DayKey::string(start, calendar), key);
            ASSERT_EQ(DayKey::ordinal(key, calendar), DayKey::ordinal(day, calendar));
            ASSERT_EQ(DayKey::day(DayKey::ordinal(day, calendar), calendar), day);
            ASSERT_EQ(DayKey::end(key, calendar), DayKey::end(day, calendar));
            const CalendarDay next = DayKey::next(day, calendar);
            ASSERT_EQ(DayKey::next(key, calendar), next.text());
            ASSERT_EQ(DayKey::end(day, calendar), DayKey::date(next, calendar).advanced(-1));
            ASSERT_LT(day, next);
            ASSERT_LT(key, next.text());  // the values order as the keys do
            day = next;
        }
    }
    const Calendar santiago = Calendar::gregorian("America/Santiago");
    const CalendarDay skipped = *DayKey::parse("2022-09-11", santiago);
    EXPECT_EQ(DayKey::date(skipped, santiago), santiago.date(2022, 9, 11, 1, 0, 0));
    EXPECT_EQ(DayKey::end(*DayKey::parse("2022-09-10", santiago), santiago),
              santiago.date(2022, 9, 11, 1, 0, 0)->advanced(-1));
}

TEST(DayKey, NoKeyFollowsTheLastFourDigitYear) {
    const CalendarDay last = *DayKey::parse("9999-12-31", utc());
    const CalendarDay after = DayKey::next(last, utc());
    EXPECT_TRUE(DayKey::hasKey(last));
    EXPECT_FALSE(DayKey::hasKey(after));
    EXPECT_EQ(after.text(), "10000-01-01");  // written in full, as an instant of that day is
    EXPECT_EQ(DayKey::parse(after.text(), utc()), std::nullopt);
    // The text form has no end for the last key, as it never had; the value form has.
    EXPECT_EQ(DayKey::end("9999-12-31", utc()), std::nullopt);
    EXPECT_EQ(DayKey::end(last, utc()), DayKey::date(after, utc()).advanced(-1));
}

TEST(DayKey, NoKeyComesBeforeTheFirstDayOfYearOne) {
    struct Case {
        double daysBefore;  // before the start of 0001-01-01
        const char* text;
    };
    // The year 0 (1 BC) is a leap year, so 367 days back is the last day of 2 BC.
    constexpr std::array cases{Case{1, "0000-12-31"}, Case{366, "0000-01-01"}, Case{367, "-0001-12-31"}};
    for (const Calendar* calendar : {&utc(), &newYork()}) {
        const CalendarDay first = *DayKey::parse("0001-01-01", *calendar);
        const Instant start = DayKey::date(first, *calendar);
        EXPECT_TRUE(DayKey::hasKey(first));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in " + calendar->timeZoneID());
            const Instant moment = start.advanced(-c.daysBefore * 24 * hour + hour);
            const CalendarDay day = DayKey::day(moment, *calendar);
            EXPECT_FALSE(DayKey::hasKey(day));
            EXPECT_LT(day, first);
            EXPECT_EQ(day.text(), c.text);
            EXPECT_EQ(DayKey::string(moment, *calendar), c.text);
            EXPECT_LT(day.text(), first.text());
            // Refused where keys are read: the key never comes back as a later day.
            EXPECT_EQ(DayKey::parse(day.text(), *calendar), std::nullopt);
            // The value form still counts and steps across the edge.
            EXPECT_EQ(DayKey::date(day, *calendar), calendar->startOfDay(moment));
            EXPECT_EQ(DayKey::ordinal(first, *calendar) - DayKey::ordinal(day, *calendar),
                      static_cast<std::int64_t>(c.daysBefore));
        }
        EXPECT_EQ(DayKey::next(DayKey::day(start.advanced(-1), *calendar), *calendar), first);
    }
}

}  // namespace
}  // namespace roam
