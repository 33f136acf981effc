#include "RoamCore/Support/NumberText.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace roam {

TEST(NumberText, IntegersAndGrouping) {
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(decimalText(int64Min), "-9223372036854775808");
    EXPECT_EQ(decimalText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(decimalText(-7), "-7");

    struct Case {
        std::int64_t value;
        const char* text;
    };
    constexpr std::array cases{
        Case{0, "0"},
        Case{999, "999"},
        Case{1000, "1,000"},
        Case{-999, "-999"},
        Case{-1000, "-1,000"},
        Case{-12345, "-12,345"},
        Case{1234567, "1,234,567"},
        Case{100000, "100,000"},
        Case{int64Min, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupedText(c.value), c.text) << c.value;

    EXPECT_EQ(groupThousands("1234567.25"), "1,234,567.25");
    EXPECT_EQ(groupThousands("-1000.5"), "-1,000.5");
    EXPECT_EQ(groupThousands("999.9999"), "999.9999");
    EXPECT_EQ(groupThousands(""), "");
}

TEST(NumberText, ShortestRoundTrip) {
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(1.0), "1");
    EXPECT_EQ(shortestText(-0.0), "-0");
    EXPECT_EQ(shortestText(1e20), "1e+20");
    EXPECT_EQ(shortestText(123456.789), "123456.789");
    EXPECT_EQ(shortestText(5e-324), "5e-324");
    EXPECT_EQ(shortestText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortestText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(shortestText(std::numeric_limits<double>::quiet_NaN()), "nan");

    std::mt19937_64 bits(7);
    for (int i = 0; i < 2000; ++i) {
        const double value = std::bit_cast<double>(static_cast<std::uint64_t>(bits()));
        if (!std::isfinite(value))
            continue;
        EXPECT_EQ(parseDecimal(shortestText(value)), value) << shortestText(value);
    }
}

TEST(NumberText, FixedRoundsLikePrintf) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    constexpr std::array cases{
        Case{2.675, 2, "2.67"},
        Case{0.125, 2, "0.12"},
        Case{0.375, 2, "0.38"},
        Case{2.5, 0, "2"},
        Case{3.5, 0, "4"},
        Case{1.05, 1, "1.1"},
        Case{0.15, 1, "0.1"},
        Case{-0.04, 1, "-0.0"},
        Case{999.996, 2, "1000.00"},
        Case{1234.5, 1, "1234.5"},
        Case{1e21, 1, "1000000000000000000000.0"},
        Case{7, -3, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(fixedText(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(fixedText(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
    EXPECT_EQ(fixedText(std::numeric_limits<double>::max(), 100).size(), 309U + 1 + 100);

    // Against the C library in the "C" locale, across magnitudes and place counts.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-8, 22);
    std::array<char, 512> buffer{};
    for (int i = 0; i < 3000; ++i) {
        const double value = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        const int places = i % 7;
        std::snprintf(buffer.data(), buffer.size(), "%.*f", places, value);
        EXPECT_EQ(fixedText(value, places), buffer.data());
    }
}

TEST(NumberText, ParsingIsStrict) {
    EXPECT_EQ(parseInt64("0"), 0);
    EXPECT_EQ(parseInt64("-0"), 0);
    EXPECT_EQ(parseInt64("007"), 7);
    EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "1.0", "0x10", "1e3", "9223372036854775808", "1,000"})
        EXPECT_EQ(parseInt64(bad), std::nullopt) << bad;

    EXPECT_EQ(parseUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    for (const char* bad : {"", "-1", "-0", "+1", "18446744073709551616"})
        EXPECT_EQ(parseUInt64(bad), std::nullopt) << bad;

    EXPECT_EQ(parseDecimal("12"), 12.0);
    EXPECT_EQ(parseDecimal("-0.5"), -0.5);
    EXPECT_EQ(parseDecimal("1e3"), 1000.0);
    EXPECT_EQ(parseDecimal(".5"), 0.5);
    EXPECT_EQ(parseDecimal("2.5E-3"), 0.0025);
    for (const char* bad :
         {"", "-", "inf", "-inf", "nan", "infinity", "0x1p3", " 1", "1 ", "+1", "1e", "1e400", "1,5", "--1"})
        EXPECT_EQ(parseDecimal(bad), std::nullopt) << bad;
}

TEST(NumberText, IgnoresTheProcessLocale) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string saved = current ? current : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string fixed = fixedText(1234.5, 1);
    const std::string shortest = shortestText(0.25);
    const std::string grouped = groupedText(1234567);
    const auto parsed = parseDecimal("1.5");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(fixed, "1234.5");
    EXPECT_EQ(shortest, "0.25");
    EXPECT_EQ(grouped, "1,234,567");
    EXPECT_EQ(parsed, 1.5);
}

}  // namespace roam

namespace roam {

TEST(NumberText, HexadecimalDigitsReadStrictlyUpToThirtyTwoBits) {
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> value;
    };
    const std::array<Case, 8> cases{{
        {"FF8800", 0xFF8800},
        {"ff8800", 0xFF8800},
        {"F", 0xF},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"", std::nullopt},
        {"123456789", std::nullopt},
        {"12G4", std::nullopt},
        {"+12", std::nullopt},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(parseHexUInt32(c.text), c.value) << c.text;
    EXPECT_EQ(hexDigitValue('a'), 10);
    EXPECT_EQ(hexDigitValue('g'), -1);
}

}  // namespace roam
