#include "RoamCore/Records/Pixels/WindowSunset.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "RoamCore/Support/Calendar.hpp"

namespace roam {
namespace {

struct Reference {
    const char* city;
    double lat, lon;
    const char* date;
    double sunsetUnix;  // -1: the sun does not set that day
};

// From tools/pixels/sunset_reference.py: an independent ephemeris, the gazetteer's coordinates.
constexpr std::array<Reference, 24> references{{
    {"Shanghai", 31.2184, 121.43456, "2025-03-20", 1742465134},
    {"Shanghai", 31.2184, 121.43456, "2025-06-21", 1750503687},
    {"Shanghai", 31.2184, 121.43456, "2025-12-21", 1766307350},
    {"Shanghai", 31.2184, 121.43456, "2026-09-22", 1790070688},
    {"London", 51.50194, -0.11867, "2025-03-20", 1742494431},
    {"London", 51.50194, -0.11867, "2025-06-21", 1750537291},
    {"London", 51.50194, -0.11867, "2025-12-21", 1766332410},
    {"London", 51.50194, -0.11867, "2026-09-22", 1790099937},
    {"Reykjavik", 64.15002, -21.95001, "2025-03-20", 1742499848},
    {"Reykjavik", 64.15002, -21.95001, "2025-06-21", 1750550645},
    {"Reykjavik", 64.15002, -21.95001, "2025-12-21", 1766330966},
    {"Reykjavik", 64.15002, -21.95001, "2026-09-22", 1790105319},
    {"Sydney", -33.91807, 151.18323, "2025-03-20", 1742458003},
    {"Sydney", -33.91807, 151.18323, "2025-06-21", 1750488830},
    {"Sydney", -33.91807, 151.18323, "2025-12-21", 1766307946},
    {"Sydney", -33.91807, 151.18323, "2026-09-22", 1790063481},
    {"Quito", -0.21304, -78.502, "2025-03-20", 1742513073},
    {"Quito", -0.21304, -78.502, "2025-06-21", 1750547953},
    {"Quito", -0.21304, -78.502, "2025-12-21", 1766358985},
    {"Quito", -0.21304, -78.502, "2026-09-22", 1790118593},
    {"Tromso", 69.63508, 18.99203, "2025-03-20", 1742490138},
    {"Tromso", 69.63508, 18.99203, "2025-06-21", -1},  // midnight sun
    {"Tromso", 69.63508, 18.99203, "2025-12-21", -1},  // polar night
    {"Tromso", 69.63508, 18.99203, "2026-09-22", 1790095651},
}};

// Local mean noon of the day: UTC midnight of the date plus 12 hours, less four minutes a degree.
Instant localNoon(const Reference& r) {
    const Calendar utc = Calendar::gregorian("UTC");
    const std::string date = r.date;
    const Instant midnight =
        *utc.date(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
    return midnight.advanced(43200 - r.lon * 240);
}

TEST(WindowSunset, SunsetTimesAgreeWithAnEphemeris) {
    for (const Reference& r : references) {
        const std::optional<Instant> found = WindowSunsets::time(localNoon(r), Coordinate{r.lat, r.lon});
        if (r.sunsetUnix < 0) {
            EXPECT_FALSE(found) << r.city << " " << r.date;
            // No sunset at all that day: never a sunset sky, at any hour.
            for (int hour = 0; hour < 24; ++hour)
                EXPECT_FALSE(WindowSunsets::at(localNoon(r).advanced(3600.0 * (hour - 12)), {r.lat, r.lon},
                                               std::nullopt));
            continue;
        }
        ASSERT_TRUE(found) << r.city << " " << r.date;
        EXPECT_NEAR(found->unix(), r.sunsetUnix, 60) << r.city << " " << r.date;
    }
}

TEST(WindowSunset, TheWindowShowsFortyMinutesBeforeToTwentyAfter) {
    const Coordinate london{51.50194, -0.11867};
    const std::optional<Instant> sunset = WindowSunsets::time(localNoon(references[5]), london);
    ASSERT_TRUE(sunset);
    struct Case {
        double offset;
        std::optional<WindowWeather> weather;
        std::optional<WindowSunset> shown;
    };
    const std::array<Case, 10> cases{{{-2400, std::nullopt, WindowSunset::vivid},
                                      {-2401, std::nullopt, std::nullopt},
                                      {1200, WindowWeather::clear, WindowSunset::vivid},
                                      {1201, WindowWeather::clear, std::nullopt},
                                      {0, WindowWeather::partlyCloudy, WindowSunset::vivid},
                                      {0, WindowWeather::cloudy, WindowSunset::muted},
                                      {0, WindowWeather::fog, std::nullopt},
                                      {0, WindowWeather::rain, std::nullopt},
                                      {0, WindowWeather::snow, std::nullopt},
                                      {0, WindowWeather::storm, std::nullopt}}};
    for (const Case& c : cases)
        EXPECT_EQ(WindowSunsets::at(sunset->advanced(c.offset), london, c.weather), c.shown) << c.offset;
    EXPECT_FALSE(WindowSunsets::at(sunset->advanced(-4 * 3600), london, std::nullopt));
}

TEST(WindowSunset, ASunsetJustBeforeMidnightIsFoundAfterIt) {
    // On the solstice somewhere near 65°N the sun sets just before local mean midnight; twenty
    // minutes later, on the next calendar day, the window still shows it.
    const Calendar utc = Calendar::gregorian("UTC");
    const Instant noon = utc.date(2025, 6, 21, 12)->advanced(0);
    bool checked = false;
    for (double lat = 60; lat < 67 && !checked; lat += 0.05) {
        const std::optional<Instant> sunset = WindowSunsets::time(noon, Coordinate{lat, 0});
        if (!sunset || utc.hour(*sunset) != 23 || utc.parts(*sunset).minute < 45)
            continue;
        const Instant after = sunset->advanced(1200);
        ASSERT_EQ(utc.day(after), 22);
        EXPECT_EQ(WindowSunsets::at(after, Coordinate{lat, 0}, std::nullopt), WindowSunset::vivid) << lat;
        checked = true;
    }
    EXPECT_TRUE(checked);
}

TEST(WindowSunset, BrokenInputsGiveNoSunset) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(WindowSunsets::time(Instant{nan}, Coordinate{51.5, 0}));
    EXPECT_FALSE(WindowSunsets::time(Instant{0}, Coordinate{nan, 0}));
    EXPECT_FALSE(WindowSunsets::at(Instant{inf}, Coordinate{51.5, 0}, std::nullopt));
    EXPECT_FALSE(WindowSunsets::at(Instant{0}, Coordinate{51.5, -inf}, std::nullopt));
}

TEST(WindowWeather, CodesWetnessAndNames) {
    struct Case {
        std::int64_t code;
        WindowWeather weather;
    };
    const std::array<Case, 14> cases{{{0, WindowWeather::clear},
                                      {1, WindowWeather::clear},
                                      {2, WindowWeather::partlyCloudy},
                                      {3, WindowWeather::cloudy},
                                      {45, WindowWeather::fog},
                                      {51, WindowWeather::rain},
                                      {67, WindowWeather::rain},
                                      {68, WindowWeather::cloudy},
                                      {71, WindowWeather::snow},
                                      {80, WindowWeather::rain},
                                      {86, WindowWeather::snow},
                                      {95, WindowWeather::storm},
                                      {99, WindowWeather::storm},
                                      {-1, WindowWeather::cloudy}}};
    for (const Case& c : cases)
        EXPECT_EQ(WindowWeathers::fromCode(c.code), c.weather) << c.code;
    EXPECT_TRUE(WindowWeathers::isWet(WindowWeather::rain));
    EXPECT_TRUE(WindowWeathers::isWet(WindowWeather::storm));
    EXPECT_FALSE(WindowWeathers::isWet(WindowWeather::snow));
    EXPECT_FALSE(WindowWeathers::isWet(WindowWeather::fog));
    EXPECT_EQ(WindowWeathers::nameKey(WindowWeather::cloudy), "weather.overcast");
    EXPECT_EQ(WindowWeathers::nameKey(WindowWeather::storm), "weather.thunderstorm");
}

}  // namespace
}  // namespace roam
