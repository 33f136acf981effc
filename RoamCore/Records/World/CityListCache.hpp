#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam {

struct WishPlaceIndex;

// The city pickers' lists for one catalog: cities in name order per language, text search, the
// countries in name order and each country's cities. Every list is built on first use for a
// language and then kept for the cache's life, whatever list later calls pass: callers always
// pass the catalog's active cities. Safe to call from any thread; results are copies.
class CityListCache {
  public:
    CityListCache() = default;
    CityListCache(const CityListCache&) = delete;
    CityListCache& operator=(const CityListCache&) = delete;

    // The cities whose English or Chinese name contains the query (trimmed, lower-cased), in the
    // language's name order; every city for an empty query. A query that extends the language's
    // previous one (same country) narrows the previous result instead of scanning again.
    std::vector<City> cities(const std::vector<City>& cities, std::string_view query, Language language,
                             const std::optional<std::string>& countryCode = std::nullopt);

    // The distinct country codes of the cities, ordered by `name` in the language's collation,
    // equal names by code.
    std::vector<std::string> countryCodes(const std::vector<City>& cities, Language language,
                                          const std::function<std::string(const std::string&)>& name);

    // Each country's cities, lower tier first, name order within a tier.
    std::map<std::string, std::vector<City>> citiesByCountry(const std::vector<City>& cities,
                                                             Language language);

    // How many cities the language's last search had to test against its query (0 when it was a
    // repeat or an empty query); absent before the first search.
    std::optional<std::size_t> examinedByLastSearch(Language language);

    // The catalog's wish-place index: the kept one, else the one `build` makes, kept from then on.
    // `build` runs with the lock held and must not call back into the cache.
    std::shared_ptr<const WishPlaceIndex> wishIndex(
        const std::function<std::shared_ptr<const WishPlaceIndex>()>& build);

  private:
    struct Search {
        std::string query;  // trimmed and lower-cased
        std::optional<std::string> country;
        std::vector<std::size_t> positions;  // into the language's ordered list
        std::size_t examined = 0;
    };
    struct Ordered {
        std::vector<City> cities;
        std::vector<const std::string*> searchKeys;  // per position, owned by searchNames_
    };

    // Both assume mutex_ is held.
    const Ordered& ordered(const std::vector<City>& cities, Language language);
    const std::map<std::string, std::vector<std::int64_t>>& groupedPositions(const std::vector<City>& cities,
                                                                             Language language);
    const std::string& searchName(const City& city);

    std::mutex mutex_;
    std::map<Language, Ordered> sorted_;
    std::map<Language, std::vector<std::string>> sortedCountryCodes_;
    std::map<Language, Search> searches_;
    std::map<Language, std::map<std::string, std::vector<std::int64_t>>> positionsByCountry_;
    std::shared_ptr<const WishPlaceIndex> wishIndex_;
    std::unordered_map<std::string, std::string> searchNames_;  // city id -> "en\nzh-Hans", lower-cased
    std::map<Language, std::map<std::string, std::vector<City>>> byCountry_;
};

}  // namespace roam
