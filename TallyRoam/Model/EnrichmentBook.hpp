#pragma once

// What the weather and the letter enrichment keep between their attempts: the home weather's last try,
// each pet city's, how often each letter and place fact was tried, and what is being fetched now. The
// model holds one and changes it through `AppModel::updateEnrichmentBook`.
//
// No view follows it, so a change emits nothing: the attempts are written on every scan and a signal
// would only make each write pay for a comparison nobody reads.
//
//     model.updateEnrichmentBook([&](EnrichmentBook& book) { book.enrichingLetters.insert(id); });

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"

namespace roam::app {

// A place-fact look-up: one letter in one language.
struct PlaceKey {
    std::int64_t letterID = 0;
    Language language = Language::en;
    auto operator<=>(const PlaceKey&) const = default;
};

// The last home-weather attempt: for which city, and when.
struct WeatherAttempt {
    std::string cityID;
    Instant at;
    bool operator==(const WeatherAttempt&) const = default;
};

struct EnrichmentBook {
    bool homeWeatherLoading = false;
    std::optional<WeatherAttempt> homeWeatherAttempt;
    std::map<std::string, Instant> petWeatherAttempts;    // by city id
    std::map<std::int64_t, std::int64_t> enrichAttempts;  // tries by letter id
    std::map<PlaceKey, std::int64_t> placeAttempts;       // tries by look-up
    std::set<PlaceKey> enrichingPlaces;
    std::set<std::int64_t> enrichingLetters;
    bool operator==(const EnrichmentBook&) const = default;
};

}  // namespace roam::app
