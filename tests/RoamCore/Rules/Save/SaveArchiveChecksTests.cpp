/*
 * Checks the limits that a saved journey, letter or care record must keep, from day texts and
 * photo names to counters, amounts and coordinates. The record tests are tables: a row changes a
 * fresh record that passes as made and gives the verdict expected, so a failure points to one
 * rule. Journeys are checked in two ways, with their letters and without, and the tests show where
 * the two verdicts agree and where they part.
 */
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/RoamCore/Engines/Save/SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;
namespace checks = SaveArchiveChecks;

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
// The tables use L and L + 1 to show that the limit itself is allowed. It also sets the ceiling of
// the running total: int64Max - L leaves room for one more full day, since adding L then gives
// exactly int64Max.
constexpr std::int64_t L = checks::dayAmountLimit;

// One table row. The change is applied in place to a newly made record, so rows do not affect one
// another, and passes is the verdict on the whole record afterwards.
template <class Record>
struct Change {
    const char* name;
    std::function<void(Record&)> apply;
    bool passes;
};

// 2024 is a leap year and 2023 is not, which decides the two 29 February rows. Missing zeros, a
// space at either end, slashes or an added time fail even where the day is real, so a day has just
// one spelling.
TEST(SaveArchiveChecks, DayTextsMustNameARealDayInTheirOneForm) {
    const checks::DayReader days;
    // The row count is written by hand in these tables. An extra row does not compile, but a count
    // set too high leaves empty rows: here a null text, in the record tables an empty function
    // that throws when called.
    const std::array<std::pair<const char*, bool>, 12> cases{{
        {"2024-02-29", true},
        {"2025-12-31", true},
        {"2024-02-30", false},
        {"2023-02-29", false},
        {"2024-2-3", false},
        {"2024-02-3", false},
        {"2024-02-29 ", false},
        {" 2024-02-29", false},
        {"2024/02/29", false},
        {"2024-13-01", false},
        {"", false},
        {"2024-02-29T00:00:00Z", false},
    }};
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(days.validDay(text), valid) << '"' << text << '"';
    }
}

TEST(SaveArchiveChecks, PhotoNamesMustBePlainFileNames) {
    EXPECT_TRUE(checks::isPlainFileName("letter-12.png"));
    EXPECT_TRUE(checks::isPlainFileName("..hidden"));
    // The length 3 keeps the zero byte inside the last name; without it the string would end after
    // "a". The bare names "." and ".." are refused, while the longer "..hidden" above is accepted.
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"), std::string("/etc/passwd"),
          std::string("a\\b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(checks::isPlainFileName(name)) << name;
    }
}

