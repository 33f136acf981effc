/*
 * Checks how the metrics kept for each day are read from JSON, pruned by age and condensed into
 * one summary. Most tests fill a DayTable, which maps day text such as 2024-03-13 to that day's
 * record, and pass it to LocalMetrics::summarize with an optional hatching day, a noon instant
 * standing for today and a UTC calendar. Summary values are optional, so the expectations keep an
 * absent value apart from a rate of 0.0. Offsets count from the hatching day, which is offset 0,
 * so day 21 is offset 20.
 */
#include "RoamCore/Records/Memory/LocalMetrics.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using LocalMetrics::DayTable;
using test::decodingError;
using test::expectGoldenRoundTrip;

// A fixed zone without clock changes keeps the day arithmetic independent of the machine that runs
// the tests.
const Calendar utc = Calendar::gregorian("UTC");

// The key must name a real day, since the result of the lookup is dereferenced unchecked. Noon
// stays well clear of both ends of the day.
Instant noon(const std::string& day) {
    return utc.atTime(*DayKey::date(day, utc), 12, 0, 0).value();
}

// Goes through the day's ordinal number, so month ends carry over and negative counts go back:
// 2024-03-31 with -28 gives 2024-03-03.
std::string plus(const std::string& day, std::int64_t days) {
    return DayKey::string(*DayKey::ordinal(day, utc) + days, utc);
}

// With false the record exists but has no window opening, which is not the same as a day without a
// record. The instant is the same for every day, as these tests depend on its presence and not on
// its value.
DailyMetrics opened(bool open = true) {
    DailyMetrics metrics;
    if (open)
        metrics.firstMainWindowOpen = Instant{1000};
    return metrics;
}

TEST(DailyMetrics, TheJsonFormKeepsTheFiveCountsRequiredAndThePostcardsFlat) {
    const DailyMetrics full = expectGoldenRoundTrip<DailyMetrics>(
        R"({"firstMainWindowOpen":780000000.5,"interacted":true,"openedLetters":3,"promptlyOpenedLetters":2,)"
        R"("collectedUnopenedLetters":["daily-4"],"responses":1,"captures":0,"roadStripEnabled":false,)"
        R"("ritualMinutes":4.5,"fuel":120000,"outboundUsefulDays":[3,5],"longHaul":true,)"
        R"("driverPostcards":[780000000.5,true,780086400.25,false]})");
    ASSERT_TRUE(full.driverPostcards.has_value());
    // The flat list alternates instant and answer, so its third element is this key and its fourth
    // the value false.
    EXPECT_EQ(full.driverPostcards->at(Instant{780086400.25}), false);
    EXPECT_EQ(full.collectedUnopenedLetters, (std::set<std::string>{"daily-4"}));

    const DailyMetrics empty = expectGoldenRoundTrip<DailyMetrics>(
        R"({"interacted":false,"openedLetters":0,"promptlyOpenedLetters":0,"responses":0,"captures":0})");
    EXPECT_EQ(empty, DailyMetrics{});
    // A null for an optional field reads like a left-out key, so the result still equals a default
    // record.
    EXPECT_EQ(
        decodeJsonText<DailyMetrics>(R"({"interacted":false,"openedLetters":0,"promptlyOpenedLetters":0,)"
                                     R"("responses":0,"captures":0,"fuel":null,"longHaul":null})"),
        DailyMetrics{});
    // Duplicated letter keys collapse.
    EXPECT_EQ(
        decodeJsonText<DailyMetrics>(
            R"({"interacted":false,"openedLetters":0,"promptlyOpenedLetters":0,"responses":0,"captures":0,)"
            R"("collectedUnopenedLetters":["a","a"]})")
            .collectedUnopenedLetters->size(),
        1u);

    struct Bad {
        const char* json;
        const char* path;
    };
    // The path tells where decoding failed: a missing key by its own name, a 0 given for a boolean
    // at that field. A list of odd length is reported for the list as a whole, an element of the
    // wrong type by its index.
    const std::array bad{
        Bad{R"({"interacted":false,"openedLetters":0,"promptlyOpenedLetters":0,"responses":0})", "captures"},
        Bad{R"({"interacted":0,"openedLetters":0,"promptlyOpenedLetters":0,"responses":0,"captures":0})",
            "interacted"},
        Bad{R"({"interacted":false,"openedLetters":0,"promptlyOpenedLetters":0,"responses":0,"captures":0,)"
            R"("driverPostcards":[780000000,true,780086400]})",
            "driverPostcards"},
        Bad{R"({"interacted":false,"openedLetters":0,"promptlyOpenedLetters":0,"responses":0,"captures":0,)"
            R"("driverPostcards":[true,780000000]})",
            "driverPostcards[0]"},
    };
    for (const Bad& item : bad)
        EXPECT_EQ(decodingError<DailyMetrics>(item.json).path(), item.path) << item.json;
}

