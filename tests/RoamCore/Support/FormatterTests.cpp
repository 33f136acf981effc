#include "RoamCore/Support/Formatter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <limits>
#include <vector>

namespace roam {

namespace {
struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;  // nullptr: only the length is checked
};
}  // namespace

TEST(Formatter, FillsPlaceholdersByKind) {
    const std::array cases{
        Case{"%@ km", {"1,234"}, "1,234 km"},
        Case{"%d / 5", {3}, "3 / 5"},
        Case{"%lld / 5", {std::int64_t{9'000'000'000}}, "9000000000 / 5"},
        Case{"%ld %u %i", {-4, 7U, 8}, "-4 7 8"},
        Case{"%.1f%%", {60.0}, "60.0%"},
        Case{"%.2f", {2.675}, "2.67"},
        Case{"%f", {1.5}, "1.500000"},
        Case{"%.0f", {2.5}, "2"},
        Case{"$%.2f", {-3.5}, "$-3.50"},
        Case{"%2$@ then %1$@", {"a", "b"}, "b then a"},
        Case{"%1$@ %1$@", {"echo"}, "echo echo"},
        Case{"%1$d, %2$.1f", {4, 0.25}, "4, 0.2"},
        Case{"%s!", {"hi"}, "hi!"},
        Case{"%.*f", {3, 1.0}, "1.000"},
        Case{"[%5d|%-5d|%05d|%+d|% d]", {42, 42, -42, 42, 42}, "[   42|42   |-0042|+42| 42]"},
        Case{"[%3@]", {"\xE4\xB8\x87"}, "[  \xE4\xB8\x87]"},  // width counts code points
        Case{"%x %X %#x", {255, 255, 255}, "ff FF 0xff"},
        Case{"%.3d", {7}, "007"},
        Case{"%hhd %zu %qd", {1, 2, 3}, "1 2 3"},
        Case{"%@ 万", {std::uint64_t{18446744073709551615ULL}}, "18446744073709551615 万"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatText(c.format, c.args), c.expected) << c.format;
}

TEST(Formatter, WithoutArgumentsTheTextIsUntouched) {
    EXPECT_EQ(formatText("100% sure, %d %@ %%", {}), "100% sure, %d %@ %%");
    EXPECT_EQ(formatText("", {}), "");
}

TEST(Formatter, MismatchesNeverCrash) {
    const std::array cases{
        // A placeholder without its argument stays as written.
        Case{"%@ and %@", {"one"}, "one and %@"},
        Case{"%3$@ %1$@", {"a"}, "%3$@ a"},
        Case{"%0$@ %@", {"a"}, "%0$@ a"},
        Case{"%.*f", {2}, "%.*f"},
        // Unknown conversions and a trailing "%" stay as written.
        Case{"%q %@ 50%", {"x"}, "%q x 50%"},
        Case{"%5", {1}, "%5"},
        // Kinds convert where the value is exact, else show the argument plainly.
        Case{"%d", {3.0}, "3"},
        Case{"%d", {3.5}, "3.5"},
        Case{"%d", {"abc"}, "abc"},
        Case{"%.1f", {2}, "2.0"},
        Case{"%.1f", {"abc"}, "abc"},
        Case{"%@|%@", {7, 0.5}, "7|0.5"},
        Case{"%u %x", {-1, -255}, "-1 -255"},
        Case{"%.1f", {std::numeric_limits<double>::infinity()}, "inf"},
        Case{"%d", {std::numeric_limits<double>::quiet_NaN()}, "nan"},
        Case{"%05.1f", {std::numeric_limits<double>::infinity()}, "  inf"},
        // Absurd widths and places are capped instead of exhausting memory.
        Case{"%.999999999999f", {1.0}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string out = formatText(c.format, c.args);
        if (c.expected)
            EXPECT_EQ(out, c.expected) << c.format;
        else
            EXPECT_LT(out.size(), 200U) << c.format;
    }
    EXPECT_EQ(formatText("%999999999999d", {1}).size(), 1000U);
}

TEST(Formatter, IgnoresTheProcessLocale) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string saved = current ? current : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string out = formatText("%.2f %@ %d", {1234.5, 0.25, 1234567});
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(out, "1234.50 0.25 1234567");
}

// Chinese text sets each inserted value one space from Latin letters and digits beside it and without
// a space against Chinese; the table's own text and each value's inside stay as written.
TEST(Formatter, ChineseTextSpacesEachInsertedValueByOneRule) {
    const std::vector<Case> cases{
        {"已遇见%1$d位，共%2$d位", {1, 6}, "已遇见 1 位，共 6 位"},
        {"第 %d 封信", {5}, "第 5 封信"},
        {"%@ 已经有了", {"四叶草"}, "四叶草已经有了"},
        {"%@ 的登录已过期", {"其他编程工具"}, "其他编程工具的登录已过期"},
        {"%@的登录已过期", {"Codex"}, "Codex 的登录已过期"},
        {"还有%@", {"758 km"}, "还有 758 km"},
        {"%@ 重置", {"2025年4月20日"}, "2025年4月20日重置"},  // a date's inside stays
        {"坐上%@", {"28路电车"}, "坐上 28路电车"},
        {"去%@！", {"东京"}, "去东京！"},
        {"“%@”", {"Tokyo"}, "“Tokyo”"},
        {"100%%的%@", {"路"}, "100%的路"},
        {"%@%@", {"甲", "B"}, "甲 B"},
        {"空%@白", {""}, "空白"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatChineseText(c.format, c.args), c.expected) << c.format;
}

}  // namespace roam
