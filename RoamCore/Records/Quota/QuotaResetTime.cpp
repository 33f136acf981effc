/*
 * Tries the accepted forms in turn, numbers before dates, and sends JSON numbers and numeric texts
 * through one helper so that both follow the same unit rule.
 */
#include "RoamCore/Records/Quota/QuotaResetTime.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "RoamCore/Records/Quota/QuotaTimeText.hpp"

namespace roam {

namespace {

std::optional<QuotaResetTime> fromNumber(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // The unit is judged by size alone: 1745137800000 is divided to 1745137800 seconds, while
    // exactly 2e10 still counts as seconds.
    const double seconds = value > QuotaResetTime::millisecondsAbove ? value / 1000 : value;
    return QuotaResetTime{Instant::fromUnix(seconds)};
}

}  // namespace

QuotaResetTime QuotaResetTime::fromJson(const Json& json, const JsonPath& path) {
    if (json.is_number()) {
        if (auto reset = fromNumber(json.get<double>()))
            return *reset;
        throwCorrupted(path, "Invalid reset time.");
    }
    const std::string text = decodeJson<std::string>(json, path);
    if (const auto number = QuotaTimeText::parseSeconds(text)) {
        if (auto reset = fromNumber(*number))
            return *reset;
    }
    if (const auto date = QuotaTimeText::parseInternetDateTimeAnyFraction(text))
        return QuotaResetTime{*date};
    throwCorrupted(path, "Invalid reset time.");
}

}  // namespace roam
