#include "RoamCore/Records/Pixels/WindowWeather.hpp"

namespace roam::WindowWeathers {

WindowWeather fromCode(std::int64_t code) {
    if (code == 0 || code == 1)
        return WindowWeather::clear;
    if (code == 2)
        return WindowWeather::partlyCloudy;
    if (code == 45 || code == 48)
        return WindowWeather::fog;
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82))
        return WindowWeather::rain;
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return WindowWeather::snow;
    if (code >= 95 && code <= 99)
        return WindowWeather::storm;
    return WindowWeather::cloudy;
}

bool isWet(WindowWeather weather) {
    return weather == WindowWeather::rain || weather == WindowWeather::storm;
}

std::string_view nameKey(WindowWeather weather) {
    switch (weather) {
        case WindowWeather::clear:
            return "weather.clear";
        case WindowWeather::partlyCloudy:
            return "weather.partlyCloudy";
        case WindowWeather::cloudy:
            return "weather.overcast";
        case WindowWeather::fog:
            return "weather.fog";
        case WindowWeather::rain:
            return "weather.rain";
        case WindowWeather::snow:
            return "weather.snow";
        case WindowWeather::storm:
            return "weather.thunderstorm";
    }
    return "weather.clear";
}

}  // namespace roam::WindowWeathers
