/*
 * Resolves a city id or alias to the catalog's own spelling with a single lower-cased lookup in
 * byId; the copying function only wraps the view one.
 */
#include "RoamCore/Content/World/CanonicalCityId.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

std::string canonicalCityId(const CityCatalog& catalog, std::string_view id) {
    return std::string(canonicalCityIdView(catalog, id));
}

std::string_view canonicalCityIdView(const CityCatalog& catalog, std::string_view id) {
    const auto& byId = catalog.storage().byId;
    const auto found = byId.find(text::lowercased(id));
    if (found == byId.end())
        return id;
    return found->second->id;
}

}  // namespace roam
