/*
 * Works out which cities, countries and continents a wish names, either by scanning free text or
 * by checking lists of names and codes handed in by the caller. City names on both routes pass
 * through foldPlace before they are looked up in a WishPlaceIndex, whose keys were folded the same
 * way. The index stores cities as positions in catalog.active(), so it only makes sense together
 * with the list it was built from. Both routes finish in deduplicatePlaceScopes, which leaves the
 * narrowest places.
 */
#include "RoamCore/Content/World/WishPlaces.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Whether city `a` stands for a shared name rather than `b`: a city in a hinted country, then one
// with more than basic content, then the lower tier, then the smaller id.
bool preferred(const City& a, const City& b, const std::set<std::string>& countryHints) {
    // With an empty hint set both flags are false and the choice falls through to level, tier and
    // id; the index constructor relies on this.
    const bool aHinted = countryHints.contains(a.countryCode);
    const bool bHinted = countryHints.contains(b.countryCode);
    if (aHinted != bHinted)
        return aHinted;
    const bool aBasic = a.level == "basic";
    const bool bBasic = b.level == "basic";
    if (aBasic != bBasic)
        return !aBasic;
    if (a.tier != b.tier)
        return a.tier < b.tier;
    return a.id < b.id;
}

// Names in other languages still enter Entry::cities, but only these two can set localCity, the
// one city field the free-text scan reads.
bool isLocalLanguage(const std::string& language) {
    return language == "en" || language == "zh-Hans";
}

// One index key found in the text, paired with one place it may mean; a key shared by two
// countries yields two candidates.
template <class Value>
struct Candidate {
    std::string folded;
    // Set for any key without CJK characters, so a Cyrillic key gets the word-boundary check too.
    bool isLatin = false;
    std::int64_t priority = 0;  // lower is better
    Value value;
};

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool overlaps(const Span& other) const {
        // Ranges are half-open, so [0, 5) and [5, 9) do not overlap and neighbouring names can
        // both be claimed. An empty range overlaps nothing.
        return begin < end && other.begin < other.end && begin < other.end && other.begin < end;
    }
};

// The first occurrence of the key; a Latin key must not touch a letter or digit on either side.
std::optional<Span> firstOccurrence(std::string_view folded, const std::string& key, bool isLatin) {
    if (isLatin) {
        // Escaping makes a dot in a name match literally. The lookarounds consume nothing, so the
        // span covers the key alone: "rome" is found in "rome, please" but not in "romeo".
        const text::Regex pattern("(?<![\\p{L}\\p{N}])" + text::escapeRegex(key) + "(?![\\p{L}\\p{N}])");
        if (const auto match = pattern.firstMatch(folded))
            return Span{match->range.begin, match->range.end};
        return std::nullopt;
    }
    // CJK text is written without spaces between words, so a plain search has to do; a boundary
    // check would reject names in the middle of a sentence.
    const std::size_t at = folded.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    return Span{at, at + key.size()};
}

// Claims the first free occurrence of each candidate's key, in order.
template <class Value, class Take>
void claim(std::string_view folded, const std::vector<Candidate<Value>>& candidates,
           std::vector<Span>& claimed, Take take) {
    for (const Candidate<Value>& candidate : candidates) {
        const std::optional<Span> span = firstOccurrence(folded, candidate.folded, candidate.isLatin);
        if (!span)
            continue;
        // Candidates with the same key land on the same span, so the earlier one in the sorted
        // order wins and the rest are skipped.
        if (std::any_of(claimed.begin(), claimed.end(),
                        [&](const Span& other) { return other.overlaps(*span); }))
            continue;
        // The span is recorded whatever the callback does with the value, so a second name for a
        // known city still blocks that text for later candidates.
        claimed.push_back(*span);
        take(candidate.value);
    }
}

template <class Value, class Less>
void sortCandidates(std::vector<Candidate<Value>>& candidates, Less less) {
    // Longer keys must come first. In "new york", the 8-character key claims [0, 8), and "york" at
    // [4, 8) is then refused; the other way round the short name would win.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate<Value>& a, const Candidate<Value>& b) {
                         const std::size_t aLength = text::graphemeCount(a.folded);
                         const std::size_t bLength = text::graphemeCount(b.folded);
                         if (aLength != bLength)
                             return aLength > bLength;
                         return less(a, b);
                     });
}

