/*
 * Pins the exact text that Format writes for grouped integers, token counts, distances, costs and
 * percentages. The four table-driven tests each walk an array of value and expected string, with
 * rows chosen on both sides of a rounding or unit boundary. The last test repeats a sample of
 * those calls while the process-wide C++ and C locales are changed, so it has to put both back
 * before it ends.
 */
#include "RoamCore/Records/Usage/Format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

namespace roam {
namespace {

// The lowest 64-bit value is in the table because its magnitude is one more than the highest
// value, so it cannot be negated within the same type.
TEST(Format, Grouped) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const std::array cases{
        Case{0, "0"},
        Case{999, "999"},
        Case{1000, "1,000"},
        Case{1234567, "1,234,567"},
        Case{-999, "-999"},
        Case{-12345, "-12,345"},
        Case{std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        Case{std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::grouped(c.value), c.text) << c.value;
    }
}

// The unit is chosen from the raw count, before rounding: 999,999 is below a million, so it is
// divided by 1,000 and rounds to "1000K", not "1.0M". Chinese changes unit at 10,000 and again at
// 100,000,000, so 15,000 is 1.5 ten-thousands and rounds to 2.
TEST(Format, TokensAtTheBoundariesOfBothLanguages) {
    struct Case {
        std::int64_t count;
        const char* english;
        const char* chinese;
    };
    const std::array cases{
        Case{0, "0", "0"},
        Case{-12345, "-12,345", "-12,345"},  // negatives are written in full
        Case{9999, "9,999", "9,999"},
        Case{10000, "10K", "1 \u4E07"},
        Case{14999, "15K", "1 \u4E07"},
        Case{15000, "15K", "2 \u4E07"},
        Case{15499, "15K", "2 \u4E07"},
        Case{15500, "16K", "2 \u4E07"},  // halves away from zero
        Case{999499, "999K", "100 \u4E07"},
        Case{999500, "1000K", "100 \u4E07"},  // thousands are never grouped
        Case{999999, "1000K", "100 \u4E07"},
        Case{1000000, "1.0M", "100 \u4E07"},
        Case{1234567, "1.2M", "123 \u4E07"},
        Case{99999999, "100.0M", "10,000 \u4E07"},  // ten-thousands are grouped
        Case{100000000, "100.0M", "1.0 \u4EBF"},
        Case{123456789, "123.5M", "1.2 \u4EBF"},
        Case{999999999, "1000.0M", "10.0 \u4EBF"},
        Case{1000000000, "1.0B", "10.0 \u4EBF"},
        Case{2345678901, "2.3B", "23.5 \u4EBF"},
        Case{std::numeric_limits<std::int64_t>::max(), "9223372036.9B", "92233720368.5 \u4EBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Format::tokens(c.count, Language::en), c.english);
        EXPECT_EQ(Format::tokens(c.count, Language::zhHans), c.chinese);
    }
}

// Whole kilometres, with halves away from zero. -0.4 must lose its sign when it rounds to zero,
// and 1e19 is larger than a signed 64-bit integer can hold.
TEST(Format, Kilometres) {
    struct Case {
        double km;
        const char* text;
    };
    const std::array cases{
        Case{0, "0 km"},
        Case{0.4, "0 km"},
        Case{0.5, "1 km"},
        Case{-0.4, "0 km"},
        Case{-0.5, "-1 km"},
        Case{999.5, "1,000 km"},
        Case{1234.5, "1,235 km"},
        Case{1234.49, "1,234 km"},
        Case{20015.09, "20,015 km"},
        Case{1e19, "10,000,000,000,000,000,000 km"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::km(c.km), c.text) << c.km;
    }
}

// Two ungrouped decimals below 1,000 dollars, whole grouped dollars from there up. The unrounded
// amount decides, so 999.996 becomes "$1000.00" while 1000 becomes "$1,000".
TEST(Format, Cost) {
    struct Case {
        double dollars;
        const char* text;
    };
    const std::array cases{
        Case{0, "$0.00"},     Case{3.5, "$3.50"},        Case{0.004, "$0.00"},
        Case{0.005, "$0.01"}, Case{999.996, "$1000.00"}, Case{999.999, "$1000.00"},
        Case{1000, "$1,000"}, Case{1234.4, "$1,234"},    Case{1234.5, "$1,235"},
        Case{-3.5, "$-3.50"}, Case{-1500, "$-1500.00"},  Case{12345678.9, "$12,345,679"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::cost(c.dollars), c.text) << c.dollars;
    }
}

// The argument is already a percentage, not a fraction: 60 gives "60.0%".
TEST(Format, Percent) {
    EXPECT_EQ(Format::percent(std::nullopt), "-");
    EXPECT_EQ(Format::percent(60), "60.0%");
    EXPECT_EQ(Format::percent(0), "0.0%");
    EXPECT_EQ(Format::percent(33.333), "33.3%");
    EXPECT_EQ(Format::percent(99.96), "100.0%");
    EXPECT_EQ(Format::percent(1234.5), "1234.5%");
}

// Writes "," before decimals and "." between thousands, as many European locales do.
struct EuropeanPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the character with value 3, not the digit, which means groups of three.
    std::string do_grouping() const override { return "\3"; }
};

TEST(Format, IgnoresTheProcessLocale) {
    const std::locale previousGlobal =
        std::locale::global(std::locale(std::locale::classic(), new EuropeanPunctuation));
    // Copied into a string because the next setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Installed on few machines; the C++ locale above is always in force.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(Format::tokens(1234567, Language::en), "1.2M");
    EXPECT_EQ(Format::tokens(123456789, Language::zhHans), "1.2 \u4EBF");
    EXPECT_EQ(Format::tokens(12345, Language::zhHans), "1 \u4E07");
    EXPECT_EQ(Format::cost(3.5), "$3.50");
    EXPECT_EQ(Format::cost(1234.4), "$1,234");
    EXPECT_EQ(Format::percent(60), "60.0%");
    EXPECT_EQ(Format::km(1234.5), "1,235 km");
    // Reached even when a check above fails, since EXPECT does not leave the test; an ASSERT there
    // would leak the locale into later tests.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousGlobal);
}

}  // namespace
}  // namespace roam
