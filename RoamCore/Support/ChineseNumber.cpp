/*
 * Spells 1 to 99 in Chinese from a digit table and leaves other numbers to decimal digits.
 */
#include "RoamCore/Support/ChineseNumber.hpp"

#include <array>
#include <string_view>

#include "RoamCore/Support/NumberText.hpp"

namespace roam {

namespace {

constexpr std::array<std::string_view, 10> digits{"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

}  // namespace

std::string chineseOrdinal(std::int64_t n) {
    if (n <= 0 || n > 99)
        return decimalText(n);
    const auto tens = static_cast<std::size_t>(n / 10);
    const auto ones = static_cast<std::size_t>(n % 10);
    std::string text;
    // A single ten drops its leading digit, so 12 is 十二; for 20 the empty entry at index 0 adds
    // nothing after 十.
    if (tens > 0)
        text.append(tens == 1 ? "" : digits[tens]).append("十");
    text.append(digits[ones]);
    return text;
}

std::string chineseCount(std::int64_t n) {
    return n == 2 ? "两" : chineseOrdinal(n);
}

}  // namespace roam
