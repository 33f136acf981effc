#include "RoamCore/Content/World/CanonicalCityId.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

std::string canonicalCityId(const CityCatalog& catalog, std::string_view id) {
    const auto& byId = catalog.storage().byId;
    const auto found = byId.find(text::lowercased(id));
    if (found == byId.end())
        return std::string(id);
    return found->second->id;
}

}  // namespace roam
