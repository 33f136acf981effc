#pragma once

// Finding the places a wish names: locally, by the names of cities, countries and continents
// inside the wish text, or from the remote wish service's free-text answer. Both give the catalog's
// own city ids, country codes and continent identifiers, narrowed to the most specific place named.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>


namespace roam {

class CityCatalog;

// The places of one wish.
struct WishPlaces {
    std::set<std::string> cityIds;
    std::set<std::string> countryCodes;
    std::set<std::string> continents;

    bool operator==(const WishPlaces&) const = default;
};

// Every place name of one catalog in folded form: the active cities' ids and names, the names of
// the countries that have active cities, and the regional names of the continents they lie on.
struct WishPlaceIndex {
    struct Entry {
        std::vector<std::int64_t> cities;  // positions in the catalog's active list; repeats allowed
        std::optional<std::int64_t>
            localCity;                        // the preferred city among those named so in "en" or "zh-Hans"
        std::vector<std::string> countries;   // codes whose "zh-Hans" or "en" name folds to the key
        std::vector<std::string> continents;  // continents one of whose region names folds to the key

        bool operator==(const Entry&) const = default;
    };

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> names;  // folded name → entry
    std::map<std::string, std::set<std::string>> continentsByCountry;        // countries with active cities
    std::set<std::string> continents;                                        // of all active cities
    std::int64_t longestName = 0;                                            // in characters

    explicit WishPlaceIndex(const CityCatalog& catalog);

    // Every key found inside the folded text, tried at each character for lengths of two
    // characters up to the longest key.
    std::map<std::string, const Entry*> matches(std::string_view foldedText) const;
};

// The form in which place names are compared: printable ASCII lower-cased; Chinese characters
// unchanged; anything else folded for case, accents and width, with white space collapsed.
std::string foldPlace(std::string_view text);
// Holds CJK ideographs, kana or Hangul syllables.
bool containsCJK(std::string_view text);

// The catalog's wish index, built on first use and shared afterwards.
std::shared_ptr<const WishPlaceIndex> wishPlaceIndex(const CityCatalog& catalog);

// The places whose names the wish text holds. Latin names of three characters or more must stand
// apart from other letters and digits; Chinese names need two characters. Cities claim their span
// of the text before countries, countries before continents.
WishPlaces matchLocalWishPlaces(const CityCatalog& catalog, std::string_view text);

// The remote service's cities, countries and continents as the catalog's own; names it does not
// know are dropped.
WishPlaces resolveAIWishPlaces(const CityCatalog& catalog, const std::vector<std::string>& cities,
                               const std::vector<std::string>& countries,
                               const std::vector<std::string>& continents);

}  // namespace roam