// The most specific place named wins: a city's country and continent, and a country's continents,
// are dropped.
WishPlaces deduplicatePlaceScopes(const std::vector<const City*>& cities,
                                  const std::set<std::string>& countryCodes,
                                  const std::set<std::string>& continents, const WishPlaceIndex& index) {
    WishPlaces places;
    std::set<std::string> cityCountries;
    std::set<std::string> covered;
    for (const City* city : cities) {
        places.cityIds.insert(city->id);
        cityCountries.insert(city->countryCode);
        covered.insert(city->continent);
    }
    // A country dropped in favour of its city adds nothing to covered. If its code maps to both
    // europe and asia and the city lies in europe, a separately named asia is still kept.
    for (const std::string& code : countryCodes) {
        if (cityCountries.contains(code))
            continue;
        places.countryCodes.insert(code);
        const auto found = index.continentsByCountry.find(code);
        if (found != index.continentsByCountry.end())
            covered.insert(found->second.begin(), found->second.end());
    }
    for (const std::string& continent : continents)
        if (!covered.contains(continent))
            places.continents.insert(continent);
    return places;
}

// Looks up the whole folded name, with no search inside it, and considers every city sharing it in
// any indexed language. The result points into active, which must outlive it.
const City* matchAICity(const std::string& folded, const std::set<std::string>& countryHints,
                        const WishPlaceIndex& index, const std::vector<City>& active) {
    const auto found = index.names.find(folded);
    // An entry may exist for a country or continent name alone, in which case its city list is
    // empty.
    if (found == index.names.end() || found->second.cities.empty())
        return nullptr;
    const City* best = nullptr;
    for (const std::int64_t position : found->second.cities) {
        const City& city = active[static_cast<std::size_t>(position)];
        // A city whose name is the same in several languages is listed repeatedly; comparing it
        // with itself never replaces best, so repeats do no harm.
        if (best == nullptr || preferred(city, *best, countryHints))
            best = &city;
    }
    return best;
}

}  // namespace

// ---- folding

std::string foldPlace(std::string_view text) {
    // Quick path for printable ASCII without spaces, such as "Paris" to "paris". The space (0x20)
    // is outside the range, so "New York" goes on to the full fold. Empty text passes the test and
    // comes back empty.
    if (std::all_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x21 && byte <= 0x7E;
        })) {
        std::string lower(text);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    // Text made up of ideographs alone has no case or spacing to fold and is returned as it is.
    const std::u32string scalars = text::codePoints(text);
    if (std::all_of(scalars.begin(), scalars.end(),
                    [](char32_t c) { return text::isCJKUnifiedIdeograph(c); }))
        return std::string(text);
    // Pieces are rejoined with one space, so names that differ only in the width of their gaps
    // share a key.
    std::string joined;
    for (const std::string& piece : text::splitOnWhiteSpace(text::folded(text, text::foldAll))) {
        if (!joined.empty())
            joined += ' ';
        joined += piece;
    }
    return joined;
}

// One character in these ranges is enough, so a mixed key counts as CJK: it is matched without
// word boundaries and accepted from two characters.
bool containsCJK(std::string_view text) {
    const std::u32string scalars = text::codePoints(text);
    return std::any_of(scalars.begin(), scalars.end(), [](char32_t c) {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3040 && c <= 0x30FF) ||
               (c >= 0xAC00 && c <= 0xD7AF);
    });
}

// ---- the index

