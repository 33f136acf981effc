/*
 * Works out where the sun stands for a place and an instant, and answers from that whether a
 * moment has the light a line of content asks for. Everything about the sky rests on sun():
 * light() sorts its elevation into day, twilight or night, crossesHorizon() samples it around the
 * moment, and gives() combines the two with a heading. The loading half turns names into needs and
 * back through one table, and refuses a name the caller's reading does not allow. Nothing is kept
 * between calls.
 */
#include "RoamCore/Support/Sky.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LineTags.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::Sky {

namespace {

constexpr double degree = std::numbers::pi / 180.0;
// The Julian day of the instants' epoch, 2001-01-01 00:00 UTC.
constexpr double epochJulianDay = 2451910.5;
// The sun's upper edge on the horizon: half its disc (0.267°) and the air's refraction there (0.567°).
constexpr double horizon = -0.833;
constexpr double civilTwilightEnd = -6.0;

// std::fmod keeps the sign of its argument, so -30 stays -30 and needs the full turn added to
// become 330.
double wrapped(double degrees) {
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

// A sunrise (upward) or a sunset within an hour of the moment, read every ten minutes: the sun crossing
// the horizon is what a dawn or a dusk is, so a midnight sun skimming the horizon or a polar noon that
// never clears it gives neither.
bool crossesHorizon(double latitude, double longitude, Instant at, bool upward) {
    // Twelve steps of 600 s cover two hours, from 3600 s before the moment to 3600 s after it.
    constexpr int steps = 12;
    constexpr double stepSeconds = 600;
    double before = sun(latitude, longitude, at.advanced(-stepSeconds * steps / 2)).elevation;
    for (int step = 1; step <= steps; ++step) {
        // Step 1 reads 3000 s before the moment, step 6 the moment itself and step 12 an hour
        // after it.
        const double next = sun(latitude, longitude, at.advanced(stepSeconds * (step - steps / 2))).elevation;
        // An elevation exactly on the horizon counts as up, so a crossing that falls on a sample
        // belongs to one interval and not to both. From -0.9 to -0.8 is a sunrise, the reverse a
        // sunset.
        if (upward ? (before < horizon && next >= horizon) : (before >= horizon && next < horizon))
            return true;
        before = next;
    }
    return false;
}

// The order must follow the enumerators of Need: needNamed() casts a position here to a Need, and
// needName() uses a Need as the index. A new need has to go into both at the same place.
constexpr std::array<std::string_view, 7> knownNeeds{"day",  "lit",           "dark",         "dawn",
                                                     "dusk", "sunrise-ahead", "sunrise-right"};

}  // namespace

Sun sun(double latitude, double longitude, Instant at) {
    const double julianDay = epochJulianDay + at.seconds / 86400.0;
    const double t = (julianDay - 2451545.0) / 36525.0;  // Julian centuries since J2000
    const double meanLongitude = wrapped(280.46646 + t * (36000.76983 + t * 0.0003032));
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = meanAnomaly * degree;
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double node = (125.04 - 1934.136 * t) * degree;
    const double apparentLongitude = (meanLongitude + centre - 0.00569 - 0.00478 * std::sin(node)) * degree;
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = (meanObliquity + 0.00256 * std::cos(node)) * degree;
    const double declination = std::asin(std::sin(obliquity) * std::sin(apparentLongitude));

    // The equation of time, in minutes: how far the true sun runs ahead of the mean sun.
    const double y = std::pow(std::tan(obliquity / 2), 2);
    const double l0 = meanLongitude * degree;
    // A full turn of 360° takes 1440 minutes, so each degree is 4 minutes; dividing by `degree`
    // first turns the radians of the sum into degrees.
    const double equationOfTime =
        4.0 / degree *
        (y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
         4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0) -
         1.25 * eccentricity * eccentricity * std::sin(2 * m));
    // The epoch is a midnight, so the remainder is the UTC time of day. Before the epoch it is
    // negative: -3600 s gives -60, which becomes 1380, or 23:00.
    double utcMinutes = std::fmod(at.seconds, 86400.0) / 60.0;
    if (utcMinutes < 0)
        utcMinutes += 1440.0;
    // Each degree east puts the local sun 4 minutes ahead. The 2880 is two whole days: it keeps
    // the sum positive for western longitudes (-180° takes off 720) and drops out in the
    // remainder.
    const double solarMinutes = std::fmod(utcMinutes + equationOfTime + 4.0 * longitude + 2880.0, 1440.0);
    // Zero at solar noon (720 minutes), negative in the morning, 90° at 1080 minutes.
    const double hourAngle = (solarMinutes / 4.0 - 180.0) * degree;

