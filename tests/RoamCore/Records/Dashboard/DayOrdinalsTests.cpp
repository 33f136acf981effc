/*
 * Holds the batch conversion of sorted day keys to the answers DayKey::ordinal gives for one key
 * at a time. Each test builds a text-ordered list that mixes real days with malformed text, passes
 * pointers to those strings, and expects the result at index i to belong to key i, empty where
 * DayKey gives nothing. The Gregorian test also checks the weekday index worked out from the key
 * text.
 */
#include "RoamCore/Records/Dashboard/DayOrdinals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

// Every key from `first` for `count` days, a few malformed ones among them, in text order.
std::vector<std::string> keysFrom(const Calendar& calendar, const std::string& first, std::int64_t count) {
    std::vector<std::string> keys;
    // `first` must itself be a real day of the calendar, because the optional is dereferenced
    // here.
    const std::int64_t start = *DayKey::ordinal(first, calendar);
    // The offsets run 0, 1, 3, 5, 6, 8, 10 and so on, three days out of five, so the list has both
    // neighbouring days and one-day gaps.
    for (std::int64_t i = 0; i < count; i += (i % 5 == 0 ? 1 : 2)) {
        keys.push_back(DayKey::string(start + i, calendar));
    }
    keys.push_back(first.substr(0, 5) + "02-30");
    keys.push_back("garbage");
    keys.push_back("");
    // The malformed keys were appended last. Sorting moves the empty key to the front and
    // "garbage" behind the dates, as digits sort before letters.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

TEST(DayOrdinals, SameAsAskingTheCalendarForEveryKey) {
    struct Case {
        const char* zone;
        const char* first;
        std::int64_t days;
    };
    // Samoa skipped 2011-12-30 when it crossed the date line; Kiribati's Line Islands did it in 1994;
    // the Julian years of the calendar lie before 1582.
    const Case cases[] = {
        {"America/New_York", "2019-01-01", 2000},  {"Pacific/Apia", "2011-10-01", 200},
        {"Pacific/Kiritimati", "1994-11-01", 200}, {"Australia/Lord_Howe", "2023-09-01", 400},
        {"Europe/Berlin", "1899-12-01", 90},       {"UTC", "1582-09-01", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const Calendar calendar = Calendar::gregorian(c.zone);
        std::vector<std::string> keys = keysFrom(calendar, c.first, c.days);
        if (std::string(c.zone) == "Pacific/Apia") {
            keys.push_back("2011-12-30");
            // The appended day would otherwise stand after "garbage" and break the text order.
            std::sort(keys.begin(), keys.end());
        }
        // Collected only once `keys` has its final order and size; a later push_back or sort would
        // leave pointers dangling or aimed at other text.
        std::vector<const std::string*> pointers;
        for (const std::string& key : keys) {
            pointers.push_back(&key);
        }
        const std::vector<std::optional<std::int64_t>> ordinals =
            DayOrdinals::ofSortedKeys(pointers, calendar);
        ASSERT_EQ(ordinals.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(ordinals[i], DayKey::ordinal(keys[i], calendar)) << keys[i];
            if (ordinals[i]) {
                // The shift turns calendar weekday 2 into index 0 and weekday 1 into index 6. Keys
                // without an ordinal are left out because DayKey::date is dereferenced.
                EXPECT_EQ(DayOrdinals::weekdayIndex(keys[i], calendar),
                          (calendar.weekday(*DayKey::date(keys[i], calendar)) + 5) % 7)
                    << keys[i];
            }
        }
    }
}

TEST(DayOrdinals, HebrewKeysAskTheCalendar) {
    const Calendar hebrew(Calendar::Identifier::hebrew, "Asia/Jerusalem");
    const std::vector<std::string> keys = keysFrom(hebrew, "5784-01-01", 120);
    std::vector<const std::string*> pointers;
    for (const std::string& key : keys) {
        pointers.push_back(&key);
    }
    const std::vector<std::optional<std::int64_t>> ordinals = DayOrdinals::ofSortedKeys(pointers, hebrew);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(ordinals[i], DayKey::ordinal(keys[i], hebrew)) << keys[i];
    }
}

}  // namespace
}  // namespace roam
