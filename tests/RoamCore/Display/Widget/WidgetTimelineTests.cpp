#include "RoamCore/Display/Widget/WidgetTimeline.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

// Seconds since 1970 of a UTC wall time, for tables that read like the clocks they test.
Instant utc(const char* text) {
    const Calendar zone = Calendar::gregorian("UTC");
    int y, mo, d, h, mi, s;
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    return *zone.date(y, mo, d, h, mi, s);
}

TEST(JourneyTimeline, TheSecondEntryIsTheComingMidnight) {
    struct Case {
        const char* zone;
        const char* now;       // UTC
        const char* midnight;  // UTC
        double hoursOfDay;     // from the start of now's day to the midnight
    };
    const std::array cases{
        // 23:59:30 in Shanghai: the midnight comes 30 seconds later.
        Case{"Asia/Shanghai", "2025-03-04 15:59:30", "2025-03-04 16:00:00", 24},
        // Exactly midnight: strictly after, so the next one, a whole day away.
        Case{"Asia/Shanghai", "2025-03-04 16:00:00", "2025-03-05 16:00:00", 24},
        // New York's spring day has 23 hours, its autumn day 25.
        Case{"America/New_York", "2025-03-09 12:00:00", "2025-03-10 04:00:00", 23},
        Case{"America/New_York", "2025-11-02 12:00:00", "2025-11-03 05:00:00", 25},
        // Havana skips 00:00 on 9 March: its day starts at 01:00 local, 05:00 UTC.
        Case{"America/Havana", "2025-03-08 20:00:00", "2025-03-09 05:00:00", 24},
        Case{"UTC", "2025-12-31 23:00:00", "2026-01-01 00:00:00", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.now);
        const Calendar calendar = Calendar::gregorian(c.zone);
        const std::vector<Instant> dates = JourneyTimeline::dates(utc(c.now), calendar);
        ASSERT_EQ(dates.size(), 2u);
        EXPECT_EQ(dates[0], utc(c.now));
        EXPECT_EQ(dates[1], utc(c.midnight));
        EXPECT_EQ(dates[1].since(calendar.startOfDay(utc(c.now))), c.hoursOfDay * 3600);
        EXPECT_EQ(DayKey::string(dates[1], calendar),
                  *DayKey::next(DayKey::string(dates[0], calendar), calendar));
    }
}

TEST(JourneyTimeline, TheTodayLineBelongsToTheRecordsDayOnly) {
    const Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    WidgetSnapshot record("en", "Mochi", "Home in Shanghai", "Today: 1.2 km", "2025-03-04", 0.5, std::nullopt,
                          "mochi-teen-");
    const auto dates = JourneyTimeline::dates(utc("2025-03-04 15:59:30"), calendar);
    EXPECT_TRUE(JourneyTimeline::showsToday(record, dates[0], calendar));
    EXPECT_FALSE(JourneyTimeline::showsToday(record, dates[1], calendar));  // gone at midnight
    record.day = "";
    EXPECT_FALSE(JourneyTimeline::showsToday(record, dates[0], calendar));
}

TEST(JourneyTimeline, ProgressLightsCellsPastItsTenths) {
    struct Case {
        double progress;
        int lit;
    };
    const std::array cases{Case{0, 0},     Case{0.05, 1}, Case{0.1, 1},  Case{0.11, 2}, Case{0.5, 5},
                           Case{0.99, 10}, Case{1.0, 10}, Case{7.5, 10}, Case{-0.3, 0}};
    for (const Case& c : cases) {
        int lit = 0;
        for (int i = 0; i < JourneyTimeline::progressCells; ++i)
            lit += JourneyTimeline::cellLit(c.progress, i) ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.progress;
    }
}

TEST(PostcardTimeline, AWeekOfDatesStartsAtEveryDaysFirstMoment) {
    const Calendar havana = Calendar::gregorian("America/Havana");
    const std::vector<Instant> dates = PostcardTimeline::dates(utc("2025-03-05 17:42:10"), havana);
    ASSERT_EQ(dates.size(), 8u);
    EXPECT_EQ(dates[0], utc("2025-03-05 17:42:10"));
    std::set<std::string> days;
    for (std::size_t i = 1; i < dates.size(); ++i) {
        EXPECT_EQ(havana.startOfDay(dates[i]), dates[i]);
        EXPECT_EQ(DayKey::ordinal(dates[i], havana), DayKey::ordinal(dates[0], havana) + static_cast<int>(i));
        days.insert(DayKey::string(dates[i], havana));
    }
    EXPECT_EQ(days.size(), 7u);
    // The 9th starts at 01:00 local, after the skipped midnight; the 10th at midnight again, 23 hours on.
    EXPECT_EQ(dates[4], utc("2025-03-09 05:00:00"));
    EXPECT_EQ(dates[5].since(dates[4]), 23 * 3600);
}