WishPlaceIndex::WishPlaceIndex(const CityCatalog& catalog) {
    const std::vector<City>& active = catalog.active();
    // A capacity estimate only; more names than this still fit.
    names.reserve(active.size() * 3);
    for (std::size_t i = 0; i < active.size(); ++i) {
        const City& city = active[i];
        const auto position = static_cast<std::int64_t>(i);
        continentsByCountry[city.countryCode].insert(city.continent);
        continents.insert(city.continent);
        // The id is listed under cities but does not set localCity, so the id by itself serves
        // resolveAIWishPlaces and not the free-text scan.
        names[foldPlace(city.id)].cities.push_back(position);
        for (const auto& [language, name] : city.names) {
            Entry& entry = names[foldPlace(name)];
            entry.cities.push_back(position);
            if (!isLocalLanguage(language))
                continue;
            // Settles a shared name once, without hints. Of two cities equal in level, tier 1
            // replaces tier 2 whichever was read first.
            if (!entry.localCity || preferred(city, active[static_cast<std::size_t>(*entry.localCity)], {}))
                entry.localCity = position;
        }
    }
    // Runs after the city loop because that loop fills continentsByCountry; a country with no
    // active city is therefore never indexed.
    for (const auto& [code, countryContinents] : continentsByCountry) {
        const std::optional<LocalizedText> countryNames = catalog.countryNames(code);
        if (!countryNames)
            continue;
        for (const char* language : {"zh-Hans", "en"}) {
            const auto name = countryNames->find(language);
            if (name != countryNames->end())
                names[foldPlace(name->second)].countries.push_back(code);
        }
    }
    // Continents are likewise limited to those of active cities, but their names are indexed in
    // every language the region has.
    for (const auto& [continent, region] : catalog.regularStamps().regions) {
        if (!continents.contains(continent))
            continue;
        for (const auto& [language, name] : region.name)
            names[foldPlace(name)].continents.push_back(continent);
    }
    // Counted in graphemes, not bytes, because it bounds the window length in matches.
    for (const auto& [key, entry] : names)
        longestName = std::max(longestName, static_cast<std::int64_t>(text::graphemeCount(key)));
}

// Tries each run of 2 to longestName graphemes from every start and returns all hits, overlapping
// ones included; claim later chooses between them. The values point into this index, so the caller
// must keep it alive.
std::map<std::string, const WishPlaceIndex::Entry*> WishPlaceIndex::matches(
    std::string_view foldedText) const {
    std::map<std::string, const Entry*> found;
    if (longestName <= 1 || foldedText.empty())
        return found;
    const std::vector<std::size_t> bounds = text::graphemeBoundaries(foldedText);
    // The bounds include both ends of the text: "rome" has 5 bounds and 4 characters, which keeps
    // bounds[start + length] in range.
    const std::size_t characters = bounds.size() - 1;
    const auto longest = static_cast<std::size_t>(longestName);
    for (std::size_t start = 0; start < characters; ++start) {
        // With a longest name of 3, "rome" yields "ro", "rom", "om", "ome" and "me".
        for (std::size_t length = 2; length <= longest && start + length <= characters; ++length) {
            const std::string_view piece =
                foldedText.substr(bounds[start], bounds[start + length] - bounds[start]);
            const auto entry = names.find(piece);
            if (entry != names.end())
                found.emplace(entry->first, &entry->second);
        }
    }
    return found;
}

std::shared_ptr<const WishPlaceIndex> wishPlaceIndex(const CityCatalog& catalog) {
    // The builder borrows the catalog by reference, so it must run while the catalog is alive.
    return catalog.storage().lists.wishIndex(
        [&catalog] { return std::make_shared<const WishPlaceIndex>(catalog); });
}

// ---- matching

