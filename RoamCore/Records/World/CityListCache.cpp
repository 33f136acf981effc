/*
 * Builds sorted city lists, search keys and country groupings lazily, one set per language, and
 * answers searches from them. A public call takes the mutex, then reaches the private helpers,
 * which build on one another: grouping by country needs the ordered list, and the ordered list
 * needs the search keys. Results of searches are kept as positions into the ordered list, so that
 * list must not change once it is stored. The last search of each language is remembered so that
 * typing further letters can narrow it.
 */
#include "RoamCore/Records/World/CityListCache.hpp"

#include <algorithm>
#include <numeric>
#include <set>

#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// The language's own standard collation: "zh-Hans" orders by pinyin, "en" alphabetically; case and
// accents still separate names.
const text::Collator& collator(Language language) {
    return text::Collator::shared(rawValue(language));
}

// Falls back from the language's own name to the English one, then to the id, so a city with no
// names still gets a place in the order.
const std::string& sortName(const City& city, Language language) {
    const auto own = city.names.find(std::string(rawValue(language)));
    if (own != city.names.end())
        return own->second;
    const auto english = city.names.find("en");
    if (english != city.names.end())
        return english->second;
    return city.id;
}

// One form for both sides of a substring test, so an accented letter typed composed still finds a
// name stored decomposed.
std::string searchForm(std::string_view text) {
    // Composing comes last, so both sides end in NFC whatever form lower-casing leaves behind.
    return text::nfc(text::lowercased(text));
}

// A query of nothing but whitespace becomes empty here and is then treated as no query.
std::string normalizedQuery(std::string_view query) {
    return searchForm(text::trimmed(query));
}

// An empty query matches every key, since an empty string is found at position 0.
bool matches(const std::string& searchKey, const std::string& query) {
    return searchKey.find(query) != std::string::npos;
}

// Positions 0 to count - 1 ordered by name in the language's collation; names that collate equal are
// ordered by tie (an id or a code, plain text order).
template <class Name, class Tie>
std::vector<std::size_t> collatedOrder(Language language, std::size_t count, const Name& name,
                                       const Tie& tie) {
    const text::Collator& order = collator(language);
    std::vector<std::string> sortKeys;
    sortKeys.reserve(count);
    // Each sort key is computed once up front, because the sort compares the same name many times.
    for (std::size_t i = 0; i < count; ++i)
        sortKeys.push_back(order.sortKey(name(i)));
    std::vector<std::size_t> positions(count);
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    // Sort keys compare as the collator does, so equal keys are exactly the names it finds equal.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        if (sortKeys[a] != sortKeys[b])
            return sortKeys[a] < sortKeys[b];
        return tie(a) < tie(b);
    });
    return positions;
}

std::vector<City> citiesAt(const std::vector<City>& ordered, const std::vector<std::size_t>& positions) {
    std::vector<City> result;
    result.reserve(positions.size());
    for (std::size_t position : positions)
        result.push_back(ordered[position]);
    return result;
}

}  // namespace

// Joins the English and Chinese names into one key, so a single substring test covers both. The
// newline keeps a query from matching across the end of one name and the start of the other. A
// missing name leaves its side empty. Keys are shared by all languages, and the returned reference
// stays valid while the map grows, because an unordered_map does not move its elements on rehash.
const std::string& CityListCache::searchName(const City& city) {
    auto found = searchNames_.find(city.id);
    if (found != searchNames_.end())
        return found->second;
    std::string key;
    if (const auto en = city.names.find("en"); en != city.names.end())
        key += en->second;
    key += '\n';
    if (const auto zh = city.names.find("zh-Hans"); zh != city.names.end())
        key += zh->second;
    return searchNames_.emplace(city.id, searchForm(key)).first->second;
}

// The returned reference outlives later insertions for other languages, since std::map nodes stay
// put; callers hold it while they call other helpers.
const CityListCache::Ordered& CityListCache::ordered(const std::vector<City>& cities, Language language) {
    if (const auto found = sorted_.find(language); found != sorted_.end())
        return found->second;

    const std::vector<std::size_t> order = collatedOrder(
        language, cities.size(),
        [&](std::size_t i) -> const std::string& { return sortName(cities[i], language); },
        [&](std::size_t i) -> const std::string& { return cities[i].id; });

    Ordered list;
    list.cities.reserve(cities.size());
    list.searchKeys.reserve(cities.size());
    for (std::size_t index : order) {
        list.cities.push_back(cities[index]);
        list.searchKeys.push_back(&searchName(cities[index]));
    }
    return sorted_.emplace(language, std::move(list)).first->second;
}

// Walks the ordered list from front to back, so each country's positions come out ascending, which
// is also name order.
const std::map<std::string, std::vector<std::int64_t>>& CityListCache::groupedPositions(
    const std::vector<City>& cities, Language language) {
    if (const auto found = positionsByCountry_.find(language); found != positionsByCountry_.end())
        return found->second;
    const Ordered& list = ordered(cities, language);
    std::map<std::string, std::vector<std::int64_t>> positions;
    for (std::size_t i = 0; i < list.cities.size(); ++i)
        positions[list.cities[i].countryCode].push_back(static_cast<std::int64_t>(i));
    return positionsByCountry_.emplace(language, std::move(positions)).first->second;
}