    const double phi = latitude * degree;
    // Rounding can carry the sum just past 1 or -1, where std::acos would give NaN.
    const double cosZenith = std::clamp(
        std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(hourAngle),
        -1.0, 1.0);
    const double elevation = 90.0 - std::acos(cosZenith) / degree;
    // The arctangent counts from south, positive towards west; adding 180 makes it clockwise from
    // north. With declination 0 and an hour angle of 90° it is 90, so the azimuth is 270, due
    // west.
    const double azimuth = std::atan2(std::sin(hourAngle), std::cos(hourAngle) * std::sin(phi) -
                                                               std::tan(declination) * std::cos(phi)) /
                               degree +
                           180.0;
    return {elevation, wrapped(azimuth)};
}

Light lightOf(double elevation) {
    // Both limits belong to the darker side: exactly -0.833 is twilight and exactly -6 is night.
    if (elevation > horizon)
        return Light::day;
    return elevation > civilTwilightEnd ? Light::twilight : Light::night;
}

Light light(double latitude, double longitude, Instant at) {
    return lightOf(sun(latitude, longitude, at).elevation);
}

std::optional<Need> needNamed(std::string_view name) {
    for (std::size_t at = 0; at < knownNeeds.size(); ++at)
        if (knownNeeds[at] == name)
            return static_cast<Need>(at);
    return std::nullopt;
}

std::string_view needName(Need need) {
    // `need` has to be one of the enumerators, as its value indexes the table directly.
    return knownNeeds[static_cast<std::size_t>(need)];
}

bool gives(Need need, double latitude, double longitude, Instant at, std::optional<double> headingDegrees) {
    const Light now = light(latitude, longitude, at);
    switch (need) {
        case Need::day:
            return now == Light::day;
        case Need::lit:
            // Twilight and night both count, so a moment that gives "dark" gives "lit" as well.
            return now != Light::day;
        case Need::dark:
            return now == Light::night;
        case Need::dawn:
            return crossesHorizon(latitude, longitude, at, true);
        case Need::dusk:
            return crossesHorizon(latitude, longitude, at, false);
        case Need::sunriseAhead:
            // The heading is tested first, so it is read only when there is one. The azimuth is
            // the one at the moment itself, though the sunrise may be up to an hour away.
            return headingDegrees && crossesHorizon(latitude, longitude, at, true) &&
                   ahead(sun(latitude, longitude, at), *headingDegrees);
        case Need::sunriseRight:
            return headingDegrees && crossesHorizon(latitude, longitude, at, true) &&
                   toTheRight(sun(latitude, longitude, at), *headingDegrees);
    }
    return false;
}

bool needsHeading(Need need) {
    return need == Need::sunriseAhead || need == Need::sunriseRight;
}

std::optional<Need> readNeed(std::string_view name, const JsonPath& path, NeedReading reading) {
    if (name.empty() && reading.blankIsAny)
        return std::nullopt;
    const std::optional<Need> need = needNamed(name);
    if (need && (reading.heading || !needsHeading(*need)))
        return need;
    // The refusal lists just the names this reading accepts, so a line told of a place is not
    // offered the two sunrise needs that take a heading.
    std::vector<std::string_view> names;
    for (const std::string_view known : knownNeeds)
        if (reading.heading || !needsHeading(*needNamed(known)))
            names.push_back(known);
    if (reading.blankIsAny)
        names.push_back("");
    throwCorrupted(path, "A light is " + text::quotedChoices(names));
}

std::optional<Need> readNeed(const JsonObjectReader& r, std::string_view key, NeedReading reading) {
    const std::optional<std::string> name = r.optional<std::string>(key);
    // A missing key is absent whatever the reading says; an empty name that is present still goes
    // through the check, and is refused unless `blankIsAny` is set.
    return name ? readNeed(*name, r.path().key(key), reading) : std::nullopt;
}

std::vector<std::optional<Need>> readNeeds(const JsonObjectReader& r, std::string_view key) {
    return readLineTags<Need>(r, key, [](std::string_view name, const JsonPath& at) {
        // `heading` keeps its default of true, so lines in such a list may ask for a sunrise ahead
        // or to the right.
        return readNeed(name, at, {.blankIsAny = true});
    });
}

std::vector<std::string> needNames(const std::vector<std::optional<Need>>& needs) {
    return lineTagNames(needs, needName);
}

bool ahead(const Sun& sun, double headingDegrees) {
    // The half turn added and taken off again gives the shorter way round across north: azimuth 10
    // and heading 350 make -160, wrapped to 200, so 20° apart.
    const double apart = std::abs(wrapped(sun.azimuth - headingDegrees + 180.0) - 180.0);
    return apart <= 60.0;
}

bool toTheRight(const Sun& sun, double headingDegrees) {
    // Azimuth 30 with heading 350 makes -320, wrapped to 40, which is to the right. Between 30°
    // and 60° ahead() holds too.
    const double bearing = wrapped(sun.azimuth - headingDegrees);  // clockwise from the heading
    return bearing >= 30.0 && bearing <= 150.0;
}

}  // namespace roam::Sky
