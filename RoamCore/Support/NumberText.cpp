/*
 * Converts numbers to text and back with std::to_chars and std::from_chars, which ignore the
 * locale. The formatters write into a stack buffer large enough for the longest result, then copy
 * out the part before the returned end pointer. The parsers built on from_chars accept a text only
 * when the conversion succeeded and used up every character. Hexadecimal text is read digit by
 * digit instead.
 */
#include "RoamCore/Support/NumberText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace roam {

namespace {

template <class T>
std::string integerText(T value) {
    // The longest 64-bit results, "-9223372036854775808" and "18446744073709551615", take 20
    // characters, so to_chars cannot run out of room and its error code needs no check.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string nonFiniteText(double value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string decimalText(std::int64_t value) {
    return integerText(value);
}
std::string decimalText(std::uint64_t value) {
    return integerText(value);
}

std::string groupedText(std::int64_t value) {
    return groupThousands(decimalText(value));
}

std::string groupThousands(std::string_view numberText) {
    std::size_t start = 0;
    if (!numberText.empty() && (numberText[0] == '-' || numberText[0] == '+'))
        start = 1;
    // Counting stops at the first character that is not a digit, so a fraction or exponent is
    // copied unchanged, and "nan", with no digits, comes back as it was.
    std::size_t end = start;
    while (end < numberText.size() && isDigit(numberText[end]))
        ++end;
    const std::size_t digits = end - start;
    if (digits <= 3)
        return std::string(numberText);

    std::string out;
    out.reserve(numberText.size() + digits / 3);
    out.append(numberText.substr(0, start));
    for (std::size_t i = start; i < end; ++i) {
        // end - i is the number of digits still to write: "1234567" gets commas at i = 1 (6 left)
        // and i = 4 (3 left). Without i > start, "123456" would begin with one.
        if (i > start && (end - i) % 3 == 0)
            out += ',';
        out += numberText[i];
    }
    out.append(numberText.substr(end));
    return out;
}

std::string shortestText(double value) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // The clamp also bounds the buffer: at worst a sign, 309 digits, a point and 100 places make
    // 411 of its 420 characters.
    decimals = std::clamp(decimals, 0, 100);
    // The largest double has 309 integer digits; sign, point and places come on top.
    std::array<char, 309 + 3 + 100 + 8> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

namespace {
template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflow shows in ec, but "12x" converts without error and is caught only because ptr
    // stops before the end.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::int64_t> parseInt64(std::string_view text) {
    if (text.empty() || text == "-")
        return std::nullopt;
    return parseWhole<std::int64_t>(text);
}

std::optional<std::uint64_t> parseUInt64(std::string_view text) {
    if (text.empty() || !isDigit(text[0]))
        return std::nullopt;
    return parseWhole<std::uint64_t>(text);
}

std::optional<double> parseDecimal(std::string_view text) {
    // from_chars also reads "inf", "nan" and "infinity"; a decimal has none of those letters.
    const bool plainDecimal = std::all_of(text.begin(), text.end(), [](char c) {
        return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    });
    if (text.empty() || !plainDecimal)
        return std::nullopt;
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The character filter lets through texts such as "1-2"; reading stops after the "1", so the
    // end check refuses it. "1e999" fails as out of range.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> parseHexUInt32(std::string_view digits) {
    // Eight digits fill exactly 32 bits, so the multiplication below cannot lose any: "FF" gives
    // 15, then 15 * 16 + 15 = 255.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace roam
