#include "RoamCore/Records/Pixels/WindowSunset.hpp"

#include <cmath>

namespace roam::WindowSunsets {

namespace {

constexpr double radians = 0.017453292519943295;
constexpr double secondsPerDay = 86400;
// sin(-0.833°): the sun's centre at apparent sunset, solar radius and refraction included.
constexpr double sunsetAltitude = -0.01453808050249695;
constexpr double before = 2400;  // a sunset shows from 40 minutes before…
constexpr double after = 1200;   // …to 20 minutes after

struct SolarPosition {
    double declination = 0;     // radians
    double equationOfTime = 0;  // minutes
};

// The sun's position after the solar calculator of the US National Oceanic and Atmospheric
// Administration, good to well under a minute of time in this century.
SolarPosition solarPosition(double julianDay) {
    const double t = (julianDay - 2451545) / 36525;
    const double l0 = std::fmod(280.46646 + t * (36000.76983 + 0.0003032 * t), 360);
    const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double mr = m * radians;
    const double c = std::sin(mr) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                     std::sin(2 * mr) * (0.019993 - 0.000101 * t) + std::sin(3 * mr) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double longitude = l0 + c - 0.00569 - 0.00478 * std::sin(omega * radians);
    const double obliquity0 = 23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60) / 60;
    const double obliquity = obliquity0 + 0.00256 * std::cos(omega * radians);
    const double declination = std::asin(std::sin(obliquity * radians) * std::sin(longitude * radians));
    const double y = std::pow(std::tan(obliquity * radians / 2), 2);
    const double l0r = l0 * radians;
    const double eq = y * std::sin(2 * l0r) - 2 * e * std::sin(mr) +
                      4 * e * y * std::sin(mr) * std::cos(2 * l0r) - 0.5 * y * y * std::sin(4 * l0r) -
                      1.25 * e * e * std::sin(2 * mr);
    return {declination, 4 * (eq / radians)};
}

}  // namespace

std::optional<Instant> time(Instant date, const Coordinate& coordinate) {
    const double unix = date.unix();
    if (!std::isfinite(unix) || !std::isfinite(coordinate.lat) || !std::isfinite(coordinate.lon))
        return std::nullopt;
    const double shift = coordinate.lon * 240;
    const double midnight = std::floor((unix + shift) / secondsPerDay) * secondsPerDay - shift;
    const double julian0 = midnight / secondsPerDay + 2440587.5;
    const double phi = coordinate.lat * radians;
    const auto sinAltitude = [&](double s) {
        const SolarPosition sun = solarPosition(julian0 + s / secondsPerDay);
        const double hourAngle = (s / 240 + sun.equationOfTime / 4 - 180) * radians;
        return std::sin(phi) * std::sin(sun.declination) +
               std::cos(phi) * std::cos(sun.declination) * std::cos(hourAngle);
    };

    double lo = 21600, hi = 64800;
    while (hi - lo > 0.5) {
        const double step = (hi - lo) / 3;
        if (sinAltitude(lo + step) < sinAltitude(hi - step))
            lo += step;
        else
            hi -= step;
    }
    const double noon = (lo + hi) / 2;
    lo = 64800;
    hi = 108000;
    while (hi - lo > 0.5) {
        const double step = (hi - lo) / 3;
        if (sinAltitude(lo + step) < sinAltitude(hi - step))
            hi -= step;
        else
            lo += step;
    }
    const double nadir = (lo + hi) / 2;

    if (!(sinAltitude(noon) > sunsetAltitude && sinAltitude(nadir) < sunsetAltitude))
        return std::nullopt;
    double a = noon, b = nadir;
    while (b - a > 0.5) {
        const double mid = (a + b) / 2;
        if (sinAltitude(mid) > sunsetAltitude)
            a = mid;
        else
            b = mid;
    }
    return Instant::fromUnix(midnight + (a + b) / 2);
}

std::optional<WindowSunset> at(Instant date, const Coordinate& coordinate,
                               std::optional<WindowWeather> weather) {
    if (weather && (*weather == WindowWeather::fog || *weather == WindowWeather::rain ||
                    *weather == WindowWeather::snow || *weather == WindowWeather::storm))
        return std::nullopt;
    const std::optional<Instant> sunset = time(date.advanced(-3600), coordinate);
    if (!sunset)
        return std::nullopt;
    const double d = date.since(*sunset);
    if (d < -before || d > after)
        return std::nullopt;
    return weather == WindowWeather::cloudy ? WindowSunset::muted : WindowSunset::vivid;
}

}  // namespace roam::WindowSunsets
