#include "TallyRoam/Views/Passport/PassportDisplay.hpp"

#include <algorithm>
#include <map>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"

namespace roam::app {

namespace {

constexpr double earthCircumferenceKm = 40075.0;

std::string canonical(const CityCatalog& catalog, const std::string& id) {
    const std::optional<City> city = catalog.find(id);
    return city ? city->id : id;
}

}  // namespace

std::string PassportCityStay::summary(const L10n& l10n) const {
    const std::string stays = count == 1 ? l10n("footprints.stay", Format::grouped(count))
                                         : l10n("footprints.stays", Format::grouped(count));
    return isRegular ? l10n("passport.regularStay", stays) : stays;
}

std::vector<PassportCityStay> passportCities(const JourneyState& journey, const CityCatalog& catalog, Instant now) {
    struct Seen {
        std::int64_t count = 0;
        std::size_t last = 0;
    };
    std::map<std::string, Seen> seen;
    for (std::size_t i = 0; i < journey.route.size(); ++i) {
        Seen& city = seen[canonical(catalog, journey.route[i])];
        ++city.count;
        city.last = i;
    }
    std::vector<std::pair<std::string, Seen>> order(seen.begin(), seen.end());
    std::ranges::sort(order, [](const auto& a, const auto& b) { return a.second.last > b.second.last; });

    std::vector<PassportCityStay> cities;
    for (const auto& [id, stays] : order) {
        const City city = catalog.city(id);
        PassportCityStay stay{.id = id, .countryCode = city.countryCode, .count = stays.count};
        stay.isRegular = stays.count >= RegularStamps::staysToBecomeRegular;
        const Letter* latest = nullptr;
        for (const Letter& letter : journey.letters) {
            if (letter.deliverAt > now || letter.kind == Letter::Kind::memory)
                continue;
            const bool fromHere = canonical(catalog, letter.cityId) == id ||
                                  std::ranges::any_of(letter.arrivals, [&](const std::string& arrival) {
                                      return canonical(catalog, arrival) == id;
                                  });
            if (fromHere && (!latest || std::tie(letter.date, letter.id) > std::tie(latest->date, latest->id)))
                latest = &letter;
        }
        if (latest)
            stay.letterID = latest->id;
        if (stay.isRegular) {
            const auto& regions = catalog.regularStamps().regions;
            if (const auto region = regions.find(city.continent); region != regions.end()) {
                stay.stampIcon = region->second.icon;
                stay.stampRegion = region->second.name;
            }
        }
        cities.push_back(std::move(stay));
    }
    return cities;
}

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
