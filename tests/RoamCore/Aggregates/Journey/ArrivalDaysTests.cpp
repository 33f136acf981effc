/*
 * Checks a table that answers whether a city was reached before a given day, by comparing it with
 * a plain walk over the day records. The table carries state from one question to the next, so a
 * single instance is asked over a history that grows, shrinks and is swapped out. Copying and
 * moving a table that already holds answers is tested separately.
 */
#include "RoamCore/Aggregates/Journey/ArrivalDays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace roam {
namespace {

using Days = std::map<std::string, DayRecord>;

// Naming a day creates its record even when its city list is empty, so a day without arrivals is
// still present in the map.
Days days(std::initializer_list<std::pair<const char*, std::vector<std::string>>> arrivals) {
    Days made;
    for (const auto& [day, cities] : arrivals)
        made[day].arrivals = cities;
    return made;
}

// What a walk over every record before the day finds.
bool walked(const Days& records, const std::string& cityId, const std::string& day) {
    // The map iterates in key order, and padded year-month-day text sorts like the dates, so the
    // walk can stop at the first key not before the day. The day itself does not count: with kyoto
    // reached on 2026-05-01, asking for that day gives false and asking for 2026-05-02 gives true.
    for (const auto& [key, record] : records) {
        if (key >= day)
            break;
        if (std::find(record.arrivals.begin(), record.arrivals.end(), cityId) != record.arrivals.end())
            return true;
    }
    return false;
}

// One table asked over a day map that grows, has its open days rewritten, is cut back and replaced, in
// this order: each answer is the walk's, for every city and for days before, among and after the records.
TEST(ArrivalDays, OneTableAskedOverChangingDaysAnswersAsAWalkDoes) {
    struct Step {
        const char* what;
        Days records;
        std::string openDate;
    };
    // The order of the steps is part of the test, since each one changes what the table saw in the
    // step before. When the open day gains kobe, the answer for kobe before 2026-05-05 must turn
    // from false to true, and cutting back must undo it. The replaced history has four records and
    // the same open date as its predecessor, so neither count nor open date gives the change away.
    const std::array steps{
        Step{"no records yet", {}, ""},
        Step{"the first days, none closed", days({{"2026-05-01", {"kyoto"}}}), "2026-05-01"},
        Step{"days closed",
             days({{"2026-05-01", {"kyoto"}}, {"2026-05-02", {}}, {"2026-05-03", {"nara", "kyoto"}}}),
             "2026-05-04"},
        Step{"the open day arrives somewhere",
             days({{"2026-05-01", {"kyoto"}},
                   {"2026-05-02", {}},
                   {"2026-05-03", {"nara", "kyoto"}},
                   {"2026-05-04", {"osaka"}}}),
             "2026-05-04"},
        Step{"the open day arrives elsewhere as well",
             days({{"2026-05-01", {"kyoto"}},
                   {"2026-05-02", {}},
                   {"2026-05-03", {"nara", "kyoto"}},
                   {"2026-05-04", {"osaka", "kobe"}}}),
             "2026-05-04"},
        Step{"more days closed",
             days({{"2026-05-01", {"kyoto"}},
                   {"2026-05-02", {}},
                   {"2026-05-03", {"nara", "kyoto"}},
                   {"2026-05-04", {"osaka", "kobe"}},
                   {"2026-05-06", {"kobe"}}}),
             "2026-05-07"},
        Step{"cut back to an earlier open day, as a failed step leaves it",
             days({{"2026-05-01", {"kyoto"}}, {"2026-05-02", {}}, {"2026-05-03", {"nara", "kyoto"}}}),
             "2026-05-03"},
        Step{"a day record the table has not seen, before the first",
             days({{"2026-04-20", {"osaka"}},
                   {"2026-05-01", {"kyoto"}},
                   {"2026-05-02", {}},
                   {"2026-05-03", {"nara", "kyoto"}}}),
             "2026-05-03"},
        Step{
            "another history of the same length",
            days(
                {{"2026-04-20", {"kobe"}}, {"2026-04-21", {}}, {"2026-04-22", {}}, {"2026-04-23", {"nara"}}}),
            "2026-05-03"},
        Step{"emptied", {}, "2026-05-03"},
    };
    // No step ever reaches sapporo, so it must be answered with false throughout.
    const std::array<std::string, 5> cities{"kyoto", "nara", "osaka", "kobe", "sapporo"};
    const std::array<std::string, 8> asked{"2026-04-01", "2026-04-21", "2026-05-01", "2026-05-02",
                                           "2026-05-03", "2026-05-04", "2026-05-05", "2026-06-01"};
    // Declared outside the loops on purpose: a new table for each step would have nothing outdated
    // to get wrong.
    ArrivalDays table;
    for (const Step& step : steps)
        for (const std::string& day : asked)
            for (const std::string& city : cities)
                EXPECT_EQ(table.arrivedBefore(step.records, step.openDate, city, day),
                          walked(step.records, city, day))
                    << step.what << ": " << city << " before " << day;
}

TEST(ArrivalDays, ACopyKeepsItsAnswersAndAMovedTableStartsAgain) {
    const Days records = days({{"2026-05-01", {"kyoto"}}, {"2026-05-02", {"nara"}}});
    ArrivalDays table;
    // Asked before copying so that the table holds something to copy.
    EXPECT_TRUE(table.arrivedBefore(records, "2026-05-03", "nara", "2026-05-03"));
    ArrivalDays copy = table;
    // Nara was reached on 2026-05-02 itself, which is not before that day.
    EXPECT_FALSE(copy.arrivedBefore(records, "2026-05-03", "nara", "2026-05-02"));
    ArrivalDays moved = std::move(table);
    EXPECT_TRUE(moved.arrivedBefore(records, "2026-05-03", "kyoto", "2026-05-02"));
    // The moved-from table reads another history from its start.
    const Days other = days({{"2026-05-01", {"nara"}}});
    EXPECT_TRUE(
        table.arrivedBefore(other, "2026-05-03", "nara", "2026-05-02"));  // NOLINT(bugprone-use-after-move)
    // The earlier history had kyoto on 2026-05-01, so anything left behind by the move would make
    // this answer true.
    EXPECT_FALSE(table.arrivedBefore(other, "2026-05-03", "kyoto", "2026-05-03"));
}

}  // namespace
}  // namespace roam
