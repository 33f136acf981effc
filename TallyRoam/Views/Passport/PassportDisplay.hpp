#pragma once

// The passport page's own views of the core's city stays (`PassportCityStay`, `passportCities`): the
// cities of one country, and how often the distance goes round the Earth.
//
//     for (const PassportCityStay& stay : listedCities(passportCities(journey, catalog, now), "JP"))

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Share/PassportDisplay.hpp"

namespace roam::app {

// The cities of one country, or all of them without a country.
std::vector<PassportCityStay> listedCities(const std::vector<PassportCityStay>& cities,
                                           const std::optional<std::string>& country);
// How many times the distance goes round the Earth (40,075 km).
double earthLaps(double km);

}  // namespace roam::app