TEST(SaveArchiveChecks, JourneyBoundsAreCheckedFieldByField) {
    using Phase = JourneyState::Phase;
    // The leg rows rely on the sample being part way along its leg: "staying with a part leg"
    // changes nothing but the phase. For distance, 9.2e18 passes and 9,223,372,036,854,775,808
    // does not, as that is one more than the largest signed 64-bit integer.
    const std::array<Change<JourneyState>, 40> changes{{
        {"as made", [](JourneyState&) {}, true},
        {"empty home", [](JourneyState& j) { j.homeCityId.clear(); }, false},
        {"empty route entry",
         [](JourneyState& j) {
             j.route = {"kyoto", ""};
         },
         false},
        {"route of real ids",
         [](JourneyState& j) {
             j.route = {"kyoto", "kyoto"};
         },
         true},
        {"home at the corner of the map",
         [](JourneyState& j) {
             // The map's edges are inclusive: 90 and -180 pass, while 90.5 and 180.01 in the next
             // rows do not.
             j.homeCoordinate = {90, -180};
         },
         true},
        {"home past the pole",
         [](JourneyState& j) {
             j.homeCoordinate = {90.5, 0};
         },
         false},
        {"home past the date line",
         [](JourneyState& j) {
             j.homeCoordinate = {0, 180.01};
         },
         false},
        {"home at NaN",
         [](JourneyState& j) {
             // NaN compares false with any number, so a check for "too small or too large" alone
             // would let it through.
             j.homeCoordinate = {std::nan(""), 0};
         },
         false},
        {"negative fund", [](JourneyState& j) { j.travelFund = -1; }, false},
        {"negative trips", [](JourneyState& j) { j.tripCount = -1; }, false},
        {"no current city", [](JourneyState& j) { j.currentCityId.clear(); }, false},
        {"no target", [](JourneyState& j) { j.targetCityId.clear(); }, false},
        {"negative leg fuel", [](JourneyState& j) { j.legFuel = -1; }, false},
        {"staying with a full leg",
         [](JourneyState& j) {
             // Staying needs fuel equal to the leg's cost, while outbound and returning need less
             // than the cost. Home and pending are not held to either rule.
             j.phase = Phase::staying;
             j.legFuel = j.legCost;
         },
         true},
        {"staying with a part leg", [](JourneyState& j) { j.phase = Phase::staying; }, false},
        {"outbound with a full leg", [](JourneyState& j) { j.legFuel = j.legCost; }, false},
        {"returning with a full leg",
         [](JourneyState& j) {
             j.phase = Phase::returning;
             j.legFuel = j.legCost;
         },
         false},
        {"home with a part leg",
         [](JourneyState& j) {
             j.phase = Phase::home;
             j.legFuel = j.legCost - 1;
         },
         true},
        {"pending with any buffer",
         [](JourneyState& j) {
             j.phase = Phase::pending;
             j.legFuel = j.legCost * 5;
         },
         true},
        {"total fuel at its limit", [](JourneyState& j) { j.totalFuel = int64Max - L; }, true},
        {"total fuel past it", [](JourneyState& j) { j.totalFuel = int64Max - L + 1; }, false},
        {"negative total fuel", [](JourneyState& j) { j.totalFuel = -1; }, false},
        {"distance below two to the 63rd", [](JourneyState& j) { j.totalKm = 9.2e18; }, true},
        {"distance of two to the 63rd", [](JourneyState& j) { j.totalKm = 9'223'372'036'854'775'808.0; },
         false},
        {"infinite distance", [](JourneyState& j) { j.totalKm = INFINITY; }, false},
        {"negative distance", [](JourneyState& j) { j.totalKm = -0.5; }, false},
        {"leg from off the globe",
         [](JourneyState& j) {
             // restoreLeg takes both ends at once, so the good end is passed back unchanged and
             // just one end is wrong.
             j.restoreLeg({-91, 0}, j.legTo());
         },
         false},
        {"leg to off the globe",
         [](JourneyState& j) {
             j.restoreLeg(j.legFrom(), {0, -181});
         },
         false},
        {"open day is the start day", [](JourneyState& j) { j.openDate = j.startDate; }, true},
        {"open day before the start", [](JourneyState& j) { j.openDate = "2025-02-28"; }, false},
        {"start day not a day", [](JourneyState& j) { j.startDate = "2025-02-29"; }, false},
        {"day key not a day", [](JourneyState& j) { j.days["2025-3-1"] = DayRecord{}; }, false},
        {"day at the amount limit",
         [](JourneyState& j) {
             DayRecord day;
             day.fuel = L;
             day.tokens = L;
             j.days["2025-03-02"] = day;
         },
         true},
        {"day fuel past the limit",
         [](JourneyState& j) {
             DayRecord day;
             day.fuel = L + 1;
             j.days["2025-03-02"] = day;
         },
         false},
        {"day tokens negative",
         [](JourneyState& j) {
             DayRecord day;
             day.tokens = -1;
             j.days["2025-03-02"] = day;
         },
         false},
        {"day tokens absent",
         [](JourneyState& j) {
             DayRecord day;
             // An absent token count is allowed; only a present one is held to the range from 0 to
             // L.
             day.tokens.reset();
             j.days["2025-03-02"] = day;
         },
         true},
        {"tool fuel negative",
         [](JourneyState& j) {
             DayRecord day;
             day.byClient = {{"a", -1}};
             j.days["2025-03-02"] = day;
         },
         false},
        {"tool fuel summing past 64 bits",
         [](JourneyState& j) {
             DayRecord day;
             // Each amount is valid by itself, but int64Max + 1 does not fit in 64 bits. Signed
             // overflow is undefined in C++, so the sum has to be tested before it is formed.
             day.byClient = {{"a", int64Max}, {"b", 1}};
             j.days["2025-03-02"] = day;
         },
         false},
        {"stamp on no real day",
         [](JourneyState& j) {
             j.stamps.push_back(Stamp{"JP", "kyoto", "2025-04-31"});
         },
         false},
        {"stamp on a real day",
         [](JourneyState& j) {
             j.stamps.push_back(Stamp{"JP", "kyoto", "2025-04-30"});
         },
         true},
    }};
    const checks::DayReader days;
    for (const auto& change : changes) {
        JourneyState journey = sampleJourney();
        // Without letters, both checks have the same fields to judge, so they must agree on each
        // row.
        journey.letters.clear();
        change.apply(journey);
        EXPECT_EQ(checks::journeyPasses(journey, days), change.passes) << change.name;
        EXPECT_EQ(checks::journeyAndLettersPass(journey, days), change.passes) << change.name;
    }
}

