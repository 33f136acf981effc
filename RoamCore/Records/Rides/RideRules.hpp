#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Journey/RouteCountries.hpp"
#include "RoamCore/Records/Rides/CurrentRide.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// The daily ride: which roster vehicles may run on a walking segment today, the seeded draw of the
// day's vehicle, and the boosted fuel of the tokens spent aboard.
namespace RideRules {

// Slowest multiplier a boosting vehicle may have.
inline constexpr double slowestMultiplier = 1.5;

inline constexpr SplitMix64::Salt guaranteedRideSalt{0xDC8A2035ED569D44ULL};
inline constexpr SplitMix64::Salt rideSalt{0x2D456BAF08E1BD73ULL};

// The day's vehicle and whether it carries the pet straight to the end of its segment.
struct Choice {
    RideVehicle vehicle;
    bool direct = false;
    bool operator==(const Choice&) const = default;
};

// What a call of `travel` used and gave.
struct Travel {
    std::int64_t spent = 0;  // tokens used; the rest stay with the caller
    double fuel = 0;         // a whole number
    bool operator==(const Travel&) const = default;
};

// total × multiplier in exact decimal arithmetic (the multiplier taken as its shortest decimal text,
// so 1.15 is exactly 1.15), floored to a whole number: 100 by 1.15 is 115, where binary floating
// point gives 114. Fuel is always a difference of two scaled running totals, so boosting many small
// amounts loses nothing to flooring. A non-finite multiplier gives the floating-point product.
double scaled(std::int64_t total, double by);
// The same value as an exact integer; absent when it lies outside the 64-bit range or the
// multiplier is not finite.
std::optional<std::int64_t> scaledTokens(std::int64_t total, double by);

// Spends at most `amount` new tokens, after `spentBefore` already spent at this multiplier, towards
// `remaining` fuel: all of them when their fuel falls short, else the fewest that reach it (fuel
// then exactly `remaining`). Nothing for an amount or remaining fuel below 1, or a multiplier that
// is not finite. Throws JourneyError (overflow) when spentBefore + amount leaves the 64-bit range.
Travel travel(std::int64_t amount, std::int64_t remaining, std::int64_t spentBefore, double multiplier);

// What the catalog tells of the land a segment crosses: the tags of the cities at its two ends, the
// latitude of the pet's position and the km left of the segment (the most a ride can carry the pet).
struct RouteLand {
    std::set<std::string> tags;
    double latitude = 0;
    std::optional<double> remainingKm;  // absent: not known, no range is asked
};

// The most a vehicle of one town's streets or of sheltered water carries the pet in a day, by its
// type: a city bus, tram, taxi, tuk-tuk or bicycle, a cable car, a rowboat or a water taxi. Absent for
// a vehicle made for the open road or sea, whose day has no such bound.
std::optional<double> dayRangeKm(const RideVehicle& vehicle);

// Whether the vehicle fits the route: a desert bus or a camel caravan crosses a desert (a city of the
// route has the "desert" tag), the snow road's vehicles run on snow (far from the equator, 45° or more,
// or a mountain city on the route), a boat of the sea sails from or to a city on the coast or an
// island, and a vehicle with a day's range runs only where the km left are within it (a city's own
// tram only at its city's edge, a rowboat only across a short water); every other vehicle runs
// anywhere.
bool landscapeOf(const RideVehicle& vehicle, const RouteLand& land);

// The roster's active vehicles that may run on a segment of that terrain today, in roster order:
// never scheduled ones; a vehicle of the segment's own terrain, or an air vehicle over land (never
// over a walk across water); continent and season lists, when not empty, must hold the position's
// continent and today's season.
std::vector<RideVehicle> candidates(const VehicleRoster& roster, TransitTerrain terrain,
                                    const std::optional<std::string>& continent, RideVehicle::Season season);

// Whether the vehicle runs on a route between those countries: one without country lists anywhere;
// one with a list of countries on a route within one of them; one with home countries on a route
// that starts or ends in one of them. A vehicle with both lists runs where either allows.
bool runsIn(const RideVehicle& vehicle, const RouteCountries& route);
// Whether a city of that country is one of the vehicle's own: every country for a vehicle without
// country lists, else one of its countries or home countries.
bool atHome(const RideVehicle& vehicle, const std::string& country);

// Chance in 100 of a ride on a day with that many days of the segment left: 15 under one day, 30
// under two, 60 otherwise (also when the count is not a number).
int rideChance(double remainingDays);
// Weight of a vehicle in the weighted draw: common 85, rare 12, epic 3, thrice that for a
// short-haul vehicle on the last day of a segment; 0 for named and scheduled vehicles.
std::uint64_t weight(const RideVehicle& vehicle, double remainingDays);

// The day's ride among the candidates, drawing from `random` strictly in the order the rules give.
// A guaranteed ride skips the chance roll and takes a named ride bound for `to`, else a common one
// (short-haul ones first), both direct. Otherwise a chance roll, then on the final walk a named ride
// for `to` half the time (direct), else the weighted draw over common, rare and epic vehicles.
std::optional<Choice> choose(const std::vector<RideVehicle>& candidates, double remainingDays,
                             std::string_view to, bool finalWalk, bool forGuarantee, SplitMix64& random);

// The season of the date's month (Gregorian, in the calendar's time zone), shifted by half a year
// south of the equator: December to February is winter in the north and summer in the south.
RideVehicle::Season season(Instant at, const Calendar& calendar, double latitude);

// The start state of a day's ride draw: (seed xor FNV-1a of the day key) in the high half, the low
// 32 bits of tripCount + 1 in the low half, xor the salt, xor segmentIndex × the golden increment.
std::uint64_t randomState(std::uint32_t seed, std::string_view day, std::int64_t tripCount,
                          std::int64_t segmentIndex, bool guarantee);

// What the journey knows when it looks for a ride on its current walking segment.
struct RideDay {
    TransitTerrain terrain = TransitTerrain::land;  // the segment's
    std::int64_t segmentIndex = 0;
    bool finalWalk = false;                // the segment is the last of the outbound plan
    double remainingDays = 0;              // remaining km / planned median daily km
    std::string destinationId;             // the catalog id of the target city, else the target id
    std::optional<std::string> continent;  // of the pet's position
    RouteCountries countries;              // of the route's two ends
    double latitude = 0;                   // of the pet's position
    double longitude = 0;                  // of the pet's position
    Instant at;                            // the moment of the choice
    std::string day;                       // its day key
    std::uint32_t seed = 0;                // the journey's
    std::int64_t tripCount = 0;            // trips finished before this one
    bool guarantee = false;
    std::optional<RouteLand> land;  // the route's land, when known
};

// The whole daily choice: no ride for a roster without vehicles (no draw is made), else the
// candidates of the day, the seeded choice, and the ride boarded at the start of the day; none when
// the choice is a vehicle whose landscape the route's land, when known, does not have, one of other
// countries than the route's, or one of set hours (a dawn boat) whose light the sky over the pet does
// not give at the moment of the choice.
std::optional<CurrentRide> chooseRide(const VehicleRoster& roster, const RideDay& day,
                                      const Calendar& calendar);

}  // namespace RideRules

}  // namespace roam
