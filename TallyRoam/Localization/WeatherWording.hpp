#pragma once

// How a letter names the weather of a forecast reading: the WMO weather interpretation code (as the
// forecast service gives it) to its localisation key, and to the words in the reader's language.
//
//     WeatherWording::name(61, l10n);   // "Rain"

#include <cstdint>
#include <string>
#include <string_view>

namespace roam::app {

class L10n;

namespace WeatherWording {

// The localisation key of a WMO weather code ("weather.unknown" for codes it does not name).
std::string_view key(std::int64_t code);
std::string name(std::int64_t code, const L10n& l10n);

}  // namespace WeatherWording
}  // namespace roam::app
