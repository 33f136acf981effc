// The roster update against a loaded catalog. It sits apart from the roster itself because the
// catalog holds a roster: the roster's own code never needs the catalog.
#include "RoamCore/Records/Rides/VehicleRoster.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam {

VehicleRoster VehicleRoster::updated(std::string_view body, const CityCatalog& catalog,
                                     const std::set<std::string>& symbols) {
    std::set<std::string> active;
    for (const City& city : catalog.active())
        active.insert(city.id);
    return updated(body, catalog.vehicles(), active, symbols);
}

}  // namespace roam
