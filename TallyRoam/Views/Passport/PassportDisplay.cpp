#include "TallyRoam/Views/Passport/PassportDisplay.hpp"

#include <algorithm>
#include <iterator>

namespace roam::app {

namespace {

constexpr double earthCircumferenceKm = 40075.0;

}  // namespace

std::vector<PassportCityStay> listedCities(const std::vector<PassportCityStay>& cities,
                                           const std::optional<std::string>& country) {
    if (!country)
        return cities;
    std::vector<PassportCityStay> listed;
    std::ranges::copy_if(cities, std::back_inserter(listed),
                         [&](const PassportCityStay& stay) { return stay.countryCode == *country; });
    return listed;
}

double earthLaps(double km) {
    return km / earthCircumferenceKm;
}

}  // namespace roam::app
