/*
 * Checks date formatting from skeletons, styles and fixed patterns, along with strict parsing,
 * name lists and use from several threads. Each format is built from a locale and a calendar, and
 * the calendar supplies the time zone in which an instant is read. Expected texts are literals, so
 * the instants are built from fixed UTC dates.
 */
#include "RoamCore/Support/DateFormat.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace roam {
namespace {

// Noon UTC is 20:00 in Shanghai, so the day is the same in both zones used here. A date that does
// not exist would throw from value().
Instant utcNoon(int year, int month, int day) {
    return Calendar::gregorian("UTC").date(year, month, day, 12).value();
}

TEST(DateFormat, SkeletonsFollowTheLocale) {
    const Calendar shanghai = Calendar::gregorian("Asia/Shanghai");
    const Instant day = utcNoon(2024, 3, 5);
    EXPECT_EQ(DateFormat::fromSkeleton("en", shanghai, "MMMd").format(day), "Mar 5");
    EXPECT_EQ(DateFormat::fromSkeleton("zh-Hans", shanghai, "MMMd").format(day), "3\u67085\u65E5");
    // The calendar's zone decides the day: 20:00 UTC on 5 March is already 6 March in Shanghai.
    const Instant evening = day.advanced(8 * 3600);
    EXPECT_EQ(DateFormat::fromSkeleton("en", shanghai, "MMMd").format(evening), "Mar 6");
    EXPECT_EQ(DateFormat::fromSkeleton("en", Calendar::gregorian("UTC"), "MMMd").format(evening), "Mar 5");
}

TEST(DateFormat, StylesAndFixedPatterns) {
    const Calendar utc = Calendar::gregorian("UTC");
    const Instant morning = utc.date(2001, 1, 1, 9, 5).value();
    const std::string shortTime =
        DateFormat::fromStyles("en", utc, DateFormat::Style::none, DateFormat::Style::shortStyle)
            .format(morning);
    // The hour and the day-period marker are looked for separately, so the test does not depend on
    // what stands between them.
    EXPECT_NE(shortTime.find("9:05"), std::string::npos);
    EXPECT_NE(shortTime.find("AM"), std::string::npos);
    EXPECT_EQ(DateFormat::fromStyles("zh-Hans", utc, DateFormat::Style::none, DateFormat::Style::shortStyle)
                  .format(morning),
              "09:05");
    EXPECT_EQ(DateFormat::fromStyles("en", utc, DateFormat::Style::mediumStyle, DateFormat::Style::none)
                  .format(morning),
              "Jan 1, 2001");
    EXPECT_THROW(DateFormat::fromStyles("en", utc, DateFormat::Style::none, DateFormat::Style::none),
                 DateFormatError);

    const DateFormat day = DateFormat::fromPattern("en_US_POSIX", utc, "yyyy-MM-dd");
    EXPECT_EQ(day.pattern(), "yyyy-MM-dd");
    EXPECT_EQ(day.format(morning), "2001-01-01");
    // A pattern without a time parses to the start of the day in the format's calendar, here
    // midnight UTC. 2024 is a leap year, so 29 February is accepted.
    EXPECT_EQ(day.parse("2024-02-29"), utc.date(2024, 2, 29));
    struct Case {
        std::string_view text;
    };
    // Strict: no rolling over, no trailing text, no stray characters.
    const std::array refused{Case{"2023-02-29"},
                             Case{"2024-13-01"},
                             Case{"2024-01-01x"},
                             Case{" 2024-01-01"},
                             Case{"2024/01/01"},
                             Case{"2024-1-01"},
                             Case{""}};
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(day.parse(c.text), std::nullopt);
    }
}

TEST(DateFormat, NameLists) {
    const Calendar utc = Calendar::gregorian("UTC");
    const DateFormat en = DateFormat::fromPattern("en", utc, "d");
    EXPECT_EQ(en.weekdayNames(DateFormat::Width::abbreviated, false),
              (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // Narrow names repeat, so only the position tells Tuesday from Thursday.
    EXPECT_EQ(en.weekdayNames(DateFormat::Width::narrow, true),
              (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
    const auto months = en.monthNames(DateFormat::Width::abbreviated, true);
    // Stops the test here on a wrong size, since front() and back() need a non-empty list.
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front(), "Jan");
    EXPECT_EQ(months.back(), "Dec");
    const auto zhMonths =
        DateFormat::fromPattern("zh-Hans", utc, "d").monthNames(DateFormat::Width::abbreviated, true);
    ASSERT_EQ(zhMonths.size(), 12u);
    // The list counts from zero, so index 2 is March.
    EXPECT_EQ(zhMonths[2], "3\u6708");

    const Calendar hebrew(Calendar::Identifier::hebrew, "UTC");
    const DateFormat hebrewFormat = DateFormat::fromPattern("en", hebrew, "d MMMM y");
    // A Hebrew leap year has thirteen months, so twelve names would not be enough.
    EXPECT_GE(hebrewFormat.monthNames(DateFormat::Width::wide, false).size(), 13u);
    EXPECT_EQ(hebrewFormat.format(utcNoon(2025, 3, 14)), "14 Adar 5785");
}

TEST(DateFormat, OneValueServesManyThreads) {
    const DateFormat day = DateFormat::fromPattern("en_US_POSIX", Calendar::gregorian("UTC"), "yyyy-MM-dd");
    // Each thread counts in its own element, so the counters need no lock; the format is the one
    // object they all use.
    std::array<int, 4> failures{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < failures.size(); ++t) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The rest is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            const Instant mine = utcNoon(2020 + static_cast<int>(t), 7, 1);
            // Every thread expects a different year, 2020 to 2023, so a result mixed up between
            // threads would show as a mismatch.
            const std::string want = std::to_string(2020 + t) + "-07-01";
            for (int i = 0; i < 500; ++i) {
                failures[t] += day.format(mine) == want ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Read only after every join, when no thread can still be writing.
    EXPECT_EQ(failures, (std::array<int, 4>{}));
}

}  // namespace
}  // namespace roam
