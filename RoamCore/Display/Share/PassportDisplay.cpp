/*
 * Builds the passport's list of cities from the journey's route and letters. The route is first
 * folded into one count and last position per city, then one pass over the letters picks the
 * newest for each city, and a final loop joins both with the catalog's data. Route and letters
 * must go through the same id lookup, or a letter filed under an alias would miss its city.
 */
#include "RoamCore/Display/Share/PassportDisplay.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"

namespace roam {

namespace {

// A route names few cities many times: each id is looked up once (a lookup copies the whole city).
class Canonical {
  public:
    explicit Canonical(const CityCatalog& catalog) : catalog_(catalog) {}
    // An id the catalog does not know stands for itself and is remembered too. The returned
    // reference stays valid while more ids are added, since an unordered_map does not move its
    // elements when it grows.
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

std::string PassportCityStay::summary(const LetterLocalization& l10n) const {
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
        // The route is walked forwards, so the last write is the latest visit. For the route A, B,
        // A this leaves A with count 2 and last 2, and B with count 1 and last 1.
        city.last = i;
    }
    std::vector<std::pair<std::string, Seen>> order(seen.begin(), seen.end());
    // No two cities share a last position, as each route entry belongs to one city, so the order
    // has no ties.
    std::ranges::sort(order, [](const auto& a, const auto& b) { return a.second.last > b.second.last; });

    // The latest delivered letter of each city, in one pass over the letters. A letter counts for its
    // own city; only a letter of another city counts for the cities it arrived in.
    std::unordered_map<std::string, const Letter*> latest;
    const auto note = [&](const std::string& city, const Letter& letter) {
        // A city seen for the first time gets a null entry here, which the next line fills.
        // Between letters of equal date the higher id wins.
        const Letter*& kept = latest[city];
        if (!kept || std::tie(letter.date, letter.id) > std::tie(kept->date, kept->id))
            kept = &letter;
    };
    for (const Letter& letter : journey.letters) {
        // A letter due exactly now already counts as delivered.
        if (letter.deliverAt > now || letter.kind == Letter::Kind::memory)
            continue;
        const std::string& own = canonical(letter.cityId);
        note(own, letter);
        for (const std::string& arrival : letter.arrivals)
            if (const std::string& city = canonical(arrival); city != own)
                note(city, letter);
    }

    std::vector<PassportCityStay> cities;
    for (const auto& [id, stays] : order) {
        const City city = catalog.city(id);
        PassportCityStay stay{.id = id, .countryCode = city.countryCode, .count = stays.count};
        stay.isRegular = stays.count >= RegularStamps::staysToBecomeRegular;
        // The map may also hold cities that are not on the route; they are never asked for here.
        if (const auto found = latest.find(id); found != latest.end())
            stay.letterID = found->second->id;
        if (stay.isRegular) {
            if (const RegularStampContent::Region* region = catalog.regularStamps().region(city)) {
                stay.stampIcon = region->icon;
                stay.stampRegion = region->name;
            }
        }
        cities.push_back(std::move(stay));
    }
    return cities;
}

}  // namespace roam
