/*
 * Picks at most one vehicle for a day's walk and turns tokens spent aboard into fuel with
 * whole-number arithmetic. chooseRide drives the choice: candidates filters the roster,
 * randomState seeds a generator from the journey's data, choose draws from it, and landscapeOf,
 * runsIn and the light check may then reject the drawn vehicle without a second draw. On the fuel
 * side, scaled, scaledTokens and travel share decimalOf, which splits the multiplier into digits
 * and a power of ten, and exactProduct, which multiplies and floors. Nothing here keeps state
 * between calls, so equal inputs give equal rides, as long as the order of the roster and of the
 * draws stays the same.
 */
#include "RoamCore/Records/Rides/RideRules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Sky.hpp"

namespace roam::RideRules {

namespace {

// A 64-bit total times up to 64 bits of multiplier digits needs 128 bits. These types are a GCC
// and Clang extension, and __extension__ keeps pedantic builds from warning about them.
__extension__ typedef unsigned __int128 UInt128;
__extension__ typedef __int128 Int128;

using Tier = RideVehicle::Tier;

constexpr UInt128 kUInt128Max = ~UInt128{0};
// Saturation below zero uses -kInt128Max, one above the type's minimum, so negating a saturated
// value cannot overflow.
constexpr Int128 kInt128Max = static_cast<Int128>(kUInt128Max >> 1);

// A finite multiplier as the decimal its shortest text spells: ±digits × 10^exponent.
struct DecimalMultiplier {
    bool negative = false;
    std::uint64_t digits = 0;
    int exponent = 0;
};

// Reads the shortest text by hand, sign, then digits with at most one point, then an optional
// power: 1.15 becomes digits 115 with exponent -2, and the text "1.5e-7" becomes digits 15 with
// exponent -8. Gives nothing for infinity, NaN or a text it cannot hold exactly, and the callers
// each have their own answer to that.
std::optional<DecimalMultiplier> decimalOf(double multiplier) {
    if (!std::isfinite(multiplier))
        return std::nullopt;
    const std::string textForm = shortestText(multiplier);
    std::string_view rest = textForm;
    DecimalMultiplier d;
    if (!rest.empty() && rest.front() == '-') {
        d.negative = true;
        rest.remove_prefix(1);
    }
    bool anyDigit = false;
    bool inFraction = false;
    while (!rest.empty()) {
        const char c = rest.front();
        if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            // Tested before the multiplication: up to this bound, ten times the digits plus 9
            // still fits in 64 bits, so the next line cannot wrap.
            if (d.digits > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
                return std::nullopt;
            d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
            // Each digit after the point makes the whole-number reading ten times too large, which
            // one step down in the exponent undoes.
            d.exponent -= inFraction ? 1 : 0;
            anyDigit = true;
        } else {
            break;
        }
        rest.remove_prefix(1);
    }
    if (!anyDigit)
        return std::nullopt;
    if (!rest.empty()) {
        if (rest.front() != 'e' && rest.front() != 'E')
            return std::nullopt;
        rest.remove_prefix(1);
        const bool minus = !rest.empty() && rest.front() == '-';
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
            rest.remove_prefix(1);
        // The sign is already taken off, so the bound below tests the size of the power alone. It
        // also keeps the cast to int and the loops of exactProduct small.
        const std::optional<std::int64_t> power = parseInt64(rest);
        if (!power || *power > 400)
            return std::nullopt;
        d.exponent += static_cast<int>(minus ? -*power : *power);
    }
    return d;
}

// floor(total × multiplier), saturated to the 128-bit range (far beyond any real token count).
Int128 exactProduct(std::int64_t total, const DecimalMultiplier& m) {
    // A zero product is never negative, so -0.0 or a total of 0 cannot reach the floor step for
    // negative values.
    const bool negative = (total < 0) != m.negative && total != 0 && m.digits != 0;
    const UInt128 magnitude = total < 0 ? UInt128(0) - UInt128(static_cast<std::uint64_t>(total))
                                        : UInt128(static_cast<std::uint64_t>(total));
    // For a negative total, the subtraction above leaves the magnitude in the low 64 bits and ones
    // above them; the mask removes those. This holds for the smallest 64-bit total too, whose
    // magnitude 2^63 has no positive signed form.
    UInt128 product = (magnitude & 0xFFFFFFFFFFFFFFFFULL) * m.digits;  // < 2^64 × 2^64, no overflow
    bool inexact = false;
    if (m.exponent >= 0) {
        for (int i = 0; i < m.exponent && product != 0; ++i) {
            if (product > kUInt128Max / 10)
                return negative ? -kInt128Max : kInt128Max;
            product *= 10;
        }
    } else {
        for (int i = 0; i < -m.exponent && product != 0; ++i) {
            // Remembers whether a nonzero digit was dropped, since the quotient alone no longer
            // shows it. Stopping at a zero product loses nothing, as the digit that brought it to
            // zero has been looked at.
            inexact = inexact || product % 10 != 0;
            product /= 10;
        }
    }
    if (product > static_cast<UInt128>(kInt128Max))
        return negative ? -kInt128Max : kInt128Max;
    const Int128 value = static_cast<Int128>(product);
    if (!negative)
        return value;
    // Example: -3 by 1.5 gives 3 × 15 = 45, then 4 with a 5 dropped, so the result is -5, the
    // floor of -4.5. At the largest magnitude the extra -1 lands on the type's minimum and still
    // fits.
    return inexact ? -value - 1 : -value;  // floor, not truncation, below zero
}

// The pointer leads into the caller's candidates, so it must be copied into a Choice before that
// vector goes away. Null means that the generator gave no index.
const RideVehicle* pick(const std::vector<const RideVehicle*>& list, SplitMix64& random) {
    const std::optional<std::size_t> index = random.nextIndex(list.size());
    return index ? list[*index] : nullptr;
}

}  // namespace

double scaled(std::int64_t total, double by) {
    const std::optional<DecimalMultiplier> decimal = decimalOf(by);
    // Infinity and NaN pass through floor unchanged, so such a multiplier shows in the result
    // instead of turning into a number that looks valid.
    if (!decimal)
        return std::floor(static_cast<double>(total) * by);
    return static_cast<double>(exactProduct(total, *decimal));
}

std::optional<std::int64_t> scaledTokens(std::int64_t total, double by) {
    const std::optional<DecimalMultiplier> decimal = decimalOf(by);
    if (!decimal)
        return std::nullopt;
    // A saturated product lies far outside the 64-bit range, so the range test below turns it into
    // an absent value as well.
    const Int128 value = exactProduct(total, *decimal);
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

Travel travel(std::int64_t amount, std::int64_t remaining, std::int64_t spentBefore, double multiplier) {
    if (amount < 1 || remaining < 1)
        return {};
    const std::optional<DecimalMultiplier> decimal = decimalOf(multiplier);
    if (!decimal)
        return {};
    // With a multiplier of 1 or more, `remaining` tokens already give at least `remaining` fuel,
    // so no larger count has to be looked at.
    const std::int64_t n = std::min(amount, remaining);
    // Called for its throw alone. Once this sum fits, spentBefore + tokens in gainAfter fits too,
    // because tokens is never above n.
    JourneyEngine::checkedAdd(spentBefore, n, "ride tokens");
    const Int128 base = exactProduct(spentBefore, *decimal);
    // The fuel of the next tokens depends on where the running total stands: at 1.5 the first
    // token gives 1 and the second gives 3 - 1 = 2. Scaling each amount on its own would give 1 +
    // 1 and lose one.
    const auto gainAfter = [&](std::int64_t tokens) {
        return exactProduct(spentBefore + tokens, *decimal) - base;
    };

    const Int128 gain = gainAfter(n);
    if (gain < remaining)
        return Travel{n, static_cast<double>(gain)};
    if (n == 1)
        return Travel{1, static_cast<double>(remaining)};
    std::int64_t lo = 1;
    std::int64_t hi = n;
    // The gain at hi always reaches `remaining` and it never falls as tokens grow, so halving
    // finds the smallest count that is enough. With nothing spent before, a remaining of 10 and
    // 1.5, n is 10 and the search tries 5 (7), 8 (12), 7 (10) and 6 (9), and ends at 7.
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (gainAfter(mid) < remaining)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The last token may bring more than is needed, and that surplus is dropped: at a multiplier
    // of 4 with 10 remaining, 3 tokens are worth 12 but the fuel given is 10.
    return Travel{lo, static_cast<double>(remaining)};
}

std::optional<double> dayRangeKm(const RideVehicle& vehicle) {
    // A day of the type's own work, generous: the longest city bus and tram lines run a few dozen km,
    // a long taxi fare or a strong day on a bicycle about a hundred; a rowboat or a water taxi keeps
    // to a harbour, a canal or a narrow strait.
    struct Range {
        std::string_view type;
        double km;
    };
    static constexpr Range ranges[] = {
        {"bus", 60},     {"double-decker", 60}, {"colectivo", 60},  {"tram", 30},    {"cable-car", 5},
        {"monorail", 5}, {"taxi", 150},         {"tuk-tuk", 50},    {"scooter", 80}, {"bicycle", 100},
        {"rowboat", 10}, {"water-taxi", 20},    {"canal-boat", 20},
    };
    for (const Range& range : ranges)
        if (vehicle.type == range.type)
            return range.km;
    // landscapeOf reads this as no limit, so a new town vehicle type without a row in the table
    // would be accepted at any distance.
    return std::nullopt;
}

bool landscapeOf(const RideVehicle& vehicle, const RouteLand& land) {
    // Comes first so that the limit also binds the vehicles that a later rule would accept. A
    // distance equal to the range still passes, and an unknown distance skips the test.
    if (const std::optional<double> range = dayRangeKm(vehicle);
        range && land.remainingKm && *land.remainingKm > *range)
        return false;
    if (vehicle.type == "desert-bus" || vehicle.type == "camel-caravan")
        return land.tags.contains("desert");
    // Boats of the sea tell of salt water and gulls: a crossing between two inland cities is a lake's.
    if (vehicle.terrain == TransitTerrain::sea)
        return land.tags.contains("coast") || land.tags.contains("island");
    // A vehicle without a set compares unequal here and falls through to the last line. The
    // absolute value makes latitude -50 count as snow country just like 50.
    if (vehicle.set == std::optional<std::string>("snow-road"))
        return std::abs(land.latitude) >= 45 || land.tags.contains("mountain") || land.tags.contains("snow");
    return true;
}

// Roster order is kept on purpose: choose walks this list by index and by running weight, so
// another order would give other vehicles for the same seed.
std::vector<RideVehicle> candidates(const VehicleRoster& roster, TransitTerrain terrain,
                                    const std::optional<std::string>& continent, RideVehicle::Season season) {
    std::vector<RideVehicle> result;
    for (const RideVehicle& v : roster.all()) {
        if (v.tier == Tier::scheduled)
            continue;
        // A walk across water is told from a boat (the night at sea, the ship's lights on the waves), so
        // only the sea's own vehicles carry it; a flight over the water is the scheduled one. Over land an
        // air vehicle lifts the pet off the road and sets it down on it again.
        const bool overLand = terrain == TransitTerrain::land && v.terrain == TransitTerrain::air;
        if (v.terrain != terrain && !overLand)
            continue;
        // An unknown continent rules out the vehicles that list continents, while those with an
        // empty list stay in.
        if (!v.continents.empty() && (!continent || std::find(v.continents.begin(), v.continents.end(),
                                                              *continent) == v.continents.end()))
            continue;
        if (!v.seasons.empty() && std::find(v.seasons.begin(), v.seasons.end(), season) == v.seasons.end())
            continue;
        result.push_back(v);
    }
    return result;
}

bool runsIn(const RideVehicle& vehicle, const RouteCountries& route) {
    // Needed as a case of its own: with both lists empty the searches below find nothing, and a
    // vehicle without limits would be refused everywhere.
    if (vehicle.countries.empty() && vehicle.homeCountries.empty())
        return true;
    const std::optional<std::string> within = route.within();
    return (within && std::find(vehicle.countries.begin(), vehicle.countries.end(), *within) !=
                          vehicle.countries.end()) ||
           std::any_of(vehicle.homeCountries.begin(), vehicle.homeCountries.end(),
                       [&route](const std::string& home) { return route.touches(home); });
}

// Unlike runsIn, this asks about a single country, so both lists are searched in the same way.
bool atHome(const RideVehicle& vehicle, const std::string& country) {
    const auto holds = [&country](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), country) != list.end();
    };
    return (vehicle.countries.empty() && vehicle.homeCountries.empty()) || holds(vehicle.countries) ||
           holds(vehicle.homeCountries);
}