PostcardWidgetSnapshot::Candidate candidate(std::int64_t id, char digit = 'a') {
    return {.letterID = id,
            .title = "Letter " + std::to_string(id),
            .locationDate = "Kyoto · 3 March",
            .credit = std::nullopt,
            .imageName = "postcard-" + std::string(64, digit) + ".png"};
}

// The dates of the days with those ordinals, at noon, in UTC.
std::vector<Instant> days(std::int64_t first, int count) {
    const Calendar calendar = Calendar::gregorian("UTC");
    std::vector<Instant> result;
    for (int i = 0; i < count; ++i)
        result.push_back(DayKey::date(first + i, calendar).advanced(12 * 3600));
    return result;
}

std::vector<std::int64_t> shown(const PostcardWidgetSnapshot& record, std::int64_t first, int count) {
    std::vector<std::int64_t> ids;
    for (const auto& choice :
         PostcardTimeline::choices(record, days(first, count), Calendar::gregorian("UTC")))
        ids.push_back(choice.candidate ? choice.candidate->letterID : -1);
    return ids;
}

TEST(PostcardTimeline, TheWeekFollowsPinThenAnchorThenDayOrdinal) {
    using Ids = std::vector<std::int64_t>;
    PostcardWidgetSnapshot record({candidate(10), candidate(11), candidate(12)}, std::nullopt, "en", false,
                                  std::nullopt);
    // 9000 mod 3 = 0: the first candidate, then on in list order, wrapping.
    EXPECT_EQ(shown(record, 9000, 4), (Ids{10, 11, 12, 10}));

    // An anchor on day 9000 for the letter at position 2 of four.
    record.candidates.push_back(candidate(13));
    record.rotation = PostcardWidgetSnapshot::Rotation{.day = 9000, .letterID = 12};
    EXPECT_EQ(shown(record, 8999, 4), (Ids{11, 12, 13, 10}));
    // An anchor whose letter is gone: the day ordinal decides (9000 mod 4 = 0).
    record.rotation->letterID = 99;
    EXPECT_EQ(shown(record, 9000, 2), (Ids{10, 11}));

    // A pin on a candidate holds every day; a pin on a letter that is not offered falls back.
    record.pinnedLetterID = 11;
    EXPECT_EQ(shown(record, 9000, 3), (Ids{11, 11, 11}));
    record.pinnedLetterID = 77;
    EXPECT_EQ(shown(record, 9000, 2), (Ids{10, 11}));

    record.candidates = {candidate(5)};
    EXPECT_EQ(shown(record, 9000, 3), (Ids{5, 5, 5}));
    record.candidates.clear();
    EXPECT_EQ(shown(record, 9000, 2), (Ids{-1, -1}));
}

TEST(PostcardTimeline, UnreadablePicturesAreDroppedBeforeTheChoice) {
    PostcardWidgetSnapshot record({candidate(10, 'a'), candidate(11, 'b'), candidate(12, 'c')}, 11, "en",
                                  true, std::nullopt);
    record.rotation = PostcardWidgetSnapshot::Rotation{.day = 9000, .letterID = 12};
    std::vector<std::string> asked;
    // The pinned letter's picture does not decode.
    const PostcardWidgetSnapshot usable = PostcardTimeline::usable(record, [&](const auto& c) {
        asked.push_back(c.imageName);
        return c.letterID != 11;
    });
    EXPECT_EQ(asked.size(), 3u);
    ASSERT_EQ(usable.candidates.size(), 2u);
    EXPECT_EQ(usable.pinnedLetterID, 11);  // kept, but not usable: the rotation decides
    EXPECT_TRUE(usable.dark);
    // Positions count usable candidates only: the anchor's letter now stands at 1.
    EXPECT_EQ(shown(usable, 9000, 3), (std::vector<std::int64_t>{12, 10, 12}));
}

TEST(PostcardTimeline, NamesOutsideThePatternAreNeverOpened) {
    const std::array names{
        "postcard-" + std::string(64, 'A') + ".png",     // upper case
        "postcard-" + std::string(63, 'a') + ".png",     // 63 digits
        "postcard-" + std::string(62, 'a') + "/a.png",   // a folder part
        "postcard-" + std::string(64, 'a') + ".jpg",     // another extension
        "../postcard-" + std::string(64, 'a') + ".png",  // outside the folder
        std::string("snapshot.json"),
    };
    PostcardWidgetSnapshot record;
    for (std::size_t i = 0; i < names.size(); ++i) {
        PostcardWidgetSnapshot::Candidate c = candidate(static_cast<std::int64_t>(i));
        c.imageName = names[i];
        record.candidates.push_back(c);
    }
    int asked = 0;
    const auto usable = PostcardTimeline::usable(record, [&](const auto&) { return ++asked, true; });
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(usable.candidates.empty());
}

}  // namespace
}  // namespace roam
