#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Aggregates/Letters/UsualDay.hpp"

namespace roam {
namespace {

// A day is rounded once: to whole per cent below three usual days, to whole usual days from there on,
// so a day just short of a half reads as the whole below it (3.497 usual days once became 250 % and
// then "4 times a usual day").
TEST(UsualDay, ADayToldAsWholeUsualDaysIsRoundedOnceFromItsOwnRatio) {
    struct Case {
        double ratio;
        std::int64_t percent;
        std::int64_t times;  // 0: told as a percentage
    };
    const std::array cases{
        Case{0.5, -50, 0},   Case{1.0, 0, 0},     Case{2.994, 199, 0}, Case{2.996, 200, 3},
        Case{3.0, 200, 3},   Case{3.497, 249, 3}, Case{3.5, 250, 4},   Case{3.503, 250, 4},
        Case{4.499, 349, 4}, Case{9.497, 849, 9}, Case{9.5, 850, 10},  Case{12.3, 1130, 12},
    };
    for (const Case& c : cases) {
        const std::int64_t percent = UsualDay::percent(c.ratio);
        EXPECT_EQ(percent, c.percent) << c.ratio;
        if (c.times > 0)
            EXPECT_EQ(UsualDay::times(percent), c.times) << c.ratio;
        else
            EXPECT_LT(percent, UsualDay::timesFromPercent) << c.ratio;
    }
}

}  // namespace
}  // namespace roam