int rideChance(double remainingDays) {
    if (remainingDays < 1)
        return 15;
    if (remainingDays < 2)
        return 30;
    return 60;
}

std::uint64_t weight(const RideVehicle& vehicle, double remainingDays) {
    std::uint64_t base = 0;
    switch (vehicle.tier) {
        case Tier::common:
            base = 85;
            break;
        case Tier::rare:
            base = 12;
            break;
        case Tier::epic:
            base = 3;
            break;
        case Tier::named:
        case Tier::scheduled:
            // Returning at once keeps these tiers at 0 even on a short-haul last day; named
            // vehicles come into play through their own list in choose.
            return 0;
    }
    return vehicle.shortHaul && remainingDays < 1 ? base * 3 : base;
}

// Each call to `random` moves the generator on, so adding, removing or reordering a draw changes
// the later picks of the same day. The result is absent when the chance roll fails or no candidate
// can be taken.
std::optional<Choice> choose(const std::vector<RideVehicle>& candidates, double remainingDays,
                             std::string_view to, bool finalWalk, bool forGuarantee, SplitMix64& random) {
    std::vector<const RideVehicle*> named;
    for (const RideVehicle& v : candidates)
        if (v.tier == Tier::named && v.destinationCityId == to)
            named.push_back(&v);

    if (forGuarantee) {
        if (const RideVehicle* v = pick(named, random))
            return Choice{*v, true};
        std::vector<const RideVehicle*> common;
        for (const RideVehicle& v : candidates)
            if (v.tier == Tier::common)
                common.push_back(&v);
        // The long-haul vehicles are dropped only if a short-haul one exists; without this test
        // the list could end up empty and the guarantee would fail.
        if (std::any_of(common.begin(), common.end(), [](const RideVehicle* v) { return v->shortHaul; }))
            std::erase_if(common, [](const RideVehicle* v) { return !v->shortHaul; });
        if (const RideVehicle* v = pick(common, random))
            return Choice{*v, true};
        return std::nullopt;
    }

    // The roll is 0 to 99, so a chance of 15 is met by 0 to 14.
    const std::uint64_t roll = random.next() % 100;
    if (roll >= static_cast<std::uint64_t>(rideChance(remainingDays)))
        return std::nullopt;
    // The tests stand in this order so that the 50 in 100 draw is made only when a named ride is
    // possible; on other days the weighted draw uses the number right after the chance roll.
    if (finalWalk && !named.empty() && random.next() % 100 < 50) {
        if (const RideVehicle* v = pick(named, random))
            return Choice{*v, true};
    }
    std::uint64_t total = 0;
    for (const RideVehicle& v : candidates)
        total += weight(v, remainingDays);
    // Reached with no candidates or with named ones alone, and it keeps the modulo below from
    // dividing by zero.
    if (total == 0)
        return std::nullopt;
    // Each vehicle owns a stretch as long as its weight. With one common, one rare and one epic in
    // that order the total is 100, and r = 90 passes the common 85, leaves 5 and falls within the
    // rare 12. A weight of 0 can never match.
    std::uint64_t r = random.next() % total;
    for (const RideVehicle& v : candidates) {
        const std::uint64_t w = weight(v, remainingDays);
        if (r < w)
            return Choice{v, false};
        r -= w;
    }
    return std::nullopt;
}

