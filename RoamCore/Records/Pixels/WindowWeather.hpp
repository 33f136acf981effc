#pragma once

#include <cstdint>
#include <string_view>

namespace roam {

// The weather outside the room window and around the pet, from a forecast reading.
enum class WindowWeather { clear, partlyCloudy, cloudy, fog, rain, snow, storm };

namespace WindowWeathers {

// The weather of a forecast weather code: 0 and 1 clear, 2 partly cloudy, 45 and 48 fog, 51 to 67
// and 80 to 82 rain, 71 to 77, 85 and 86 snow, 95 to 99 storm, any other code cloudy.
WindowWeather fromCode(std::int64_t code);
// True for rain and storm only: fog and snow leave the pet dry.
bool isWet(WindowWeather weather);
// The weather's localisation key ("weather.clear", … "weather.overcast" for cloudy).
std::string_view nameKey(WindowWeather weather);

}  // namespace WindowWeathers

}  // namespace roam
