#include "TallyRoam/Views/Passport/PassportDisplay.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"

namespace roam::app {

namespace {

constexpr double earthCircumferenceKm = 40075.0;

// A route names few cities many times: each id is looked up once (a lookup copies the whole city).
class Canonical {
  public:
    explicit Canonical(const CityCatalog& catalog) : catalog_(catalog) {}
    const std::string& operator()(const std::string& id) {
        auto found = known_.find(id);
        if (found == known_.end()) {
            const std::optional<City> city = catalog_.find(id);
            found = known_.emplace(id, city ? city->id : id).first;
        }
        return found->second;
    }

  private:
    const CityCatalog& catalog_;
    std::unordered_map<std::string, std::string> known_;
};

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
    Canonical canonical(catalog);
    std::map<std::string, Seen> seen;
    for (std::size_t i = 0; i < journey.route.size(); ++i) {
        Seen& city = seen[canonical(journey.route[i])];
        ++city.count;
        city.last = i;
    }
    std::vector<std::pair<std::string, Seen>> order(seen.begin(), seen.end());
    std::ranges::sort(order, [](const auto& a, const auto& b) { return a.second.last > b.second.last; });

    // The latest delivered letter of each city, in one pass over the letters.
    std::unordered_map<std::string, const Letter*> latest;
    const auto note = [&](const std::string& city, const Letter& letter) {
        const Letter*& kept = latest[canonical(city)];
        if (!kept || std::tie(letter.date, letter.id) > std::tie(kept->date, kept->id))
            kept = &letter;
    };
    for (const Letter& letter : journey.letters) {
        if (letter.deliverAt > now || letter.kind == Letter::Kind::memory)
            continue;
        note(letter.cityId, letter);
        for (const std::string& arrival : letter.arrivals)
            note(arrival, letter);
    }

    std::vector<PassportCityStay> cities;
    for (const auto& [id, stays] : order) {
        const City city = catalog.city(id);
        PassportCityStay stay{.id = id, .countryCode = city.countryCode, .count = stays.count};
        stay.isRegular = stays.count >= RegularStamps::staysToBecomeRegular;
        if (const auto found = latest.find(id); found != latest.end())
            stay.letterID = found->second->id;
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
