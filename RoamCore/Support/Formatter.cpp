/*
 * Fills the placeholders of a localised text from typed arguments. formatText copies literal runs
 * and gives each other '%' to parsePlaceholder; the spec that comes back picks an argument, render
 * turns that into sign, prefix and body, and appendPadded lays these out to the width. Plain
 * placeholders and "*" share one running argument index, while positional ones leave it alone.
 * formatChineseText works on top: it marks the placeholders, calls formatText, then mends the
 * spacing at the marks, so both scans must agree on what a placeholder is.
 */
#include "RoamCore/Support/Formatter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// A width or precision beyond these comes only from a broken text; it must not exhaust memory.
constexpr std::size_t maximumWidth = 1000;
// Used when no precision is written and when "*" receives a negative one.
constexpr int defaultPlaces = 6;

using Spec = FormatPlaceholder;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void upperAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

// Reads a run of digits, saturating instead of overflowing.
std::size_t readNumber(std::string_view text, std::size_t& at) {
    std::size_t value = 0;
    while (at < text.size() && isDigit(text[at])) {
        // The cap is applied at each digit, so the product stays small while the whole run is
        // still consumed. Without any digit, `at` does not move and the result is 0.
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(text[at] - '0'), 1'000'000);
        ++at;
    }
    return value;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a three-byte Han character
// counts as 1 towards the width.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Text rendering of any argument: what "%@" shows, and what a mismatch falls back to.
std::string plainText(const FormatArg& arg) {
    if (const auto* text = std::get_if<std::string>(&arg.value))
        return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&arg.value))
        return decimalText(*integer);
    return shortestText(std::get<double>(arg.value));
}

// The integer a double stands for, when it is one exactly.
std::optional<std::int64_t> exactInteger(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value)
        return std::nullopt;
    // The upper bound is excluded because 2^63 is itself a double but one past the largest int64;
    // -2^63 fits. Casting a value outside this range would be undefined.
    if (value < -9223372036854775808.0 || value >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// A rendered value in pieces, kept apart so that zero padding can go between the sign or prefix
// and the digits. `numeric` tells whether such padding is allowed.
struct Rendered {
    std::string sign;    // "-", "+", " " or ""
    std::string prefix;  // "0x" for the alternate hex form
    std::string body;    // digits (or the text)
    bool numeric = false;
};

Rendered renderInteger(std::int64_t value, const Spec& spec) {
    Rendered out;
    out.numeric = true;
    const bool hex = spec.conversion == 'x' || spec.conversion == 'X';
    const bool isUnsigned = hex || spec.conversion == 'u';
    // Negated as unsigned, since the smallest int64 has no positive counterpart and negating it
    // directly would overflow.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    if (value < 0) {
        out.sign = "-";
    } else if (!isUnsigned) {
        if (spec.plusSign)
            out.sign = "+";
        else if (spec.spaceSign)
            out.sign = " ";
    }
    if (hex && value >= 0) {
        // A 64-bit value needs at most 16 hex digits, so the conversion cannot run out of room.
        std::array<char, 20> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, 16);
        out.body.assign(buffer.data(), result.ptr);
        if (spec.conversion == 'X')
            upperAscii(out.body);
        if (spec.alternate && magnitude != 0)
            out.prefix = spec.conversion == 'X' ? "0X" : "0x";
    } else {
        out.body = decimalText(magnitude);
    }
    // For integers the precision is a minimum digit count that leaves out the sign: -7 with "%.3d"
    // gives the body "007" and prints "-007".
    if (spec.precision && out.body.size() < static_cast<std::size_t>(*spec.precision))
        out.body.insert(0, static_cast<std::size_t>(*spec.precision) - out.body.size(), '0');
    return out;
}

Rendered renderFixed(double value, int places, const Spec& spec) {
    Rendered out;
    // Infinity and NaN are not numeric here, so the "0" flag pads them with spaces instead of
    // zeros.
    out.numeric = std::isfinite(value);
    std::string text = fixedText(value, places);
    // The sign moves from the written text into its own field, so that zeros can later be put
    // after it.
    if (!text.empty() && text[0] == '-') {
        out.sign = "-";
        text.erase(0, 1);
    } else if (spec.plusSign) {
        out.sign = "+";
    } else if (spec.spaceSign) {
        out.sign = " ";
    }
    if (spec.conversion == 'F')
        upperAscii(text);
    out.body = std::move(text);
    return out;
}

