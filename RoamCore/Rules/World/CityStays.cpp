/*
 * Folds the journey's route into one tally per city, then orders the tallies by latest arrival.
 */
#include "RoamCore/Rules/World/CityStays.hpp"

#include <algorithm>
#include <map>

#include "RoamCore/Content/World/CanonicalCityId.hpp"

namespace roam {

std::vector<CityStays> CityStays::all(const JourneyState& journey, const CityCatalog& catalog) {
    struct Tally {
        std::int64_t count = 0;
        std::size_t lastPosition = 0;
    };
    std::map<std::string, Tally> tallies;
    for (std::size_t position = 0; position < journey.route.size(); ++position) {
        const std::string& entry = journey.route[position];
        // Route entries that resolve to the same id share a tally, which starts at zero on first
        // use.
        Tally& tally = tallies[canonicalCityId(catalog, entry)];
        ++tally.count;
        // Later visits overwrite this: the route A, B, A gives A count 2 at position 2 and B count
        // 1 at position 1, so A is listed first.
        tally.lastPosition = position;
    }

    std::vector<std::pair<std::string, Tally>> ordered(tallies.begin(), tallies.end());
    // Last positions are distinct, so the order has no ties.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second.lastPosition > b.second.lastPosition; });
    std::vector<CityStays> stays;
    stays.reserve(ordered.size());
    for (const auto& [id, tally] : ordered)
        stays.push_back(CityStays{id, tally.count});
    return stays;
}

}  // namespace roam
