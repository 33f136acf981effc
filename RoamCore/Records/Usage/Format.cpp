#include "RoamCore/Records/Usage/Format.hpp"

#include <cmath>

#include "RoamCore/Support/NumberText.hpp"

namespace roam::Format {

namespace {

// Rounds halves away from zero and groups the whole number, also past the 64-bit range.
std::string roundedGrouped(double value) {
    const double rounded = std::round(value);
    // 2^63 is exact in binary; below it the value fits a signed 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (rounded > -limit && rounded < limit) {
        return grouped(static_cast<std::int64_t>(rounded));
    }
    return groupThousands(fixedText(rounded, 0));
}

std::string englishTokens(std::int64_t n) {
    const double value = static_cast<double>(n);
    if (n < 10'000) {
        return grouped(n);
    }
    // Thousands are never grouped: "1000K", not "1,000K".
    if (n < 1'000'000) {
        return decimalText(static_cast<std::int64_t>(std::round(value / 1'000.0))) + "K";
    }
    if (n < 1'000'000'000) {
        return fixedText(value / 1'000'000.0, 1) + "M";
    }
    return fixedText(value / 1'000'000'000.0, 1) + "B";
}

std::string chineseTokens(std::int64_t n) {
    const double value = static_cast<double>(n);
    if (n < 10'000) {
        return grouped(n);
    }
    // The count of ten-thousands is grouped: "10,000 万".
    if (n < 100'000'000) {
        return grouped(static_cast<std::int64_t>(std::round(value / 10'000.0))) + " \u4E07";
    }
    return fixedText(value / 100'000'000.0, 1) + " \u4EBF";
}

}  // namespace

std::string grouped(std::int64_t value) {
    return groupedText(value);
}

std::string tokens(std::int64_t count, Language language) {
    switch (language) {
        case Language::zhHans:
            return chineseTokens(count);
        case Language::en:
            return englishTokens(count);
    }
    return englishTokens(count);
}

std::string km(double kilometres) {
    if (!std::isfinite(kilometres)) {
        return "- km";
    }
    return roundedGrouped(kilometres) + " km";
}

std::string cost(double dollars) {
    if (!std::isfinite(dollars)) {
        return "$-";
    }
    // The grouped whole-dollar form starts at 1000 exactly: 999.999 still reads "$1000.00".
    if (dollars >= 1000) {
        return "$" + roundedGrouped(dollars);
    }
    return "$" + fixedText(dollars, 2);
}

std::string percent(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return "-";
    }
    return fixedText(*value, 1) + "%";
}

}  // namespace roam::Format