// Pairs the conversion with the argument's type. A pair that does not fit leaves the switch and is
// written by plainText with `numeric` false: 3.0 under "%d" prints "3", while 2.5 falls through to
// its shortest text.
Rendered render(const FormatArg& arg, const Spec& spec, int places) {
    switch (spec.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            if (const auto* integer = std::get_if<std::int64_t>(&arg.value))
                return renderInteger(*integer, spec);
            if (const auto* number = std::get_if<double>(&arg.value))
                if (const auto exact = exactInteger(*number))
                    return renderInteger(*exact, spec);
            break;
        case 'f':
        case 'F':
            if (const auto* number = std::get_if<double>(&arg.value))
                return renderFixed(*number, places, spec);
            if (const auto* integer = std::get_if<std::int64_t>(&arg.value))
                return renderFixed(static_cast<double>(*integer), places, spec);
            break;
        default:
            break;
    }
    Rendered out;
    out.body = plainText(arg);
    return out;
}

void appendPadded(std::string& out, const Rendered& piece, const Spec& spec) {
    const std::size_t length = codePoints(piece.sign) + codePoints(piece.prefix) + codePoints(piece.body);
    // The comparison comes first because the unsigned subtraction would wrap for a value longer
    // than the width.
    const std::size_t fill = spec.width > length ? spec.width - length : 0;
    // As in printf, an integer with a precision ignores the "0" flag: 7 under "%05.3d" is "007"
    // after two spaces.
    const bool integerPrecision = spec.precision && spec.conversion != 'f' && spec.conversion != 'F';
    // Tested first, so "-" wins over "0" when both are given.
    if (spec.leftAlign) {
        out += piece.sign + piece.prefix + piece.body;
        out.append(fill, ' ');
    } else if (spec.zeroPad && piece.numeric && !integerPrecision) {
        // Zeros follow the sign: -42 under "%05d" has length 3 and fill 2, giving "-0042".
        out += piece.sign + piece.prefix;
        out.append(fill, '0');
        out += piece.body;
    } else {
        out.append(fill, ' ');
        out += piece.sign + piece.prefix + piece.body;
    }
}

std::optional<int> placesFrom(const FormatArg& arg) {
    std::optional<std::int64_t> places;
    if (const auto* integer = std::get_if<std::int64_t>(&arg.value))
        places = *integer;
    else if (const auto* number = std::get_if<double>(&arg.value))
        places = exactInteger(*number);
    // Text or a fractional number cannot say how many places to write; the caller then leaves the
    // placeholder as written.
    if (!places)
        return std::nullopt;
    if (*places < 0)
        return defaultPlaces;  // as printf: a negative precision counts as none
    return static_cast<int>(std::min<std::int64_t>(*places, 100));
}

}  // namespace

// The result is held as text, so number flags such as zero padding have no effect on it.
std::string FormatArg::unsignedText(std::uint64_t number) {
    return decimalText(number);
}

// Reads position, flags, width, precision, length modifiers and conversion in that order. `end` is
// set only on success.
std::optional<FormatPlaceholder> parsePlaceholder(std::string_view text, std::size_t start,
                                                  std::size_t& end) {
    FormatPlaceholder spec;
    std::size_t at = start + 1;

    // The digits are read ahead with a separate cursor, because without a following '$' they are
    // flags or a width. In "%05d" no '$' follows 05, so `at` stays put and the same digits are
    // read again as the "0" flag and width 5.
    std::size_t digitsEnd = at;
    const std::size_t number = readNumber(text, digitsEnd);
    if (digitsEnd > at && digitsEnd < text.size() && text[digitsEnd] == '$') {
        if (number == 0)
            return std::nullopt;
        spec.position = number;
        at = digitsEnd + 1;
    }

    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '-')
            spec.leftAlign = true;
        else if (c == '0')
            spec.zeroPad = true;
        else if (c == '+')
            spec.plusSign = true;
        else if (c == ' ')
            spec.spaceSign = true;
        else if (c == '#')
            spec.alternate = true;
        else if (c == '\'')
            continue;  // grouping flag: ignored, numbers are written plain
        else
            break;
    }

    spec.width = std::min(readNumber(text, at), maximumWidth);

    if (at < text.size() && text[at] == '.') {
        ++at;
        if (at < text.size() && text[at] == '*') {
            if (spec.position != 0)
                return std::nullopt;  // mixing "%1$" with "*" has no one reading
            spec.precisionFromArgument = true;
            ++at;
        } else {
            // A '.' without digits gives precision 0, so "%.f" writes no decimals.
            spec.precision = static_cast<int>(std::min<std::size_t>(readNumber(text, at), 100));
        }
    }

    // Length modifiers say how wide a C argument is; typed arguments need none of them.
    while (at < text.size() && std::string_view("hlqzjtL").find(text[at]) != std::string_view::npos)
        ++at;

    if (at >= text.size())
        return std::nullopt;
    spec.conversion = text[at];
    if (std::string_view("@sdiuxXfF").find(spec.conversion) == std::string_view::npos)
        return std::nullopt;
    end = at + 1;
    return spec;
}

