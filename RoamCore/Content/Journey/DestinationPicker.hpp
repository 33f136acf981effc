#pragma once

// Where the pet travels next. Every choice is a pure function of the journey's seed, the trip
// number and the values passed in, so a save always draws the same destination.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Journey/VisitedCities.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::DestinationPicker {

// Distance bands of the draw, by raw value.
enum class Band : std::int64_t {
    reachableToday = 0,  // 0.3 to 0.8 median days away
    wander = 1,          // anything within 5 median days
};
inline constexpr std::array<Band, 2> allBands{Band::reachableToday, Band::wander};
// Absent for a raw value other than 0 or 1.
std::optional<Band> bandFromRaw(std::int64_t raw);

// The tuning constants; the day step reads the median window and the median clamp from here too.
struct Configuration {
    std::int64_t medianWindowDays = 14;     // recent days behind the day step's median distance
    std::int64_t excludedRecentCities = 3;  // latest route cities left out of the draw
    double minimumMedianKm = 20.0;          // a smaller positive median is raised to this
    double assumedMedianKm = 300.0;         // the median when none is known
    double firstFallbackRadiusKm = 150.0;   // first trip: nearest-city radius without history
    double firstNearRadiusMedians = 2.0;    // first trip: nearest-city radius with history
    double reachableLowerMedians = 0.3;
    double reachableUpperMedians = 0.8;
    double farthestMedians = 5.0;  // the wander band's reach
    std::int64_t reachableTodayWeight = 80;
    std::int64_t wanderWeight = 20;
    std::int64_t baseCityWeight = 1;
    std::int64_t unvisitedFactor = 3;
    std::int64_t unstampedCountryFactor = 2;
    std::int64_t wishFactor = 3;
    std::int64_t tagsOnlyWishPercent = 50;  // chance that a wish of tags alone overrides the band
    std::int64_t revisitFactor = 3;
    std::int64_t detailedCityFactor = 2;                  // a city whose level is not "basic"
    std::array<std::int64_t, 4> tierWeights{8, 4, 2, 1};  // tiers 1…4
};
inline constexpr Configuration configuration{};

// Mixed into the trip's starting state when a wish makes the waiting destination be drawn again.
inline constexpr SplitMix64::Salt wishRedrawSalt{0x849D2FA0E65713BCULL};
// Starts the separate roll that decides whether a wish of tags alone is honoured.
inline constexpr SplitMix64::Salt tagsOnlyWishRollSalt{0xC75BA936F1804D2EULL};

// The median the bands are measured in: the assumed median for exactly 0, else at least the
// minimum.
double effectiveMedianKm(double medianKm);

// What the next destination is drawn from, filled by name:
//     pick({.from = home, .currentCityId = "home", .route = route, …, .redrawingForWish = true})
// References only: it lives no longer than the call.
struct PickInput {
    Coordinate from;
    std::string_view currentCityId;  // need not be in the catalog
    const std::vector<std::string>& route;
    const std::set<std::string>& stampedCountries;
    double medianKm = 0;
    const WishTarget& wishTarget;
    const std::set<std::string>& revisitCities;
    const CityCatalog& catalog;
    std::uint32_t seed = 0;
    std::int64_t tripCount = 0;
    bool redrawingForWish = false;     // the draw replaces a target for a wish told since
    VisitedCities* visited = nullptr;  // the journey's own, taken up to date; else looked up for this draw
};

// The next destination of a running journey (a city id).
std::string pick(const PickInput& input);

// The first destination of a new journey: a city with more than basic content within reach when
// there is one, else the nearest fitting city.
std::string first(const Coordinate& from, std::string_view currentCityId,
                  const std::vector<std::string>& route, const std::set<std::string>& stampedCountries,
                  const std::set<std::string>& wishTags, const std::set<std::string>& revisitCities,
                  std::optional<double> historyMedianKm, const CityCatalog& catalog, std::uint32_t seed);

// The band a distance falls in.
Band previewBand(double distanceKm, double medianKm);

// Whether every place the wish names lies beyond the wander band (false for a wish of tags alone
// and when nothing matches).
bool isLongHaulWish(const WishTarget& wishTarget, const Coordinate& from, std::string_view currentCityId,
                    const std::vector<std::string>& route, double medianKm, const CityCatalog& catalog);

}  // namespace roam::DestinationPicker
