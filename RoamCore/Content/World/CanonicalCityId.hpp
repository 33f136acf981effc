#pragma once

#include <string>
#include <string_view>


namespace roam {

class CityCatalog;

// The catalog's own id for a city id or alias (looked up lower-cased), or the id unchanged when the
// catalog does not hold it: the form in which journeys compare the cities they passed.
std::string canonicalCityId(const CityCatalog& catalog, std::string_view id);
// The same without a copy: a view of the catalog's id, or `id` itself; it lives as long as both do.
std::string_view canonicalCityIdView(const CityCatalog& catalog, std::string_view id);

}  // namespace roam
