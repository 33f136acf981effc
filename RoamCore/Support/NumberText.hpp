#pragma once

// Numbers as text, the same whatever the process locale: "." before decimals, "," between
// thousands, "-" for negatives, ASCII digits only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace roam {

std::string decimalText(std::int64_t value);   // "-1234"
std::string decimalText(std::uint64_t value);  // "18446744073709551615"
inline std::string decimalText(int value) {
    return decimalText(static_cast<std::int64_t>(value));
}
inline std::string decimalText(unsigned value) {
    return decimalText(static_cast<std::uint64_t>(value));
}

// Thousands grouped with ",": 1234567 → "1,234,567", -12345 → "-12,345", 999 → "999".
std::string groupedText(std::int64_t value);

// Inserts "," between groups of three in the integer digits of a number's text, leaving a leading
// "-" and any fraction alone: "1234567.25" → "1,234,567.25".
std::string groupThousands(std::string_view numberText);

// The shortest text that reads back as the same double: 0.1 → "0.1", 1.0 → "1", 1e20 → "1e+20";
// "inf", "-inf", "nan" for non-finite values.
std::string shortestText(double value);

// Fixed-point with `decimals` places, rounded as printf's "%.Nf" rounds the binary value: 2.675
// with 2 → "2.67" (the double lies below 2.675), an exact tie goes to the even digit (0.125 with 2
// → "0.12", 2.5 with 0 → "2"), -0.04 with 1 → "-0.0". Non-finite values give "inf", "-inf",
// "nan". `decimals` is clamped to [0, 100].
std::string fixedText(double value, int decimals);

// Strict parsing of the whole text: an optional "-", then ASCII digits; no "+", spaces, or other
// characters; absent when out of range.
std::optional<std::int64_t> parseInt64(std::string_view text);
std::optional<std::uint64_t> parseUInt64(std::string_view text);  // no sign at all

// The value of one hexadecimal digit (either case), or -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// One to eight hexadecimal digits and nothing else ("FF8800" → 0xFF8800); absent otherwise.
std::optional<std::uint32_t> parseHexUInt32(std::string_view digits);

// Strict decimal parsing of the whole text: optional "-", digits with an optional fraction and
// exponent ("12", "-0.5", "1e3", ".5"); absent for anything else, including "inf", "nan", hex,
// surrounding spaces, or a value out of the double range.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace roam
