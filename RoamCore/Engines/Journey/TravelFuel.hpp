#pragma once

// The journey's fuel model and its two timers: tokens start a trip, wait for the departure, drive
// the itinerary, fill the travel fund during a stay and bring the pet home; thirty minutes after a
// trip starts the pet departs, six hours after it arrives it turns home.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::JourneyEngine {

// Seconds between the start of a trip (pending) and the departure.
inline constexpr double departureWait = 1800;
// The stay, the way home's rate (at least one km's worth is charged) and the tokens of one km of
// `totalKm`, from their one home.
using roam::distanceTokensPerKm;
using roam::returnTokensPerKm;
using roam::stayLength;
// Days with tokens behind the travel fund's cap.
inline constexpr std::size_t fundHistoryDays = 14;

// Where the tokens `advance` spends come from. Those gathered while pending were counted on the days
// they were used, so spending them at the departure counts no useful day, checks for no ride and
// boards on the latest useful day.
enum class TokenSource {
    usage,             // tokens just used
    pendingDeparture,  // the buffer gathered while pending, spent at the departure
};

// Spends `tokens` (never negative) at `at` by the journey's phase.
void advance(JourneyState& journey, std::int64_t tokens, Instant at, const Surroundings& surroundings,
             TokenSource source);

// Fires the timers due at `at`: the departure of a pending trip, then the return after a stay. Each
// is dated at its due moment, not at `at`.
void checkTime(JourneyState& journey, Instant at, const Surroundings& surroundings);
// The moment the next of those timers falls due (it may lie in the past); none in a phase without one.
// On its open day, with no new tokens, the journey changes with the passing of time at these moments
// alone.
std::optional<Instant> nextTimerDue(const JourneyState& journey);

// Leaves the pending phase at `now` and spends the buffered tokens; nothing in any other phase.
void departNow(JourneyState& journey, Instant now, const Calendar& calendar, const CityCatalog& catalog,
               const std::set<std::string>& wishTags, const std::optional<WishTarget>& wishTarget,
               const std::set<std::string>& revisitCities, const OutboundObserver& onOutbound = {});
void departNow(JourneyState& journey, Instant now, const Surroundings& surroundings);

// Puts `tokens` into the travel fund, never above the median of the recent days with tokens before
// `day`; what does not fit, and any fund above a lowered cap, counts as distance.
void saveFund(JourneyState& journey, std::int64_t tokens, std::string_view day);

// Books `km` the pet moved on `day` in the day's travelled km; nothing for no movement.
void recordTravel(JourneyState& journey, const std::string& day, double km);
// The hop between a city and the hub a plan starts or ends at, which no segment walks: the pet is
// at the city before it sets out and once it has arrived, so the hop is road it covered on `day`.
void travelHop(JourneyState& journey, const Coordinate& from, const Coordinate& to, const std::string& day);
// `advanceByTokens` on the current leg, booking the km the leg moved (fund and tokens) on `day`.
std::optional<std::int64_t> travelOnLeg(JourneyState& journey, std::int64_t tokens,
                                        std::optional<double> trainMultiplier, const std::string& day);

// Adds `tokens` worth of distance to `totalKm` at one km per million tokens, keeping it to a millionth
// of a km.
void addDistanceTokens(JourneyState& journey, std::int64_t tokens);

// The upper median of the tokens of the latest `limit` days with tokens before `before` (all days
// without it); 0 when there is none. Pairs of one date keep their input order.
std::int64_t recentDailyTokens(const std::vector<std::pair<std::string, std::int64_t>>& days,
                               const std::optional<std::string>& before, std::size_t limit);
// The same over the journey's day records (their tokens, 0 when unknown).
std::int64_t recentDailyTokens(const JourneyState& journey, const std::optional<std::string>& before,
                               std::size_t limit);
// The upper median of the km the same days covered as their letters tell them (rides, flights and the
// cheaper way home included); 0 when there is none.
double recentDailyDistanceKm(const JourneyState& journey, const std::string& before, std::size_t limit);
// That median in km.
double recentDailyKm(const JourneyState& journey, const std::optional<std::string>& before,
                     std::size_t limit);
// The median km a trip planned now takes from the recent days before `before`: 300 km without
// history, never under 20 km.
double planningMedianKm(const JourneyState& journey, const std::string& before);
// The median km of the usages' observed tokens over the destination picker's window before `before`;
// absent when it is not positive. For a journey that has no day records yet.
std::optional<double> recentDailyKm(const std::vector<DayUsage>& usages, const std::string& before);

}  // namespace roam::JourneyEngine
