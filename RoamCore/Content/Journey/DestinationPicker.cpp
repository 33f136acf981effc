/*
 * Chooses a trip's destination by gathering candidate cities, weighting them and drawing one from
 * a generator seeded by journey seed and trip number. The route is first reduced to canonical ids,
 * from which both the excluded recent cities and the visited set are taken. Pick draws a distance
 * band, lets a wish narrow or widen that pool, then draws a city; first and isLongHaulWish reuse
 * the same candidate helpers. Because each draw consumes generator output, the order and number of
 * draws is part of the result: adding or moving one changes the destinations of existing seeds.
 */
#include "RoamCore/Content/Journey/DestinationPicker.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/World/CanonicalCityId.hpp"

namespace roam::DestinationPicker {

namespace {

constexpr const Configuration& config = configuration;

// Km per degree of latitude on the 6371 km sphere: a city farther north or south than the reach
// in degrees can be skipped without its haversine distance.
constexpr double kmPerDegreeLatitude = 111.19492664455873;

// What a draw needs of the route: the places it holds and its last few entries made canonical, in
// route order. The views point into the catalog and the route, which outlive a pick.
struct CanonicalRoute {
    // Refers to the set obtained through the VisitedCities handed to canonicalRoute, so that
    // object has to stay alive as long as this one.
    const std::unordered_set<std::string>& visited;
    std::vector<std::string_view> tail;
};

// The current city and the excluded ones before it are the most a draw looks back at.
constexpr std::size_t tailLength = static_cast<std::size_t>(configuration.excludedRecentCities) + 1;

CanonicalRoute canonicalRoute(const CityCatalog& catalog, const std::vector<std::string>& route,
                              VisitedCities& visited) {
    CanonicalRoute canonical{visited.of(route, catalog), {}};
    // Starts at most four entries before the end: a route of 10 entries begins at index 6, one of
    // 2 at index 0, and an empty route leaves the tail empty.
    for (auto entry = route.end() - static_cast<std::ptrdiff_t>(std::min(route.size(), tailLength));
         entry != route.end(); ++entry)
        canonical.tail.push_back(canonicalCityIdView(catalog, *entry));
    return canonical;
}

// The last few route cities before the current one: a route that ends with the current city
// does not spend one of the excluded places on it.
std::set<std::string> recentCities(const CanonicalRoute& route, const std::string& current) {
    const std::vector<std::string_view>& entries = route.tail;
    auto end = entries.end();
    // Only one trailing entry is dropped. With a tail a, b, c, d, current d gives a, b, c, while a
    // current city not at the end gives b, c, d. Repeated ids collapse in the set, so fewer than
    // three cities may be excluded.
    if (!entries.empty() && entries.back() == current)
        --end;
    const auto available = static_cast<std::int64_t>(end - entries.begin());
    std::set<std::string> recent;
    for (auto entry = end - std::min(available, config.excludedRecentCities); entry != end; ++entry)
        recent.emplace(*entry);
    return recent;
}

// Every active city but the current one, without the recent ones unless that leaves nothing.
std::vector<const City*> candidates(const std::string& current, const CanonicalRoute& canonicalRoute,
                                    const CityCatalog& catalog) {
    std::vector<const City*> others;
    for (const City& city : catalog.active())
        if (city.id != current)
            others.push_back(&city);
    const std::set<std::string> recent = recentCities(canonicalRoute, current);
    std::vector<const City*> fresh;
    for (const City* city : others)
        if (!recent.contains(city->id))
            fresh.push_back(city);
    // Still empty when the catalog has no active city besides the current one, so callers must
    // handle an empty list.
    return fresh.empty() ? others : fresh;
}

// Tier 1 weighs 8 and tier 4 weighs 1; a stray 0 counts as tier 1 and a stray 9 as tier 4.
std::int64_t tierWeight(std::int64_t tier) {
    // Content guarantees tiers 1…4; the clamp only keeps a stray value inside the table.
    const std::int64_t index = std::clamp<std::int64_t>(tier, 1, 4) - 1;
    return config.tierWeights[static_cast<std::size_t>(index)];
}

// The factors multiply, so they compound: a tier 1 city that is unvisited, in an unstamped
// country, wished for, marked for revisit and detailed gets 8·3·2·3·3·2 = 864, while a visited
// basic tier 4 city with none of these gets 1. No factor is zero, which keeps the total in draw
// above zero.
std::int64_t cityWeight(const City& city, const std::unordered_set<std::string>& visited,
                        const std::set<std::string>& stampedCountries, const WishTarget& wishTarget,
                        const std::set<std::string>& revisitCities) {
    std::int64_t weight = config.baseCityWeight * tierWeight(city.tier);
    if (!visited.contains(city.id))
        weight *= config.unvisitedFactor;
    if (!stampedCountries.contains(city.countryCode))
        weight *= config.unstampedCountryFactor;
    if (!wishTarget.isEmpty() && wishTarget.matches(city))
        weight *= config.wishFactor;
    if (revisitCities.contains(city.id))
        weight *= config.revisitFactor;
    if (city.level != "basic")
        weight *= config.detailedCityFactor;
    return weight;
}

// A weighted index from exactly one output of the generator.
std::size_t draw(const std::vector<std::int64_t>& weights, SplitMix64& generator) {
    // The weights must not be empty or sum to zero, since the total is the divisor below. The band
    // draw always includes the wander weight, and city weights are at least 1.
    std::uint64_t total = 0;
    for (const std::int64_t weight : weights)
        total += static_cast<std::uint64_t>(weight);
    std::uint64_t r = generator.next() % total;
    // Walks the weights, taking each off r until r falls inside one. With 80 and 20, r = 85 passes
    // the first, becomes 5 and lands in the second. An entry of weight 0 can never be chosen,
    // because r is unsigned.
    for (std::size_t index = 0; index < weights.size(); ++index) {
        const auto weight = static_cast<std::uint64_t>(weights[index]);
        if (r < weight)
            return index;
        r -= weight;
    }
    return weights.size() - 1;  // unreachable: r is below the total
}

// Expects at least one city; the callers check for an empty list before drawing.
std::string drawCity(const std::vector<const City*>& cities, const CanonicalRoute& canonicalRoute,
                     const std::set<std::string>& stampedCountries, const WishTarget& wishTarget,
                     const std::set<std::string>& revisitCities, SplitMix64& generator) {
    const std::unordered_set<std::string>& visited = canonicalRoute.visited;
    std::vector<std::int64_t> weights;
    weights.reserve(cities.size());
    for (const City* city : cities)
        weights.push_back(cityWeight(*city, visited, stampedCountries, wishTarget, revisitCities));
    return cities[draw(weights, generator)]->id;
}

// Ties go to the smaller id; absent for an empty list.
std::optional<std::string> nearestCity(const std::vector<const City*>& cities, const Coordinate& from) {
    const City* nearest = nullptr;
    double nearestKm = 0;
    for (const City* city : cities) {
        const double km = from.distanceKm(city->coordinate());
        // The id comparison on equal distances keeps the answer independent of the order of the
        // list.
        if (nearest == nullptr || km < nearestKm || (km == nearestKm && city->id < nearest->id)) {
            nearest = city;
            nearestKm = km;
        }
    }
    if (nearest == nullptr)
        return std::nullopt;
    return nearest->id;
}

std::vector<const City*> matching(const std::vector<const City*>& cities, const WishTarget& wishTarget) {
    std::vector<const City*> matches;
    for (const City* city : cities)
        if (wishTarget.matches(*city))
            matches.push_back(city);
    return matches;
}

std::vector<const City*> within(const std::vector<const City*>& cities, const Coordinate& from,
                                double radiusKm) {
    std::vector<const City*> near;
    for (const City* city : cities)
        if (from.distanceKm(city->coordinate()) <= radiusKm)
            near.push_back(city);
    return near;
}

// Matching active cities other than the current one; recent cities count here.
std::vector<const City*> activeMatches(const CityCatalog& catalog, const std::string& current,
                                       const WishTarget& wishTarget) {
    std::vector<const City*> matches;
    for (const City& city : catalog.active())
        if (city.id != current && wishTarget.matches(city))
            matches.push_back(&city);
    return matches;
}

}  // namespace

std::optional<Band> bandFromRaw(std::int64_t raw) {
    for (const Band band : allBands)
        if (static_cast<std::int64_t>(band) == raw)
            return band;
    return std::nullopt;
}

// Only exactly 0 means unknown and gives 300 km; 5 is raised to 20, and 100 stays 100.
double effectiveMedianKm(double medianKm) {
    if (medianKm == 0)
        return config.assumedMedianKm;
    return std::max(medianKm, config.minimumMedianKm);
}

std::string pick(const PickInput& input) {
    // These names bind by position to the fields of PickInput, so reordering the fields there must
    // be matched here.
    const auto& [from, currentCityId, route, stampedCountries, medianKm, wishTarget, revisitCities, catalog,
                 seed, tripCount, redrawingForWish, visited] = input;
    // Declared before route_, which may keep a reference into it for the whole pick.
    VisitedCities taken;
    const CanonicalRoute route_ = canonicalRoute(catalog, route, visited != nullptr ? *visited : taken);
    const std::string current = canonicalCityId(catalog, currentCityId);
    const std::set<std::string> recent = recentCities(route_, current);

    // With a median of 100 km the near band is 30 to 80 km, the farthest reach 500 km and the
    // latitude reach about 4.5 degrees.
    const double m = effectiveMedianKm(medianKm);
    const double lower = config.reachableLowerMedians * m;
    const double upper = config.reachableUpperMedians * m;
    const double farthest = config.farthestMedians * m;
    // The tiny addition keeps rounding from skipping a city that lies right at the reach.
    const double latitudeReach = farthest / kmPerDegreeLatitude + 1e-9;

    std::vector<const City*> reachableToday;
    std::vector<const City*> wander;
    for (const City& city : catalog.active()) {
        if (city.id == current || recent.contains(city.id))
            continue;
        if (std::abs(city.lat - from.lat) > latitudeReach)
            continue;
        const double km = from.distanceKm(city.coordinate());
        if (km > farthest)
            continue;
        // Cities of the near band are in wander too, so a wander draw can still give a near city,
        // and an empty wander means an empty near band.
        wander.push_back(&city);
        if (lower <= km && km <= upper)
            reachableToday.push_back(&city);
    }

    const std::uint64_t start = seedKey(seed, static_cast<std::uint64_t>(tripCount));
    // A redraw starts from a different state, so it does not simply replay the draws that chose
    // the destination being replaced.
    SplitMix64 generator(redrawingForWish ? start ^ SplitMix64::value(wishRedrawSalt) : start);

    std::vector<const City*> working;
    if (!wander.empty()) {
        // An empty near band gets weight 0, so wander is certain, yet the draw still takes one
        // output and the city draw follows from the second one either way.
        const std::vector<std::int64_t> weights{reachableToday.empty() ? 0 : config.reachableTodayWeight,
                                                config.wanderWeight};
        working = draw(weights, generator) == 0 ? reachableToday : wander;
    }

    if (!wishTarget.isEmpty()) {
        const bool tagsOnly = wishTarget.isTagsOnly();
        // The search for wished cities widens step by step: the drawn band, everything within
        // reach, then any distance, and finally the recent cities as well. The last two steps are
        // only for wishes that are not tags alone.
        std::vector<const City*> matches = matching(working, wishTarget);
        if (matches.empty())
            matches = matching(wander, wishTarget);
        // A wish of tags alone never pulls the pet beyond its reach.
        if (matches.empty() && !tagsOnly)
            matches = matching(candidates(current, route_, catalog), wishTarget);
        if (matches.empty() && !tagsOnly)
            matches = activeMatches(catalog, current, wishTarget);
        if (!matches.empty()) {
            bool honoured = true;
            if (tagsOnly && !redrawingForWish) {
                // The roll has its own generator so that it does not shift the outputs used for
                // the city draw. At 50 percent, a remainder of 49 honours the wish and 50 does
                // not; the band then stands, though matching cities keep their tripled weight. A
                // redraw skips the roll and honours the wish.
                SplitMix64 roll(start ^ SplitMix64::value(tagsOnlyWishRollSalt));
                honoured = roll.next() % 100 < static_cast<std::uint64_t>(config.tagsOnlyWishPercent);
            }
            if (honoured)
                working = std::move(matches);
        }
    }

    // Reached when nothing lies within reach and no wish supplied a city. The nearest candidate is
    // taken without a draw, and the current city is returned if there is no other active one.
    if (working.empty())
        return nearestCity(candidates(current, route_, catalog), from).value_or(current);
    return drawCity(working, route_, stampedCountries, wishTarget, revisitCities, generator);
}

std::string first(const Coordinate& from, std::string_view currentCityId,
                  const std::vector<std::string>& route, const std::set<std::string>& stampedCountries,
                  const std::set<std::string>& wishTags, const std::set<std::string>& revisitCities,
                  std::optional<double> historyMedianKm, const CityCatalog& catalog, std::uint32_t seed) {
    VisitedCities taken;
    const CanonicalRoute route_ = canonicalRoute(catalog, route, taken);
    const std::string current = canonicalCityId(catalog, currentCityId);
    const std::vector<const City*> all = candidates(current, route_, catalog);
    std::vector<const City*> rich;
    for (const City* city : all)
        if (city->level != "basic")
            rich.push_back(city);

    const double history = historyMedianKm.value_or(0);
    // Missing, zero and negative history all give the assumed median here, whereas
    // effectiveMedianKm would raise a negative value to the minimum.
    const double m = history <= 0 ? config.assumedMedianKm : std::max(history, config.minimumMedianKm);

    std::vector<const City*> reachable;
    for (const City* city : rich) {
        const double km = from.distanceKm(city->coordinate());
        if (config.reachableLowerMedians * m <= km && km <= config.reachableUpperMedians * m)
            reachable.push_back(city);
    }
    if (!reachable.empty()) {
        // The first journey counts as trip 0 and has no band draw, so the city comes from the
        // generator's first output.
        SplitMix64 generator(seedKey(seed, 0));
        return drawCity(reachable, route_, stampedCountries, WishTarget::ofTags(wishTags), revisitCities,
                        generator);
    }

    // A history of 100 km searches within 200 km; without history the radius is 150 km.
    const double nearRadius = history > 0 ? config.firstNearRadiusMedians * m : config.firstFallbackRadiusKm;
    if (auto nearest = nearestCity(within(rich, from, nearRadius), from))
        return *nearest;
    // Basic cities are accepted from here on, but only close by; failing that, the nearest
    // detailed city at any distance is preferred over a basic one.
    if (auto nearest = nearestCity(within(all, from, config.firstFallbackRadiusKm), from))
        return *nearest;
    return nearestCity(rich.empty() ? all : rich, from).value_or(current);
}

// Both bounds are included: a median of 300 km puts 90 to 240 km in the near band. Anything nearer
// or farther reports wander, even beyond the five medians that pick would accept.
Band previewBand(double distanceKm, double medianKm) {
    const double m = effectiveMedianKm(medianKm);
    if (config.reachableLowerMedians * m <= distanceKm && distanceKm <= config.reachableUpperMedians * m)
        return Band::reachableToday;
    return Band::wander;
}

bool isLongHaulWish(const WishTarget& wishTarget, const Coordinate& from, std::string_view currentCityId,
                    const std::vector<std::string>& route, double medianKm, const CityCatalog& catalog) {
    if (!wishTarget.hasPlaces())
        return false;
    VisitedCities taken;
    const CanonicalRoute route_ = canonicalRoute(catalog, route, taken);
    const std::string current = canonicalCityId(catalog, currentCityId);
    std::vector<const City*> matches = matching(candidates(current, route_, catalog), wishTarget);
    if (matches.empty())
        matches = activeMatches(catalog, current, wishTarget);
    // Needed because all_of is true for an empty list, which would report an unmatched wish as
    // long haul.
    if (matches.empty())
        return false;
    const double farthest = config.farthestMedians * effectiveMedianKm(medianKm);
    // One match within reach is enough for false. With a median of 100 km, a match at exactly 500
    // km still counts as within reach, in line with the cutoff in pick.
    return std::all_of(matches.begin(), matches.end(),
                       [&](const City* city) { return from.distanceKm(city->coordinate()) > farthest; });
}

}  // namespace roam::DestinationPicker
