#pragma once

// Where the sun stands over a place at a moment, and what light that gives: a letter's line about the
// dark, the stars or the morning sun is told only where the sky gives it.
//
//     const Sky::Sun sun = Sky::sun(69.65, 18.96, instant);  // Tromsø
//     if (Sky::lightOf(sun.elevation) == Sky::Light::night) …
//
// Computed with the low-precision solar position of the astronomical almanac (mean longitude and
// anomaly, the ecliptic's obliquity, the equation of time): within about a hundredth of a degree for
// two centuries around 2000, far finer than a letter needs, and no table to go stale. Polar day and
// polar night follow from the elevation itself: the sun never climbs above, or never sinks below, the
// horizon that day.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Instant.hpp"

namespace roam {
class JsonObjectReader;
class JsonPath;
}  // namespace roam

namespace roam::Sky {

struct Sun {
    double elevation = 0;  // degrees above the horizon, refraction left out; below 0 under it
    double azimuth = 0;    // degrees clockwise from true north, 0 <= azimuth < 360
};

// Day: the sun's upper edge above the horizon (elevation above -0.833°, the disc's half and the air's
// refraction). Twilight: civil twilight, light enough to walk outside without lamps (down to -6°).
// Night: the sun further down; street lamps are lit and stars come out.
enum class Light { day, twilight, night };

// `latitude` north positive, `longitude` east positive, both in degrees.
Sun sun(double latitude, double longitude, Instant at);
Light lightOf(double elevation);
Light light(double latitude, double longitude, Instant at);

// What a line of content needs of the sky, as content writes it:
//   "day"   the sun up: kites, a market in full swing, shadows on the ground
//   "lit"   the sun down, twilight or night: street lamps and windows lit, the lights below a plane
//   "dark"  night, civil twilight over: "already dark", pitch dark, stars
//   "dawn"  a sunrise within an hour of the moment
//   "dusk"  a sunset within an hour of the moment
//   "sunrise-ahead"  a dawn with the sun ahead of the way the traveller is heading
//   "sunrise-right"  a dawn with the sun to the right of that way, out of a plane's right-hand windows
enum class Need { day, lit, dark, dawn, dusk, sunriseAhead, sunriseRight };
std::optional<Need> needNamed(std::string_view name);  // absent for any other text
std::string_view needName(Need need);

// The needs that a line told of a place, with no way the traveller was going, can never be given.
bool needsHeading(Need need);

// How a content loader reads a light's name.
struct NeedReading {
    // The line is told with the way the traveller was going, so it may need a sunrise ahead or to the
    // right; a line told of a place (an arrival, a meeting) may not.
    bool heading = true;
    // "" names no light: a list of lines' lights keeps each line at its place.
    bool blankIsAny = false;
};
// The need a name names; any other text is refused at `path` with the names the line may use. Absent
// only for "" where the reading allows it.
std::optional<Need> readNeed(std::string_view name, const JsonPath& path, NeedReading reading = {});
// The need named under `key`, absent when the key is missing or null.
std::optional<Need> readNeed(const JsonObjectReader& r, std::string_view key, NeedReading reading = {});
// The needs of a list of lines under `key`, one a line by its place, "" for a line of any light; empty
// when the key is missing or null.
std::vector<std::optional<Need>> readNeeds(const JsonObjectReader& r, std::string_view key);
// Such a list as it is written.
std::vector<std::string> needNames(const std::vector<std::optional<Need>>& needs);

// Whether the sky over the place at that moment gives what the line needs; a midnight sun gives no
// dusk and a polar night no dawn, since the sun crosses no horizon there. A sunrise ahead or to the
// right needs the traveller's heading (degrees clockwise from north) and is never given without one.
bool gives(Need need, double latitude, double longitude, Instant at,
           std::optional<double> headingDegrees = std::nullopt);

// Whether the sun stands ahead of a traveller heading `headingDegrees` (clockwise from north): within
// 60° either side of the heading, so "the sunrise ahead" of a road west at dawn is not told.
bool ahead(const Sun& sun, double headingDegrees);
// Whether the sun stands to the right of that heading, out of the side windows: 30° to 150° clockwise
// from it, neither ahead nor behind.
bool toTheRight(const Sun& sun, double headingDegrees);

}  // namespace roam::Sky
