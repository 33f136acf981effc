/*
 * Checks how bond points are earned under daily caps, rebuilt from companion days, turned into
 * hearts and stored. The tests feed events to BondEngine and then compare the total in BondState
 * with its ledger, earnedByDay, which is keyed by day and then by the raw name of the source. The
 * daily caps are 3 for pet, 2 for click, 1 for greet, 3 for companionDay and 1 for care, so a full
 * day is worth 10 points.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Records/Care/BondState.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {
namespace {

constexpr const char* day = "2026-03-02";
constexpr const char* nextDay = "2026-03-03";

TEST(BondEngine, EachSourceEarnsUntilItsDailyCap) {
    struct Case {
        BondSource source;
        // The closing 0 is the first event past the cap; companionDay reaches its cap of 3 with a
        // single event.
        std::vector<std::int64_t> earned;  // one entry per event on the same day
    };
    const std::array<Case, 5> cases{{
        {BondSource::pet, {1, 1, 1, 0}},
        {BondSource::click, {1, 1, 0}},
        {BondSource::greet, {1, 0}},
        {BondSource::companionDay, {3, 0}},
        {BondSource::care, {1, 0}},
    }};
    for (const Case& c : cases) {
        BondState bond;
        std::int64_t total = 0;
        for (std::size_t i = 0; i < c.earned.size(); ++i) {
            // The copy lets a refused event be checked against the whole state: it may not add a
            // day, a source or a zero entry.
            const BondState before = bond;
            const std::int64_t earned = BondEngine::record(c.source, day, bond);
            EXPECT_EQ(earned, c.earned[i]) << rawValue(c.source) << " event " << i;
            total += earned;
            if (earned == 0) {
                EXPECT_EQ(bond, before) << rawValue(c.source);
            }
        }
        EXPECT_EQ(bond.points, total);
        // The ledger stores points, not a number of events: one companionDay event leaves 3 here.
        EXPECT_EQ(bond.earnedByDay.at(day).at(std::string(rawValue(c.source))), dailyCap(c.source));
        // Caps are per day key.
        EXPECT_EQ(BondEngine::record(c.source, nextDay, bond), pointsPerEvent(c.source));
    }
}

// The stored name is "bagItem" although the enumerator is called care. Reading goes by the stored
// name alone, so "care" names no source, and changing the raw value would orphan ledgers already
// written.
TEST(BondEngine, CareIsLedgeredUnderItsRawValue) {
    BondState bond;
    BondEngine::record(BondSource::care, day, bond);
    EXPECT_EQ(bond.earnedByDay.at(day), (BondState::DayLedger{{"bagItem", 1}}));
    EXPECT_EQ(bondSourceFromRaw("bagItem"), BondSource::care);
    EXPECT_EQ(bondSourceFromRaw("care"), std::nullopt);
}

TEST(BondEngine, RecordRefusesToOverflowTheTotal) {
    BondState bond;
    // Two points of room are left. The three of a companion day do not fit and are refused whole,
    // neither cut down to two nor entered in the ledger, while the single point of pet still fits.
    bond.points = std::numeric_limits<std::int64_t>::max() - 2;
    EXPECT_EQ(BondEngine::record(BondSource::companionDay, day, bond), 0);
    EXPECT_TRUE(bond.earnedByDay.empty());
    EXPECT_EQ(BondEngine::record(BondSource::pet, day, bond), 1);
}

TEST(BondState, FullDayNeedsEverySourceAtItsCap) {
    BondState bond;
    for (BondSource source : allBondSources)
        if (source != BondSource::companionDay)
            while (BondEngine::record(source, day, bond) > 0) {
            }
    EXPECT_EQ(bond.points, 7);
    EXPECT_FALSE(bond.isFull(day));
    BondEngine::record(BondSource::companionDay, day, bond);
    EXPECT_EQ(bond.points, 10);
    EXPECT_TRUE(bond.isFull(day));
    EXPECT_FALSE(bond.isFull(nextDay));
}

TEST(BondEngine, ReconcileCountsEachDistinctDayOnce) {
    // Three entries name two distinct days, so 2 * 3 = 6 points are expected.
    const std::vector<std::string> days{"2026-03-02", "2026-03-02", "2026-03-04"};
    BondState bond;
    EXPECT_TRUE(BondEngine::reconcile(days, bond));
    EXPECT_EQ(bond.points, 6);
    EXPECT_EQ(bond.earnedByDay.size(), 2u);
    EXPECT_EQ(bond.earnedByDay.at("2026-03-04").at("companionDay"), 3);

    const BondState once = bond;
    // The result tells whether anything changed. A second run over the same days finds them in the
    // ledger and must report false, which makes it fine to reconcile repeatedly.
    EXPECT_FALSE(BondEngine::reconcile(days, bond));
    EXPECT_EQ(bond, once);
}

TEST(BondEngine, ReconcileLeavesOtherSourcesOfTheDayAlone) {
    BondState bond;
    // The day already has a ledger when reconcile runs, so the missing companion entry has to be
    // found by its source, not by the absence of the day. One pet point and three companion points
    // give 4.
    BondEngine::record(BondSource::pet, day, bond);
    const std::vector<std::string> days{day};
    EXPECT_TRUE(BondEngine::reconcile(days, bond));
    EXPECT_EQ(bond.earnedByDay.at(day), (BondState::DayLedger{{"companionDay", 3}, {"pet", 1}}));
    EXPECT_EQ(bond.points, 4);
}

TEST(BondEngine, BackfillGivesThreePointsPerDistinctDay) {
    EXPECT_EQ(BondEngine::backfill({}), BondState{});
    // Four entries with 2026-01-01 twice leave three days and 9 points, which lies between the
    // thresholds 5 and 20 and so gives one heart.
    const std::vector<std::string> days{"2026-01-01", "2026-01-02", "2026-01-01", "2026-01-05"};
    const BondState bond = BondEngine::backfill(days);
    EXPECT_EQ(bond.points, 9);
    EXPECT_EQ(bond.hearts(), 1);
}

// Progress is the share of the way from the last threshold reached to the next. At 12 points that
// is (12 - 5) / (20 - 5) = 7/15, and at 899 it is (899 - 630) / (900 - 630) = 269/270. Landing on
// a threshold gives the heart and starts again from 0. The tenth heart at 900 is the last, so
// progress is absent from there on.
TEST(BondState, HeartsAndProgressFollowTheThresholds) {
    struct Case {
        std::int64_t points;
        int hearts;
        std::optional<double> progress;
    };
    const std::array<Case, 9> cases{{
        {0, 0, 0.0},
        {4, 0, 4.0 / 5.0},
        {5, 1, 0.0},
        {12, 1, 7.0 / 15.0},
        {19, 1, 14.0 / 15.0},
        {20, 2, 0.0},
        {899, 9, 269.0 / 270.0},
        {900, 10, std::nullopt},
        {5000, 10, std::nullopt},
    }};
    for (const Case& c : cases) {
        BondState bond;
        bond.points = c.points;
        EXPECT_EQ(bond.hearts(), c.hearts) << c.points;
        // Presence is compared before the value is read; a mismatch ends the test instead of
        // dereferencing an empty optional.
        ASSERT_EQ(bond.nextHeartProgress().has_value(), c.progress.has_value()) << c.points;
        if (c.progress) {
            EXPECT_DOUBLE_EQ(*bond.nextHeartProgress(), *c.progress) << c.points;
        }
    }
}

TEST(BondState, StoredFormRoundTripsAndIsStrict) {
    BondState bond;
    BondEngine::record(BondSource::pet, day, bond);
    BondEngine::record(BondSource::companionDay, day, bond);
    BondEngine::record(BondSource::care, nextDay, bond);
    const std::string text = encodeJsonText(bond);
    EXPECT_EQ(
        text,
        R"({"points":5,"earnedByDay":{"2026-03-02":{"companionDay":3,"pet":1},"2026-03-03":{"bagItem":1}}})");
    EXPECT_EQ(decodeJsonText<BondState>(text), bond);

    // Both keys are required, and a number written as text is not converted.
    EXPECT_THROW(decodeJsonText<BondState>(R"({"points":3})"), DecodingError);
    EXPECT_THROW(decodeJsonText<BondState>(R"({"earnedByDay":{}})"), DecodingError);
    EXPECT_THROW(decodeJsonText<BondState>(R"({"points":"3","earnedByDay":{}})"), DecodingError);
}

// Entries must be reachable by events: click 3 and greet 2 exceed their caps, companionDay comes
// in threes, a source that earned nothing has no entry, and "care" is not a stored name. The last
// case keeps both days within their caps, but 2 + 2 = 4 is more than the total of 3.
TEST(BondState, DecodingRejectsLedgersNoEventsCouldProduce) {
    struct Case {
        const char* json;
        const char* message;
    };
    const std::array<Case, 8> cases{{
        {R"({"points":2,"earnedByDay":{"2026-03-02":{"companionDay":3}}})",
         "Bond points below the daily ledger"},
        {R"({"points":9,"earnedByDay":{"a":{"click":3}}})", "Invalid bond points"},
        {R"({"points":9,"earnedByDay":{"a":{"greet":2}}})", "Invalid bond points"},
        {R"({"points":9,"earnedByDay":{"a":{"companionDay":2}}})", "Invalid bond points"},
        {R"({"points":9,"earnedByDay":{"a":{"pet":0}}})", "Invalid bond points"},
        {R"({"points":9,"earnedByDay":{"a":{"care":1}}})", "Invalid bond points"},
        {R"({"points":-1,"earnedByDay":{}})", "Invalid bond points"},
        {R"({"points":3,"earnedByDay":{"a":{"pet":2},"b":{"pet":2}}})", "Bond points below the daily ledger"},
    }};
    for (const Case& c : cases) {
        try {
            decodeJsonText<BondState>(c.json);
            ADD_FAILURE() << c.json << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << c.json;
            EXPECT_EQ(error.description(), c.message) << c.json;
        }
    }
}

TEST(BondState, DecodingKeepsATotalAboveTheLedger) {
    // Only a total below the ledger is refused; the 37 points without an entry are kept. The key
    // "x" also shows that decoding does not require a day key to be a date.
    const BondState bond = decodeJsonText<BondState>(R"({"points":40,"earnedByDay":{"x":{"pet":3}}})");
    EXPECT_EQ(bond.points, 40);
    EXPECT_EQ(bond.earnedByDay.at("x").at("pet"), 3);
}

TEST(BondState, ErrorCarriesTheBondsPath) {
    const Json json = parseJson(R"({"bond":{"points":-1,"earnedByDay":{}}})");
    try {
        JsonObjectReader(json, JsonPath{}).required<BondState>("bond");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        // The path ends at the key that holds the bond; it does not go on to "points".
        EXPECT_EQ(error.path(), "bond");
    }
}

}  // namespace
}  // namespace roam