RideVehicle::Season season(Instant at, const Calendar& calendar, double latitude) {
    static constexpr RideVehicle::Season order[] = {RideVehicle::Season::winter, RideVehicle::Season::spring,
                                                    RideVehicle::Season::summer, RideVehicle::Season::autumn};
    const int month = Calendar::gregorian(calendar.timeZoneID()).month(at);
    // The remainder moves December to 0, next to January and February, so that dividing by 3 gives
    // whole seasons. July in the south is 7 / 3 = 2, plus 2, modulo 4 = 0, which is winter;
    // `order` must therefore start with winter.
    const int index = ((month % 12) / 3 + (latitude < 0 ? 2 : 0)) % 4;
    return order[index];
}

// Mixes in all that sets one draw apart from another, so asking again on the same day repeats the
// ride, while another segment or a guaranteed draw starts from a different state.
std::uint64_t randomState(std::uint32_t seed, std::string_view day, std::int64_t tripCount,
                          std::int64_t segmentIndex, bool guarantee) {
    const std::uint32_t high = seed ^ fnv1a32(day);
    const std::uint64_t key = seedKey(high, static_cast<std::uint64_t>(tripCount) + 1);
    const SplitMix64::Salt salt = guarantee ? guaranteedRideSalt : rideSalt;
    return key ^ SplitMix64::value(salt) ^ (static_cast<std::uint64_t>(segmentIndex) * SplitMix64::increment);
}

