#pragma once

// Type-safe formatting of localisation texts. A translated text is never handed to printf: its
// placeholders are filled from typed arguments, numbers are written without the process locale,
// and a text that does not match its arguments shows the mismatch instead of crashing.
//
// Placeholders: "%@" and "%s" (any argument as text), "%d" "%i" "%u" "%x" "%X" (integers, with
// the length modifiers h hh l ll q z j t accepted and ignored), "%f" "%F" and "%.Nf" (fixed point,
// 6 places by default), "%.*f" (places from the next argument), "%%". Each may be positional,
// "%2$@", "%1$.1f"; a plain placeholder takes the next argument in order. Flags "-", "0", "+", " "
// and a width work as in printf (width counts code points of text); widths are capped at 1000 and
// places at 100, so a broken text cannot exhaust memory.
//
// Mismatches never crash:
// - a placeholder without an argument (index out of range) is left in the text as written;
// - an unknown conversion ("%q", a lone "%" at the end) is left as written;
// - an integer given to "%f" is formatted as the double of it; a double given to an integer
//   placeholder prints as an integer when it is integral and in range, else in its shortest form;
// - text given to a number placeholder is inserted as it is;
// - a negative integer given to "%u" or "%x" is written as the signed decimal.
//
// With no arguments the text is returned unchanged, so "100%" in an argument-less text stays.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace roam {

// One argument: text, a whole number or a floating-point number.
struct FormatArg {
    std::variant<std::string, std::int64_t, double> value;

    FormatArg(std::string text) : value(std::move(text)) {}
    FormatArg(std::string_view text) : value(std::string(text)) {}
    FormatArg(const char* text) : value(std::string(text != nullptr ? text : "")) {}
    FormatArg(double number) : value(number) {}
    FormatArg(float number) : value(static_cast<double>(number)) {}
    // Unsigned values above the signed range keep their exact digits as text.
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) FormatArg(I number)
        : value(fromInteger(number)) {}
    FormatArg(bool) = delete;  // a Boolean has no localised text
    FormatArg(char) = delete;  // would silently become its character code

  private:
    template <class I>
    static std::variant<std::string, std::int64_t, double> fromInteger(I number) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return unsignedText(number);
        }
        return static_cast<std::int64_t>(number);
    }
    static std::string unsignedText(std::uint64_t number);
};

// One placeholder of a localisation text, as formatText reads it.
struct FormatPlaceholder {
    std::size_t position = 0;  // 1-based; 0 for "take the next argument"
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    std::size_t width = 0;               // capped at 1000
    std::optional<int> precision;        // capped at 100
    bool precisionFromArgument = false;  // "%.*f": the places come from the next argument
    char conversion = 0;                 // one of "@sdiuxXfF"
};

// The placeholder that starts at text[start] == '%' (not "%%"); on success `end` is one past it.
// Absent for a malformed or unknown one, which formatText leaves in the text as written.
std::optional<FormatPlaceholder> parsePlaceholder(std::string_view text, std::size_t start, std::size_t& end);

std::string formatText(std::string_view format, std::span<const FormatArg> args);
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);
// formatText for a Chinese text, with the one spacing rule of Chinese text applied where each
// inserted value meets the text beside it: a Han character and a Latin letter or digit stand one space
// apart ("已遇见 1 位", "Codex 的登录"), two Han characters never do ("四叶草已经有了"). The table's own
// text and the inside of each value stay as they are ("2025年4月20日", "28路电车").
std::string formatChineseText(std::string_view format, std::span<const FormatArg> args);

}  // namespace roam