TEST(SaveArchiveChecks, LetterBoundsAndPhotoName) {
    // Letter fuel has no daily ceiling, while tokens do. The smallest integer is refused as a
    // percent although -50 passes: its negation does not fit in 64 bits. A photo name that is
    // present but empty fails, whereas the first row, which sets none, passes.
    const std::array<Change<Letter>, 16> changes{{
        {"as made", [](Letter&) {}, true},
        {"no real day", [](Letter& l) { l.date = "2025-02-29"; }, false},
        {"negative id", [](Letter& l) { l.id = -1; }, false},
        {"id at the counter limit", [](Letter& l) { l.id = checks::counterLimit; }, true},
        {"id at the largest integer", [](Letter& l) { l.id = int64Max; }, false},
        {"negative fuel", [](Letter& l) { l.fuel = -1; }, false},
        {"fuel far above the day limit", [](Letter& l) { l.fuel = int64Max; }, true},
        {"median percent at the smallest integer", [](Letter& l) { l.compareToMedianPercent = int64Min; },
         false},
        {"negative median percent", [](Letter& l) { l.compareToMedianPercent = -50; }, true},
        {"tokens past the limit", [](Letter& l) { l.tokens = L + 1; }, false},
        {"tokens at the limit", [](Letter& l) { l.tokens = L; }, true},
        {"photo with a slash", [](Letter& l) { l.photoFile = "../photo.png"; }, false},
        {"photo with a backslash", [](Letter& l) { l.photoFile = "a\\photo.png"; }, false},
        {"photo named ..", [](Letter& l) { l.photoFile = ".."; }, false},
        {"photo named nothing", [](Letter& l) { l.photoFile = ""; }, false},
        {"plain photo name", [](Letter& l) { l.photoFile = "letter-7.png"; }, true},
    }};
    const checks::DayReader days;
    for (const auto& change : changes) {
        Letter letter;
        letter.id = 7;
        letter.date = "2025-03-02";
        change.apply(letter);
        EXPECT_EQ(checks::letterPasses(letter, days), change.passes) << change.name;
        JourneyState journey = sampleJourney();
        journey.letters.push_back(letter);
        EXPECT_EQ(checks::journeyAndLettersPass(journey, days), change.passes) << change.name;
        // This check leaves letters out, so it passes even when the letter just added is bad. Only
        // the combined check above reports that letter.
        EXPECT_TRUE(checks::journeyPasses(journey, days)) << change.name;
    }
}

TEST(SaveArchiveChecks, CareBounds) {
    // Talkative may reach 100 but not 101. Counters accept counterLimit and refuse int64Max, a
    // value that could not be raised by one without overflowing.
    const std::array<Change<CareState>, 18> changes{{
        {"as made", [](CareState&) {}, true},
        {"hatched on no real day", [](CareState& c) { c.hatchedAt = "2025-02-30"; }, false},
        {"week starting on no real day", [](CareState& c) { c.weekly.weekStart = "2025-2-24"; }, false},
        {"talkative at 100", [](CareState& c) { c.habits.talkative = 100; }, true},
        {"talkative at 101", [](CareState& c) { c.habits.talkative = 101; }, false},
        {"observant below 0", [](CareState& c) { c.habits.observant = -1; }, false},
        {"pity at the counter limit", [](CareState& c) { c.pity = checks::counterLimit; }, true},
        {"pity at the largest integer", [](CareState& c) { c.pity = int64Max; }, false},
        {"negative boxes opened", [](CareState& c) { c.boxesOpened = -1; }, false},
        {"trail clues at the largest integer", [](CareState& c) { c.trailClues["kyoto"] = int64Max; }, false},
        {"trail clues counted", [](CareState& c) { c.trailClues["kyoto"] = 3; }, true},
        {"promise attempts negative",
         [](CareState& c) {
             c.pendingPromises.push_back(CareState::Promise{"r", 1, -1});
         },
         false},
        {"companion day not a day", [](CareState& c) { c.companionDays.push_back("yesterday"); }, false},
        {"companion day", [](CareState& c) { c.companionDays.push_back("2025-03-02"); }, true},
        {"week stamp not a day", [](CareState& c) { c.weekly.stamps.push_back("2025-03-32"); }, false},
        {"memory on no real day",
         [](CareState& c) {
             c.memories.push_back(CareMemory{"reply", "2025-00-10", 1, std::nullopt});
         },
         false},
        {"special day on no real day",
         [](CareState& c) {
             CareState::SpecialDay day;
             day.date = "2025-3-4";
             c.specialDays.push_back(day);
         },
         false},
        {"special day",
         [](CareState& c) {
             // The same record as in the row above except for the zeros in the date, so that row
             // fails for its spelling alone.
             CareState::SpecialDay day;
             day.date = "2025-03-04";
             c.specialDays.push_back(day);
         },
         true},
    }};
    const checks::DayReader days;
    for (const auto& change : changes) {
        CareState care = sampleCare();
        change.apply(care);
        EXPECT_EQ(checks::carePasses(care, days), change.passes) << change.name;
    }
}

}  // namespace
}  // namespace roam