TEST(LocalMetrics, RetentionKeepsFourHundredDaysByText) {
    DayTable days{
        {"2023-02-25", {}}, {"2023-02-26", {}}, {"2024-04-02", {}}, {"zzz", {}}, {"2024-02-30", {}}};
    // Counting today, 2023-02-26 is the 400th day back and the first one kept. Keys are compared
    // as text with no upper limit, so the later day, the impossible 30 February and even "zzz"
    // stay.
    const DayTable kept = LocalMetrics::retained(days, noon("2024-03-31"), utc);
    EXPECT_FALSE(kept.contains("2023-02-25"));
    EXPECT_TRUE(kept.contains("2023-02-26"));
    EXPECT_TRUE(kept.contains("2024-04-02"));
    EXPECT_TRUE(kept.contains("zzz"));
    EXPECT_TRUE(kept.contains("2024-02-30"));

    // The limit is one day of 86,400 seconds, inclusive. A second instant that precedes the first
    // does not count as prompt.
    EXPECT_TRUE(LocalMetrics::isPrompt(Instant{0}, Instant{86'400}));
    EXPECT_TRUE(LocalMetrics::isPrompt(Instant{5}, Instant{5}));
    EXPECT_FALSE(LocalMetrics::isPrompt(Instant{0}, Instant{86'401}));
    EXPECT_FALSE(LocalMetrics::isPrompt(Instant{10}, Instant{9}));
}

TEST(LocalMetrics, SummaryOfFewDaysLeavesRatesWithoutDivisorAbsent) {
    const LocalMetricsSummary none = LocalMetrics::summarize({}, "2024-01-01", noon("2024-03-13"), utc);
    EXPECT_EQ(none, LocalMetricsSummary{});

    // One Wednesday, today, with the window opened; entries that are no real day or lie ahead are ignored.
    DailyMetrics wednesday = opened();
    wednesday.captures = 2;
    wednesday.responses = 4;
    DailyMetrics ignored = opened();
    // Values that would show at once if either ignored entry leaked in: captures would exceed 2
    // and the interaction rate would rise above 0.0.
    ignored.captures = 100;
    ignored.interacted = true;
    const LocalMetricsSummary one =
        LocalMetrics::summarize({{"2024-03-13", wednesday}, {"2024-02-30", ignored}, {"2024-03-14", ignored}},
                                std::nullopt, noon("2024-03-13"), utc);
    EXPECT_EQ(one.weekdayOpenRate, 1.0);
    // The divisor is one day here, so the rate is a real zero and not absent.
    EXPECT_EQ(one.interactionDayRate, 0.0);
    EXPECT_EQ(one.captures, 2);
    EXPECT_EQ(one.fuel, std::nullopt);
    EXPECT_EQ(one.promptLetterRate, std::nullopt);  // responses but no opened letter
    EXPECT_EQ(one.responseRate, std::nullopt);

    // A Saturday to the Sunday after: no weekday in the span.
    const LocalMetricsSummary weekend =
        LocalMetrics::summarize({{"2024-03-16", opened()}}, std::nullopt, noon("2024-03-17"), utc);
    EXPECT_EQ(weekend.weekdayOpenRate, std::nullopt);
    // The weekend days do count for interaction, hence 0.0 where the weekday rate has no divisor.
    EXPECT_EQ(weekend.interactionDayRate, 0.0);

    DailyMetrics letters;
    letters.openedLetters = 10;
    letters.promptlyOpenedLetters = 4;
    letters.responses = 12;
    letters.roadStripEnabled = true;
    DailyMetrics off;
    off.roadStripEnabled = false;
    off.ritualMinutes = 3;
    DailyMetrics ritual;
    ritual.ritualMinutes = 6;
    const LocalMetricsSummary rates =
        LocalMetrics::summarize({{"2024-03-11", letters}, {"2024-03-12", off}, {"2024-03-13", ritual}},
                                std::nullopt, noon("2024-03-13"), utc);
    // 12 responses to 10 opened letters would be 1.2; the rate is capped at 1.0.
    EXPECT_EQ(rates.responseRate, 1.0);
    EXPECT_EQ(rates.promptLetterRate, 0.4);
    // One day on, one day off; the third has no setting and stays out of the divisor.
    EXPECT_EQ(rates.roadStripRate, 0.5);
    // Only the days with 3 and 6 minutes take part. Counting the first day as zero would pull the
    // mean down to 3.
    EXPECT_EQ(rates.ritualMinutes, 4.5);
}

TEST(LocalMetrics, FuelNeedsBothFullFortnightsBeforeToday) {
    const std::string today = "2024-03-31";
    DayTable days;
    for (std::int64_t back = 1; back <= 28; ++back) {
        DailyMetrics day;
        // Days 1 to 14 back run from 30 to 17 March, days 15 to 28 from 16 to 3 March. The
        // comparison holds a figure per day, 1400 against 700, and not the totals of 19,600 and
        // 9,800.
        day.fuel = back <= 14 ? 1400 : 700;
        days[plus(today, -back)] = day;
    }
    DailyMetrics todays;
    todays.fuel = 1'000'000;  // today never counts
    days[today] = todays;
    EXPECT_EQ(LocalMetrics::summarize(days, std::nullopt, noon(today), utc).fuel,
              (LocalMetricsSummary::FuelComparison{1400, 700}));

    // One gap in the earlier fortnight removes the whole comparison. The value is put back
    // afterwards, so that the erased day in the recent fortnight is the only gap in the last
    // check.
    days[plus(today, -20)].fuel.reset();
    EXPECT_EQ(LocalMetrics::summarize(days, std::nullopt, noon(today), utc).fuel, std::nullopt);
    days[plus(today, -20)].fuel = 700;
    days.erase(plus(today, -3));  // a missing record counts like a missing value
    EXPECT_EQ(LocalMetrics::summarize(days, std::nullopt, noon(today), utc).fuel, std::nullopt);
}

TEST(LocalMetrics, OpenWeeksFollowTheDaysAfterHatching) {
    const std::string hatched = "2024-01-01";
    DayTable days;
    // Even offsets have an opening, odd ones a record without it.
    for (std::int64_t d = 0; d <= 60; ++d)
        days[plus(hatched, d)] = opened(d % 2 == 0);
    struct Case {
        std::int64_t today;  // days after hatching
        bool day21;
        bool day21Complete;
        bool day30;
        bool day30Complete;
    };
    // In weeks of seven days from hatching, offset 20 ends the week of offsets 14 to 20, so day 21
    // is complete as soon as it appears. Offset 29 is only the second day of the week from 28 to
    // 34, so day 30 appears unfinished and is complete at offset 34.
    const std::array cases{
        Case{19, false, false, false, false},
        Case{20, true, true, false, false},
        Case{29, true, true, true, false},
        Case{34, true, true, true, true},
    };
    for (const Case& item : cases) {
        const std::string today = plus(hatched, item.today);
        DayTable upToToday;
        // Zero-padded keys sort as text in date order, so this leaves the table as it would stand
        // on that day.
        for (const auto& [key, metrics] : days)
            if (key <= today)
                upToToday[key] = metrics;
        const LocalMetricsSummary summary = LocalMetrics::summarize(upToToday, hatched, noon(today), utc);
        EXPECT_EQ(summary.day21.has_value(), item.day21) << item.today;
        if (summary.day21) {
            EXPECT_EQ(summary.day21->isComplete, item.day21Complete);
            EXPECT_EQ(summary.day21->openDays, 4);  // days 15 to 21: offsets 14, 16, 18, 20
        }
        EXPECT_EQ(summary.day30.has_value(), item.day30) << item.today;
        if (summary.day30) {
            EXPECT_EQ(summary.day30->isComplete, item.day30Complete) << item.today;
        }
    }

    // Recording began on day 17 (offset 16): the week of day 21 started before it.
    DayTable late;
    for (std::int64_t d = 16; d <= 30; ++d)
        late[plus(hatched, d)] = opened();
    // Offsets 16 to 20 hold five openings, yet a week recorded only in part gives no value instead
    // of a count of 5.
    EXPECT_EQ(LocalMetrics::summarize(late, hatched, noon(plus(hatched, 30)), utc).day21, std::nullopt);
}

TEST(LocalMetrics, LongHaulWeeksAndDriverReplies) {
    const std::string hatched = "2024-01-01";
    DayTable days;
    for (std::int64_t d = 0; d < 28; ++d)
        days[plus(hatched, d)] = opened(false);
    // Week 1 (offsets 0-6): long haul, 4 opening days. Week 2 (7-13): long haul, 3 opening days.
    for (std::int64_t d : {0, 2, 4, 6, 8, 10, 12})
        days[plus(hatched, d)] = opened();
    // A single flagged day makes its whole week a long haul one.
    days[plus(hatched, 1)].longHaul = true;
    days[plus(hatched, 9)].longHaul = true;
    // Week 4 (21-27) is not over yet: today is offset 27.
    days[plus(hatched, 22)].longHaul = true;
    DailyMetrics& postcards = days[plus(hatched, 5)];
    // All three postcards sit in the record of offset 5, but each is judged by its own instant.
    // One true among the two that are not ahead gives 0.5; counting the third would give a third.
    postcards.driverPostcards = std::map<Instant, bool>{
        {noon(plus(hatched, 5)), true}, {noon(plus(hatched, 6)), false}, {noon(plus(hatched, 40)), false}};

    const LocalMetricsSummary summary = LocalMetrics::summarize(days, hatched, noon(plus(hatched, 27)), utc);
    // Of the two finished long haul weeks, the one with four opening days counts and the one with
    // three does not: 1 of 2.
    EXPECT_EQ(summary.longHaulWeekRate, 0.5);
    // The flagged days, offsets 1, 9 and 22, are all days without an opening.
    EXPECT_EQ(summary.longHaulOpenRate, 0.0);
    EXPECT_EQ(summary.driverReplyRate, 0.5);  // the postcard of day 40 lies ahead
}

}  // namespace
}  // namespace roam
