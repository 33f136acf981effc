/*
 * Compares the count and ordinal wording of the same integers, row by row, in one table.
 */
#include "RoamCore/Support/ChineseNumber.hpp"

#include <gtest/gtest.h>

namespace roam {
namespace {

TEST(ChineseNumber, CountsAndOrdinalsAsRunningTextWritesThem) {
    struct Case {
        std::int64_t n;
        const char* count;
        const char* ordinal;
    };
    // Only 2 tells the forms apart: 两 counts, 二 orders, while 12 and 22 keep 二 in both. 0, -3 and
    // 100 come out as digits.
    const Case cases[] = {
        {1, "一", "一"},          {2, "两", "二"},          {3, "三", "三"},      {9, "九", "九"},
        {10, "十", "十"},         {11, "十一", "十一"},     {12, "十二", "十二"}, {20, "二十", "二十"},
        {22, "二十二", "二十二"}, {99, "九十九", "九十九"}, {100, "100", "100"},  {0, "0", "0"},
        {-3, "-3", "-3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chineseCount(c.n), c.count) << c.n;
        EXPECT_EQ(chineseOrdinal(c.n), c.ordinal) << c.n;
    }
}

}  // namespace
}  // namespace roam