std::vector<City> CityListCache::cities(const std::vector<City>& cities, std::string_view query,
                                        Language language, const std::optional<std::string>& countryCode) {
    // The mutex is not recursive, so code under this lock may call the private helpers but not
    // another public method.
    const std::lock_guard lock(mutex_);
    const std::string normalized = normalizedQuery(query);
    const Ordered& list = ordered(cities, language);

    std::vector<std::size_t> positions;
    std::size_t examined = 0;
    const auto keep = [&](std::size_t position) {
        ++examined;
        if (matches(*list.searchKeys[position], normalized))
            positions.push_back(position);
    };
    const auto previous = searches_.find(language);
    // Narrowing needs the same country filter, where two absent filters count as equal. After
    // "par", the query "pari" tests just the cities kept for "par"; going back to "pa" fails the
    // prefix test and scans again.
    if (previous != searches_.end() && previous->second.country == countryCode &&
        normalized.starts_with(previous->second.query)) {
        Search& last = previous->second;
        if (normalized == last.query) {
            // A repeat returns before the search is stored again, so the count has to be reset by
            // hand.
            last.examined = 0;
            return citiesAt(list.cities, last.positions);
        }
        // Every key that holds the longer query holds its prefix too, so the last result is enough.
        for (std::size_t position : last.positions)
            keep(position);
    } else if (!countryCode) {
        // With no filter at all every position is taken untested, which leaves `examined` at 0.
        if (normalized.empty()) {
            positions.resize(list.cities.size());
            std::iota(positions.begin(), positions.end(), std::size_t{0});
        } else {
            for (std::size_t position = 0; position < list.cities.size(); ++position)
                keep(position);
        }
    } else {
        const auto& byCountry = groupedPositions(cities, language);
        // A country code that no city has leaves the positions empty, and that empty result is
        // remembered like any other.
        if (const auto country = byCountry.find(*countryCode); country != byCountry.end()) {
            for (std::int64_t position : country->second) {
                const auto at = static_cast<std::size_t>(position);
                if (normalized.empty())
                    positions.push_back(at);
                else
                    keep(at);
            }
        }
    }

    // The copies are made before `positions` is moved into the stored search. Storing replaces the
    // entry the narrowing branch read from, so it must come after that loop.
    std::vector<City> result = citiesAt(list.cities, positions);
    searches_.insert_or_assign(language, Search{normalized, countryCode, std::move(positions), examined});
    return result;
}

std::optional<std::size_t> CityListCache::examinedByLastSearch(Language language) {
    const std::lock_guard lock(mutex_);
    const auto found = searches_.find(language);
    if (found == searches_.end())
        return std::nullopt;
    return found->second.examined;
}

std::shared_ptr<const WishPlaceIndex> CityListCache::wishIndex(
    const std::function<std::shared_ptr<const WishPlaceIndex>()>& build) {
    const std::lock_guard lock(mutex_);
    // Holding the lock during the build keeps two threads from building at once. A null result is
    // not kept as an answer: the next call builds again.
    if (!wishIndex_)
        wishIndex_ = build();
    return wishIndex_;
}

// `name` is called once per distinct code, on the first call for a language; later calls return
// the kept order without consulting it. It runs with the lock held, so it must not call back into
// the cache.
std::vector<std::string> CityListCache::countryCodes(
    const std::vector<City>& cities, Language language,
    const std::function<std::string(const std::string&)>& name) {
    const std::lock_guard lock(mutex_);
    if (const auto found = sortedCountryCodes_.find(language); found != sortedCountryCodes_.end())
        return found->second;

    std::set<std::string> distinct;
    for (const City& city : cities)
        distinct.insert(city.countryCode);
    const std::vector<std::string> unordered(distinct.begin(), distinct.end());
    std::vector<std::string> names;
    names.reserve(unordered.size());
    for (const std::string& code : unordered)
        names.push_back(name(code));

    std::vector<std::string> codes;
    codes.reserve(unordered.size());
    for (std::size_t index : collatedOrder(
             language, unordered.size(), [&](std::size_t i) -> const std::string& { return names[i]; },
             [&](std::size_t i) -> const std::string& { return unordered[i]; }))
        codes.push_back(unordered[index]);
    return sortedCountryCodes_.emplace(language, std::move(codes)).first->second;
}

std::map<std::string, std::vector<City>> CityListCache::citiesByCountry(const std::vector<City>& cities,
                                                                        Language language) {
    const std::lock_guard lock(mutex_);
    if (const auto found = byCountry_.find(language); found != byCountry_.end())
        return found->second;

    const Ordered& list = ordered(cities, language);
    std::map<std::string, std::vector<City>> grouped;
    for (const auto& [country, positions] : groupedPositions(cities, language)) {
        // Sorts a copy, because searches rely on the shared positions staying in name order. The
        // stable sort keeps that order within a tier: positions 2, 5, 9 with tiers 2, 1, 1 become
        // 5, 9, 2.
        std::vector<std::int64_t> byTier = positions;
        std::stable_sort(byTier.begin(), byTier.end(), [&list](std::int64_t a, std::int64_t b) {
            return list.cities[static_cast<std::size_t>(a)].tier <
                   list.cities[static_cast<std::size_t>(b)].tier;
        });
        std::vector<City>& countryCities = grouped[country];
        countryCities.reserve(byTier.size());
        for (std::int64_t position : byTier)
            countryCities.push_back(list.cities[static_cast<std::size_t>(position)]);
    }
    return byCountry_.emplace(language, std::move(grouped)).first->second;
}

}  // namespace roam
