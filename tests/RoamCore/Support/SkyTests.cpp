/*
 * Checks the sun's position, the light it gives and the needs a line of content can put on that
 * light, against values worked out by hand for four places in 2026. The tests build on each other:
 * elevations first, then light over whole polar days, then which needs a moment meets, then the
 * course of a road against the sun's azimuth. The last two tests cover the written names of needs
 * and the message a loader gives when it refuses one. Instants are in UTC, so noon at a place
 * comes at a clock time shifted by its longitude.
 */
#include "RoamCore/Support/Sky.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

namespace {

// Hours and minutes are simply added up as seconds, so a minute count above 59 is fine: hour 0
// with minute 1430 gives 85800 seconds, which is 23:50 of the same day. The polar test relies on
// this.
Instant utc(int year, unsigned month, unsigned day, int hour, int minute) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    const auto seconds = duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    return Instant::fromUnix(static_cast<double>(seconds + hour * 3600 + minute * 60));
}

// Degrees, with north and east positive: Sydney's latitude is below zero and its longitude above.
struct Place {
    double lat, lon;
};
constexpr Place equator{0, 0};
constexpr Place london{51.5074, -0.1278};
constexpr Place sydney{-33.8688, 151.2093};
constexpr Place tromso{69.6492, 18.9553};

}  // namespace

// Noon elevations a reader can work out by hand: 90° less the latitude, give or take the declination
// (23.44° at the solstices, 0 at the equinoxes).
TEST(Sky, NoonElevationsMatchTheSolsticesAndEquinoxes) {
    struct Case {
        const char* what;
        Place place;
        Instant at;
        double elevation;
    };
    // The minutes are those of the sun's own noon, not the clock's. Sydney, 151.2° east, has it
    // about 10 h 5 min before Greenwich, hence 01:53 UTC. London in June gives 90 - 51.51 + 23.44
    // = 61.93. At midnight the sum is latitude plus declination less 90, so Tromsø keeps 3.09° of
    // sun in June. A negative elevation is a sun below the horizon.
    const Case cases[] = {
        {"equator, June solstice", equator, utc(2026, 6, 21, 12, 2), 66.56},
        {"equator, March equinox", equator, utc(2026, 3, 20, 12, 7), 90.0},
        {"London, June solstice", london, utc(2026, 6, 21, 12, 2), 61.93},
        {"London, December solstice", london, utc(2026, 12, 21, 11, 58), 15.05},
        {"Sydney, December solstice", sydney, utc(2026, 12, 21, 1, 53), 79.57},
        {"Tromsø, December noon", tromso, utc(2026, 12, 21, 10, 42), -3.09},
        {"Tromsø, June midnight", tromso, utc(2026, 6, 21, 22, 43), 3.09},
    };
    // At the equator on the equinox the sun crosses the zenith at a quarter of a degree a minute,
    // so this tolerance allows that row an error of about one minute.
    for (const Case& c : cases)
        EXPECT_NEAR(Sky::sun(c.place.lat, c.place.lon, c.at).elevation, c.elevation, 0.25) << c.what;
}

TEST(Sky, PolarNightAndMidnightSunLastAllDay) {
    // Steps of ten minutes give 144 moments of the UTC day.
    for (int minute = 0; minute < 24 * 60; minute += 10) {
        const Instant december = utc(2026, 12, 21, 0, minute);
        const Instant june = utc(2026, 6, 21, 0, minute);
        // Not day, rather than night: the light changes between night and twilight over this day,
        // and both are right.
        EXPECT_NE(Sky::light(tromso.lat, tromso.lon, december), Sky::Light::day) << minute;
        EXPECT_EQ(Sky::light(tromso.lat, tromso.lon, june), Sky::Light::day) << minute;
        // Twilight alone does not make a dawn: around 10:40 there is twilight here, yet the need
        // for dawn stays unmet.
        EXPECT_FALSE(Sky::gives(Sky::Need::dawn, tromso.lat, tromso.lon, december)) << minute;
        EXPECT_FALSE(Sky::gives(Sky::Need::dusk, tromso.lat, tromso.lon, june)) << minute;
        EXPECT_FALSE(Sky::gives(Sky::Need::dark, tromso.lat, tromso.lon, june)) << minute;
    }
    // Noon of the polar night is twilight, not night: a blue hour with no sun.
    EXPECT_EQ(Sky::light(tromso.lat, tromso.lon, utc(2026, 12, 21, 10, 42)), Sky::Light::twilight);
}

