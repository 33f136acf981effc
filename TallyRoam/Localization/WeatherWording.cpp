/*
 * Sorts a numeric weather code into one of nine keys, and has L10n turn that key into words.
 */
#include "TallyRoam/Localization/WeatherWording.hpp"

#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app::WeatherWording {

std::string_view key(std::int64_t code) {
    if (code == 0)
        return "weather.clear";
    if (code == 1 || code == 2)
        return "weather.partlyCloudy";
    if (code == 3)
        return "weather.overcast";
    if (code == 45 || code == 48)
        return "weather.fog";
    if (code >= 51 && code <= 57)
        return "weather.drizzle";
    // Rain showers (80 to 82) count as rain, as snow showers (85 and 86) count as snow below.
    if ((code >= 61 && code <= 67) || (code >= 80 && code <= 82))
        return "weather.rain";
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return "weather.snow";
    if (code >= 95 && code <= 99)
        return "weather.thunderstorm";
    // Gaps and negative codes end here too, such as 4 or 83.
    return "weather.unknown";
}

std::string name(std::int64_t code, const L10n& l10n) {
    return l10n(key(code));
}

}  // namespace roam::app::WeatherWording
