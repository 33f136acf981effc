/*
 * Pins the table from numeric weather codes to wording keys, then asks for the wording behind
 * those keys in both languages. The key needs no language, while the name is looked up through an
 * L10n.
 */
#include "TallyRoam/Localization/WeatherWording.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {
namespace {

TEST(WeatherWording, WeatherCodesNameTheirWeather) {
    struct Case {
        std::int64_t code;
        const char* key;
    };
    // The codes sit at the edges of the ranges: 67 is still rain and 68 unknown, 77 still snow and
    // 78 unknown, and 100 and -1 lie outside them.
    for (const auto& c :
         {Case{0, "weather.clear"},         Case{1, "weather.partlyCloudy"}, Case{2, "weather.partlyCloudy"},
          Case{3, "weather.overcast"},      Case{45, "weather.fog"},         Case{48, "weather.fog"},
          Case{51, "weather.drizzle"},      Case{57, "weather.drizzle"},     Case{61, "weather.rain"},
          Case{67, "weather.rain"},         Case{68, "weather.unknown"},     Case{70, "weather.unknown"},
          Case{71, "weather.snow"},         Case{77, "weather.snow"},        Case{78, "weather.unknown"},
          Case{80, "weather.rain"},         Case{82, "weather.rain"},        Case{83, "weather.unknown"},
          Case{85, "weather.snow"},         Case{86, "weather.snow"},        Case{95, "weather.thunderstorm"},
          Case{99, "weather.thunderstorm"}, Case{100, "weather.unknown"},    Case{-1, "weather.unknown"}})
        EXPECT_EQ(WeatherWording::key(c.code), c.key) << c.code;
    const L10n english(Language::en);
    const L10n chinese(Language::zhHans);
    // One code for each of the nine keys above, 68 standing for the unknown one. A name equal to
    // its key would show the bare key to the user.
    for (const std::int64_t code : {0, 1, 3, 45, 51, 61, 71, 95, 68}) {
        EXPECT_NE(WeatherWording::name(code, english), WeatherWording::key(code)) << code;
        EXPECT_NE(WeatherWording::name(code, chinese), WeatherWording::key(code)) << code;
    }
}

}  // namespace
}  // namespace roam::app