// London on a winter evening: sunset 15:54, civil twilight over at 16:35.
TEST(Sky, WhatEachNeedAsksOfTheSky) {
    struct Case {
        Instant at;
        Sky::Need need;
        bool given;
    };
    // At 16:20 the sun is down but civil twilight lasts, so lit and dusk hold while day and dark
    // do not. Lit is not a wider day, as noon fails it. London's sun rises at about 08:04 on this
    // date, so the row at 08:30 shows that dawn reaches past sunrise; by 10:30 it is over.
    const Case cases[] = {
        {utc(2026, 12, 21, 12, 0), Sky::Need::day, true},
        {utc(2026, 12, 21, 12, 0), Sky::Need::lit, false},
        {utc(2026, 12, 21, 16, 20), Sky::Need::day, false},
        {utc(2026, 12, 21, 16, 20), Sky::Need::lit, true},
        {utc(2026, 12, 21, 16, 20), Sky::Need::dark, false},
        {utc(2026, 12, 21, 16, 20), Sky::Need::dusk, true},
        {utc(2026, 12, 21, 20, 0), Sky::Need::dark, true},
        {utc(2026, 12, 21, 20, 0), Sky::Need::dusk, false},
        {utc(2026, 12, 21, 8, 30), Sky::Need::dawn, true},
        {utc(2026, 12, 21, 8, 30), Sky::Need::dusk, false},
        {utc(2026, 12, 21, 10, 30), Sky::Need::dawn, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sky::gives(c.need, london.lat, london.lon, c.at), c.given)
            << Sky::needName(c.need) << " at " << c.at.seconds;
}

// At an equinox the sun rises due east everywhere: a road east has the sunrise ahead, a road west
// behind it.
TEST(Sky, TheRisingSunIsAheadOnlyOfARoadEast) {
    const Sky::Sun sunrise = Sky::sun(london.lat, london.lon, utc(2026, 3, 20, 6, 5));
    // Three degrees of room, because at London's latitude the sun moves sideways as it climbs and
    // is due east only for a moment.
    EXPECT_NEAR(sunrise.azimuth, 90, 3);
    EXPECT_TRUE(Sky::ahead(sunrise, 90));
    // A course 45° off the sun still has it ahead, one 90° off (180 below) does not, so the limit
    // lies between the two.
    EXPECT_TRUE(Sky::ahead(sunrise, 45));
    EXPECT_FALSE(Sky::ahead(sunrise, 270));
    EXPECT_FALSE(Sky::ahead(sunrise, 180));
    // A line of the sunrise ahead needs the dawn, a heading, and the sun ahead of it.
    const Instant dawn = utc(2026, 3, 20, 6, 5);
    EXPECT_TRUE(Sky::gives(Sky::Need::sunriseAhead, london.lat, london.lon, dawn, 80));
    EXPECT_FALSE(Sky::gives(Sky::Need::sunriseAhead, london.lat, london.lon, dawn, 270));
    // With no heading given the need is unmet, not met by default.
    EXPECT_FALSE(Sky::gives(Sky::Need::sunriseAhead, london.lat, london.lon, dawn));
    EXPECT_FALSE(Sky::gives(Sky::Need::sunriseAhead, london.lat, london.lon, utc(2026, 3, 20, 12, 0), 180));
    // Out of the side windows: the sun due east is to the right of a course north, left of one south.
    EXPECT_TRUE(Sky::toTheRight(sunrise, 0));
    // The turn from course to sun goes through north: 90 - 330 is -240, which is 120° clockwise
    // and so to the right.
    EXPECT_TRUE(Sky::toTheRight(sunrise, 330));
    EXPECT_FALSE(Sky::toTheRight(sunrise, 180));
    // A sun straight ahead counts as on neither side.
    EXPECT_FALSE(Sky::toTheRight(sunrise, 90));
    EXPECT_TRUE(Sky::gives(Sky::Need::sunriseRight, london.lat, london.lon, dawn, 10));
    EXPECT_FALSE(Sky::gives(Sky::Need::sunriseRight, london.lat, london.lon, dawn, 190));
    EXPECT_FALSE(Sky::gives(Sky::Need::sunriseRight, london.lat, london.lon, dawn));
    // Noon in London: the sun due south.
    EXPECT_NEAR(Sky::sun(london.lat, london.lon, utc(2026, 6, 21, 12, 2)).azimuth, 180, 2);
}

TEST(Sky, NeedsAreReadByTheirContentNames) {
    // The list is written out by hand, so a new need is covered only once it is added here. The
    // round trip does not pin the spellings; the loader test below does that.
    for (const Sky::Need need : {Sky::Need::day, Sky::Need::lit, Sky::Need::dark, Sky::Need::dawn,
                                 Sky::Need::dusk, Sky::Need::sunriseAhead, Sky::Need::sunriseRight})
        EXPECT_EQ(Sky::needNamed(Sky::needName(need)), need);
    EXPECT_FALSE(Sky::needNamed("night").has_value());
    EXPECT_FALSE(Sky::needNamed("").has_value());
}

TEST(Sky, ALoaderReadsALightAndRefusesWhatTheLineCannotNeed) {
    // Gives the message of the refusal, or an empty string if nothing was refused. An empty string
    // holds none of the listings below, so a name wrongly accepted fails its row.
    const auto error = [](std::string_view name, Sky::NeedReading reading) {
        try {
            (void)Sky::readNeed(name, JsonPath(), reading);
        } catch (const DecodingError& failure) {
            return std::string(failure.what());
        }
        return std::string();
    };
    EXPECT_EQ(Sky::readNeed("sunrise-right", JsonPath()), Sky::Need::sunriseRight);
    // A blank becomes "no need" only when the reading asks for it; the second row below refuses
    // the same blank under the default reading.
    EXPECT_EQ(Sky::readNeed("", JsonPath(), {.blankIsAny = true}), std::nullopt);
    // The message lists just what the reading at hand accepts: without a heading the two sunrise
    // names drop out, and with blankIsAny the empty name is added at the end.
    const struct {
        std::string_view name;
        Sky::NeedReading reading;
        std::string_view listed;
    } refused[] = {
        {"night",
         {},
         R"(A light is "day", "lit", "dark", "dawn", "dusk", "sunrise-ahead" or "sunrise-right")"},
        {"", {}, R"(A light is "day", "lit", "dark", "dawn", "dusk", "sunrise-ahead" or "sunrise-right")"},
        {"sunrise-ahead", {.heading = false}, R"(A light is "day", "lit", "dark", "dawn" or "dusk")"},
        {"moonlit",
         {.blankIsAny = true},
         R"(A light is "day", "lit", "dark", "dawn", "dusk", "sunrise-ahead", "sunrise-right" or "")"},
    };
    for (const auto& c : refused)
        EXPECT_NE(error(c.name, c.reading).find(c.listed), std::string::npos)
            << c.name << ": " << error(c.name, c.reading);
}

}  // namespace roam