std::optional<CurrentRide> chooseRide(const VehicleRoster& roster, const RideDay& day,
                                      const Calendar& calendar) {
    if (roster.all().empty() && roster.retired().empty())
        return std::nullopt;
    const std::vector<RideVehicle> found =
        candidates(roster, day.terrain, day.continent, season(day.at, calendar, day.latitude));
    SplitMix64 random(randomState(day.seed, day.day, day.tripCount, day.segmentIndex, day.guarantee));
    std::optional<Choice> choice =
        choose(found, day.remainingDays, day.destinationId, day.finalWalk, day.guarantee, random);
    // A vehicle whose ride is a landscape the route does not have, or a town vehicle of another country
    // (its crew named as people are there), leaves the day without a ride; the draw stays that of the
    // whole roster, so every other day keeps the ride it had.
    if (!choice || (day.land && !landscapeOf(choice->vehicle, *day.land)) ||
        !runsIn(choice->vehicle, day.countries))
        return std::nullopt;
    if (const std::optional<Sky::Need> hours = choice->vehicle.departureLight;
        hours && !Sky::gives(*hours, day.latitude, day.longitude, day.at))
        return std::nullopt;
    // The choice holds its own copy of the vehicle, so moving it out leaves the roster and the
    // candidates untouched.
    return CurrentRide{std::move(choice->vehicle), calendar.startOfDay(day.at), day.day, choice->direct, 0};
}

}  // namespace roam::RideRules