WishPlaces matchLocalWishPlaces(const CityCatalog& catalog, std::string_view text) {
    const std::string folded = foldPlace(text);
    if (folded.empty())
        return {};
    // Held until the end of the function, because the entries returned by matches live inside the
    // index.
    const std::shared_ptr<const WishPlaceIndex> index = wishPlaceIndex(catalog);
    const std::vector<City>& active = catalog.active();

    std::vector<Candidate<const City*>> cities;
    std::vector<Candidate<std::string>> countries;
    std::vector<Candidate<std::string>> continents;
    for (const auto& [key, entry] : index->matches(folded)) {
        const bool cjk = containsCJK(key);
        const std::size_t length = text::graphemeCount(key);
        // Two Latin letters name too many things by accident; two Chinese characters are a name.
        if ((!cjk && length < 3) || (cjk && length < 2))
            continue;
        if (entry->localCity) {
            const City* city = &active[static_cast<std::size_t>(*entry->localCity)];
            // Priority decides between keys of equal length: a basic city of tier 3 gets 3 and
            // sorts after a city with fuller content, which gets 0.
            cities.push_back({key, !cjk, city->level == "basic" ? city->tier : 0, city});
        }
        for (const std::string& code : entry->countries)
            countries.push_back({key, !cjk, 0, code});
        for (const std::string& continent : entry->continents)
            continents.push_back({key, !cjk, 0, continent});
    }
    sortCandidates(cities, [](const auto& a, const auto& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return a.value->id < b.value->id;
    });
    const auto byValue = [](const auto& a, const auto& b) { return a.value < b.value; };
    sortCandidates(countries, byValue);
    sortCandidates(continents, byValue);

    // Shared by the three passes below, so their order matters: a key that is both a city and a
    // country, as "singapore" can be, is taken as the city and the country finds its span
    // occupied. Key length decides only within a pass.
    std::vector<Span> claimed;
    std::vector<const City*> matchedCities;
    std::set<std::string> matchedCountries;
    std::set<std::string> matchedContinents;
    claim(folded, cities, claimed, [&](const City* city) {
        // Two different keys can name one city, for example its English and Chinese names in the
        // same text, so the city is kept once by id.
        const bool taken = std::any_of(matchedCities.begin(), matchedCities.end(),
                                       [city](const City* other) { return other->id == city->id; });
        if (!taken)
            matchedCities.push_back(city);
    });
    claim(folded, countries, claimed, [&](const std::string& code) { matchedCountries.insert(code); });
    claim(folded, continents, claimed,
          [&](const std::string& continent) { matchedContinents.insert(continent); });
    return deduplicatePlaceScopes(matchedCities, matchedCountries, matchedContinents, *index);
}

WishPlaces resolveAIWishPlaces(const CityCatalog& catalog, const std::vector<std::string>& cities,
                               const std::vector<std::string>& countries,
                               const std::vector<std::string>& continents) {
    if (cities.empty() && countries.empty() && continents.empty())
        return {};
    const std::shared_ptr<const WishPlaceIndex> index = wishPlaceIndex(catalog);

    std::set<std::string> countryHints;
    // Countries are expected as codes, not names: " fr " becomes "FR" and is kept if an active
    // city has that code, while unknown values are silently dropped.
    for (const std::string& country : countries) {
        std::string code = text::uppercased(text::trimmed(country));
        if (index->continentsByCountry.contains(code))
            countryHints.insert(std::move(code));
    }
    std::set<std::string> keptContinents;
    for (const std::string& continent : continents) {
        // Continents are compared as lower-case ids, so " Europe " is looked up as "europe".
        std::string id = text::lowercased(text::trimmed(continent));
        if (index->continents.contains(id))
            keptContinents.insert(std::move(id));
    }

    constexpr std::string_view citySuffix = " city";
    std::vector<const City*> found;
    for (const std::string& name : cities) {
        const std::string folded = foldPlace(name);
        if (folded.empty())
            continue;
        const City* city = matchAICity(folded, countryHints, *index, catalog.active());
        // The full name is tried first, so a city whose own name ends in " city" is found whole.
        // Only after a miss does "paris city" become "paris" for a second lookup.
        if (city == nullptr && folded.ends_with(citySuffix)) {
            const std::string shorter = text::trimmed(folded.substr(0, folded.size() - citySuffix.size()));
            if (!shorter.empty())
                city = matchAICity(shorter, countryHints, *index, catalog.active());
        }
        if (city != nullptr && std::none_of(found.begin(), found.end(),
                                            [city](const City* other) { return other->id == city->id; }))
            found.push_back(city);
    }
    // The hints double as the country result. With a city found in FR and hints FR and IT, only IT
    // remains as a country.
    return deduplicatePlaceScopes(found, countryHints, keptContinents, *index);
}

}  // namespace roam
