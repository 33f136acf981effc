/*
 * Checks how a cache of hourly usage decides which days must be read again and how a new read is
 * merged in. A day counts as settled once it was read after its local end; readStart looks for the
 * first day in the window that is not. The last test follows the whole path: cut the stored data
 * to the window, find the start, apply a read, and find nothing left to read. All instants are New
 * York local times around the leap day and the clock change of March 2024.
 */
#include "RoamCore/Records/Dashboard/MonthHourCache.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

const Calendar& newYork() {
    // Built on first use and shared by the tests, which only read it.
    static const Calendar calendar = Calendar::gregorian("America/New_York");
    return calendar;
}

Instant at(int year, int month, int day, int hour, int minute = 0) {
    // The arguments must name a real local time, as the optional is dereferenced.
    return *newYork().date(year, month, day, hour, minute);
}

HourUsage hour(std::string date, std::int64_t input) {
    return HourUsage{std::move(date), 9, UsageTotals{input, 0, 0, 0, 0, 0, 0}};
}

TEST(MonthHourCache, SettledOnceReadAfterTheDayEnded) {
    // One minute before midnight the day can still gain usage; at midnight exactly it is settled.
    EXPECT_FALSE(MonthHourCache::isSettled("2024-03-09", at(2024, 3, 9, 23, 59), newYork()));
    EXPECT_TRUE(MonthHourCache::isSettled("2024-03-09", at(2024, 3, 10, 0, 0), newYork()));
    // The clock-change day is 23 hours long: it has ended at midnight, not 24 hours after its start.
    EXPECT_TRUE(MonthHourCache::isSettled("2024-03-10", at(2024, 3, 11, 0, 0), newYork()));
    EXPECT_FALSE(MonthHourCache::isSettled("2024-02-29", at(2024, 2, 29, 23, 59), newYork()));
    EXPECT_TRUE(MonthHourCache::isSettled("2024-02-29", at(2024, 3, 1, 0, 0), newYork()));
    // 2023-02-29 does not exist, so even a much later read does not settle it.
    EXPECT_FALSE(MonthHourCache::isSettled("2023-02-29", at(2024, 1, 1, 0, 0), newYork()));
}

TEST(MonthHourCache, ReadStartIsTheFirstUnsettledDay) {
    const std::map<std::string, Instant> none;
    // The first day lies after the last, so the range is empty and there is nothing to read.
    EXPECT_EQ(MonthHourCache::readStart("2024-03-02", "2024-03-01", none, newYork()), std::nullopt);
    EXPECT_EQ(MonthHourCache::readStart("2024-02-28", "2024-03-01", none, newYork()), "2024-02-28");

    // Later than the end of all three days, so each of them is settled.
    const Instant late = at(2024, 3, 5, 8);
    const std::map<std::string, Instant> all{
        {"2024-02-28", late}, {"2024-02-29", late}, {"2024-03-01", late}};
    EXPECT_EQ(MonthHourCache::readStart("2024-02-28", "2024-03-01", all, newYork()), std::nullopt);

    // The leap day never read: read from it.
    const std::map<std::string, Instant> gap{{"2024-02-28", late}, {"2024-03-01", late}};
    EXPECT_EQ(MonthHourCache::readStart("2024-02-28", "2024-03-01", gap, newYork()), "2024-02-29");

    // Read while it was still going on.
    std::map<std::string, Instant> early = all;
    // 18:00 on the leap day itself: an entry in the map is not enough, its instant must lie past
    // the day's end.
    early["2024-02-29"] = at(2024, 2, 29, 18);
    EXPECT_EQ(MonthHourCache::readStart("2024-02-28", "2024-03-01", early, newYork()), "2024-02-29");
}

TEST(MonthHourCache, WindowRunsFromTwentyNineDaysBackToYesterday) {
    // 29 calendar days before 2024-03-12 09:00 cross the clock change and the leap day.
    EXPECT_EQ(MonthHourCache::window(at(2024, 3, 12, 9), newYork()),
              (MonthHourCache::Window{"2024-02-12", "2024-03-11"}));
    // Just after midnight on the day after the clocks went forward.
    EXPECT_EQ(MonthHourCache::window(at(2024, 3, 11, 0, 30), newYork()),
              (MonthHourCache::Window{"2024-02-11", "2024-03-10"}));
}

TEST(MonthHourCache, CutAndReadKeepTheSettledDays) {
    const MonthHourCache::Window window{"2024-02-12", "2024-03-11"};
    const Instant earlier = at(2024, 3, 1, 8);
    // February 11 lies one day before the window, so both its hours and its read time must go.
    // March 10 has hours but no read time, and its hours are kept all the same.
    const MonthHourCache::Stored stored{
        {hour("2024-02-11", 1), hour("2024-02-28", 2), hour("2024-02-29", 3), hour("2024-03-10", 4)},
        {{"2024-02-11", earlier}, {"2024-02-28", earlier}, {"2024-02-29", earlier}}};
    const MonthHourCache::Stored kept = MonthHourCache::cut(stored, window);
    EXPECT_EQ(kept.hours,
              (std::vector<HourUsage>{hour("2024-02-28", 2), hour("2024-02-29", 3), hour("2024-03-10", 4)}));
    EXPECT_EQ(kept.readAt.size(), 2U);

    const std::optional<std::string> from =
        MonthHourCache::readStart(window.first, window.last, kept.readAt, newYork());
    ASSERT_EQ(from, "2024-02-12");  // never read

    // Reading from the leap day on replaces its hours and everything after; the days before stay.
    const Instant done = at(2024, 3, 12, 9);
    // The read's own February 28 record (90) lies before `from` and is ignored, and March 12 (50)
    // lies past the window. The stored March 10 record disappears because the read covers that day
    // and brought nothing for it.
    const MonthHourCache::Stored merged =
        MonthHourCache::applyRead(kept, {.from = "2024-02-29",
                                         .hours = {hour("2024-02-28", 90), hour("2024-02-29", 30),
                                                   hour("2024-03-11", 40), hour("2024-03-12", 50)},
                                         .finishedAt = done,
                                         .window = window,
                                         .calendar = newYork()});
    EXPECT_EQ(merged.hours, (std::vector<HourUsage>{hour("2024-02-28", 2), hour("2024-02-29", 30),
                                                    hour("2024-03-11", 40)}));
    EXPECT_EQ(merged.readAt.at("2024-02-28"), earlier);
    // 02-29 through 03-11: 12 days, the clock-change day among them.
    EXPECT_EQ(merged.readAt.size(), 1U + 12U);
    // Days without any usage get the finish time too; otherwise an idle day would be read again
    // each time.
    EXPECT_EQ(merged.readAt.at("2024-03-10"), done);
    EXPECT_EQ(merged.readAt.at("2024-03-11"), done);
    EXPECT_EQ(MonthHourCache::readStart("2024-02-29", window.last, merged.readAt, newYork()), std::nullopt);
}

}  // namespace
}  // namespace roam
