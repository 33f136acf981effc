#include "RoamCore/Records/Usage/WorkBreakObserver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

using Gift = WorkBreakObserver::Gift;

constexpr std::uint32_t seed = 7;

class WorkBreakObserverTest : public ::testing::Test {
  protected:
    const Calendar calendar = Calendar::gregorian("Asia/Shanghai");

    // 2025-03-07 (or a later day) at the given wall time in Shanghai.
    Instant at(int hour, int minute, int second = 0, int day = 7) const {
        return *calendar.date(2025, 3, day, hour, minute, second);
    }

    // Activity every five minutes from `from` up to and including `to`.
    void workFrom(Instant from, Instant to) {
        for (Instant t = from; t <= to; t = t.advanced(300))
            observer.moved(t);
        observer.moved(to);
    }

    std::optional<Gift> checkAt(Instant t) {
        observer.check(t, seed, calendar);
        return observer.gift();
    }

    WorkBreakObserver observer;
};

TEST(WorkBreakGift, DrawReproducesTheWorkedExample) {
    const std::int64_t day =
        HomeVisits::dayNumber(DayKey::parse("2025-03-07", Calendar::gregorian("GMT")).value());
    ASSERT_EQ(day, 20154);
    EXPECT_EQ(WorkBreakObserver::draw(seed, day, 0), Gift::sign(3));
    EXPECT_EQ(WorkBreakObserver::draw(seed, day, 1), Gift::sign(1));
}

TEST(WorkBreakGift, FiveOutcomesAreAboutEquallyLikely) {
    std::array<int, 5> counts{};
    constexpr int draws = 10000;
    for (int i = 0; i < draws / 2; ++i)
        for (std::int64_t given : {0, 1}) {
            const Gift gift = WorkBreakObserver::draw(seed, 20000 + i, given);
            if (gift.kind == Gift::Kind::pebble) {
                EXPECT_EQ(gift, Gift::pebble());
                ++counts[4];
            } else {
                ASSERT_GE(gift.number, 0);
                ASSERT_LT(gift.number, WorkBreakObserver::signCount);
                ++counts[static_cast<std::size_t>(gift.number)];
            }
        }
    for (int count : counts) {
        EXPECT_GT(count, draws / 5 - 300);
        EXPECT_LT(count, draws / 5 + 300);
    }
}

TEST(WorkBreakGift, GiftsCompareByCaseAndNumber) {
    EXPECT_EQ(Gift::sign(2), Gift::sign(2));
    EXPECT_NE(Gift::sign(2), Gift::sign(3));
    EXPECT_NE(Gift::sign(0), Gift::pebble());
}

TEST_F(WorkBreakObserverTest, GiftOnlyAfterTenMinutesOfRest) {
    workFrom(at(9, 0), at(10, 30));
    EXPECT_EQ(checkAt(at(10, 39, 59)), std::nullopt);
    EXPECT_EQ(checkAt(at(10, 40)), Gift::sign(3));
}

TEST_F(WorkBreakObserverTest, StretchOneSecondShortIsNotJudged) {
    workFrom(at(9, 0), at(10, 29, 59));
    EXPECT_EQ(checkAt(at(10, 39, 59)), std::nullopt);
    WorkBreakObserver restedLonger = observer;
    restedLonger.check(at(11, 0), seed, calendar);
    EXPECT_EQ(restedLonger.gift(), std::nullopt);

    // A gap of exactly ten minutes still continues the stretch, which was left unjudged and now qualifies.
    observer.moved(at(10, 39, 59));
    EXPECT_EQ(checkAt(at(10, 49, 58)), std::nullopt);
    EXPECT_EQ(checkAt(at(10, 49, 59)), Gift::sign(3));
}

TEST_F(WorkBreakObserverTest, ActivityWithdrawsTheGiftAndAJudgedStretchGivesNoSecond) {
    workFrom(at(9, 0), at(10, 30));
    ASSERT_EQ(checkAt(at(10, 45)), Gift::sign(3));
    EXPECT_EQ(checkAt(at(10, 50)), Gift::sign(3)) << "the gift stays on offer while nothing happens";

    // 10:40 is within ten minutes of the last activity: the same stretch goes on, already judged.
    observer.moved(at(10, 40));
    EXPECT_EQ(observer.gift(), std::nullopt);
    workFrom(at(10, 40), at(12, 0));
    EXPECT_EQ(checkAt(at(12, 30)), std::nullopt);

    // More than ten minutes later a new stretch begins, and it needs its own ninety minutes.
    workFrom(at(12, 10, 1), at(13, 0));
    EXPECT_EQ(checkAt(at(13, 10)), std::nullopt);
    workFrom(at(13, 10), at(13, 40, 1));
    EXPECT_EQ(checkAt(at(13, 50, 1)), Gift::sign(1));
}

TEST_F(WorkBreakObserverTest, AtMostTwoGiftsADayCountedByTheDayOfJudging) {
    workFrom(at(8, 0), at(9, 30));
    ASSERT_EQ(checkAt(at(9, 45)), Gift::sign(3));
    workFrom(at(10, 0), at(11, 30));
    ASSERT_EQ(checkAt(at(11, 45)), Gift::sign(1));

    // The third qualifying stretch of the day gives nothing and is judged for good.
    workFrom(at(12, 0), at(13, 30));
    EXPECT_EQ(checkAt(at(13, 45)), std::nullopt);
    EXPECT_EQ(checkAt(at(23, 59)), std::nullopt);
    EXPECT_EQ(checkAt(at(0, 30, 0, 8)), std::nullopt);

    // A stretch that ends before midnight but is judged after it counts for the new day.
    workFrom(at(22, 0), at(23, 55));
    const std::optional<Gift> afterMidnight = checkAt(at(0, 5, 0, 8));
    EXPECT_EQ(
        afterMidnight,
        WorkBreakObserver::draw(
            seed, HomeVisits::dayNumber(DayKey::parse("2025-03-08", Calendar::gregorian("GMT")).value()), 0));
}

TEST_F(WorkBreakObserverTest, NothingWithoutActivity) {
    EXPECT_EQ(checkAt(at(12, 0)), std::nullopt);
    EXPECT_EQ(checkAt(at(23, 0)), std::nullopt);
}

TEST_F(WorkBreakObserverTest, SameSeedDayAndCountGiveTheSameGift) {
    WorkBreakObserver other;
    for (WorkBreakObserver* o : {&observer, &other}) {
        for (Instant t = at(14, 0); t <= at(15, 40); t = t.advanced(60))
            o->moved(t);
        o->check(at(16, 0), seed, calendar);
    }
    ASSERT_TRUE(observer.gift().has_value());
    EXPECT_EQ(observer.gift(), other.gift());
    other.moved(at(16, 1));
    other.check(at(16, 30), 8, calendar);
    EXPECT_EQ(other.gift(), std::nullopt) << "the stretch went on and was judged already";
}

}  // namespace
}  // namespace roam
