#pragma once

// Small whole numbers as Chinese writes them in running text: "第二年", "已经两年了". Past 99, and for
// zero or less, the digits.

#include <cstdint>
#include <string>

namespace roam {

// A count: 1 → "一", 2 → "两", 10 → "十", 12 → "十二", 20 → "二十", 42 → "四十二".
std::string chineseCount(std::int64_t n);

// A place in order, after 第: as a count but 2 → "二".
std::string chineseOrdinal(std::int64_t n);

}  // namespace roam