std::string formatText(std::string_view format, std::span<const FormatArg> args) {
    // Even "%%" stays doubled on this path.
    if (args.empty())
        return std::string(format);

    std::string out;
    out.reserve(format.size() + 16);
    std::size_t nextArgument = 0;
    std::size_t at = 0;
    while (at < format.size()) {
        const std::size_t percent = format.find('%', at);
        if (percent == std::string_view::npos) {
            out.append(format.substr(at));
            break;
        }
        out.append(format.substr(at, percent - at));
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            at = percent + 2;
            continue;
        }

        std::size_t end = percent + 1;
        const std::optional<Spec> spec = parsePlaceholder(format, percent, end);
        if (!spec) {
            // Only the '%' is written and the scan goes on right after it, so a valid placeholder
            // further along is still found: in "% %d" the "%d" is filled.
            out += '%';
            at = percent + 1;
            continue;
        }
        const std::string_view written = format.substr(percent, end - percent);
        at = end;

        int places = spec->precision.value_or(defaultPlaces);
        if (spec->precisionFromArgument) {
            // The places are taken before the value: "%.*f" with 2 and 3.14159 prints "3.14".
            const std::size_t index = nextArgument++;
            const std::optional<int> fromArgument =
                index < args.size() ? placesFrom(args[index]) : std::nullopt;
            if (!fromArgument) {
                ++nextArgument;  // the value that belonged to this placeholder is skipped as well
                out.append(written);
                continue;
            }
            places = *fromArgument;
        }

        // Positions count from 1 and do not advance the running index.
        const std::size_t index = spec->position != 0 ? spec->position - 1 : nextArgument++;
        if (index >= args.size()) {
            out.append(written);
            continue;
        }
        appendPadded(out, render(args[index], *spec, places), *spec);
    }
    return out;
}

std::string formatChineseText(std::string_view format, std::span<const FormatArg> args) {
    // Each placeholder is fenced by two private-use characters, so the junctions can be found once the
    // values stand in the text.
    constexpr char32_t fence = U'\uE000';
    std::string fenced;
    fenced.reserve(format.size() + 16);
    for (std::size_t at = 0; at < format.size();) {
        if (format[at] != '%') {
            fenced += format[at++];
            continue;
        }
        if (at + 1 < format.size() && format[at + 1] == '%') {
            // Kept doubled, because formatText reads this text again and would take a single '%'
            // for the start of a placeholder.
            fenced += "%%";
            at += 2;
            continue;
        }
        std::size_t end = at + 1;
        if (!parsePlaceholder(format, at, end)) {
            fenced += format[at++];
            continue;
        }
        text::appendUtf8(fenced, fence);
        fenced.append(format.substr(at, end - at));
        text::appendUtf8(fenced, fence);
        at = end;
    }
    // Decoded to code points, so that the neighbours of a junction can be looked at as whole
    // characters.
    const std::u32string filled = text::codePoints(formatText(fenced, args));
    const auto latinOrDigit = [](char32_t c) {
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    };
    std::u32string out;
    out.reserve(filled.size() + 8);
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (filled[i] != fence) {
            out.push_back(filled[i]);
            continue;
        }
        // The whole run of fences counts as one junction, which also covers two placeholders side
        // by side.
        std::size_t next = i + 1;
        while (next < filled.size() && filled[next] == fence)
            ++next;  // an empty value: its two fences side by side
        const char32_t after = next < filled.size() ? filled[next] : 0;
        // Taken from the output, so it already reflects what was done at earlier junctions.
        const char32_t before = out.empty() ? 0 : out.back();
        // A space is dropped only between two Han characters: "你 %@" filled with "好" becomes "你好".
        // Next to a Latin letter or digit an existing space matches no branch and stays single.
        if (before == U' ' && out.size() >= 2 && text::isHan(out[out.size() - 2]) && text::isHan(after)) {
            out.pop_back();
        } else if (after == U' ' && next + 1 < filled.size() && text::isHan(before) &&
                   text::isHan(filled[next + 1])) {
            ++next;  // the space after the junction goes
        } else if ((text::isHan(before) && latinOrDigit(after)) ||
                   (latinOrDigit(before) && text::isHan(after))) {
            // "已遇见%d位" with 1 passes here at both fences and becomes "已遇见 1 位".
            out.push_back(U' ');
        }
        // The loop's own increment then lands on `next`, past the fences and any dropped space.
        i = next - 1;
    }
    return text::utf8(out);
}

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
    // The span only borrows the list's array, which outlives this call.
    return formatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace roam
