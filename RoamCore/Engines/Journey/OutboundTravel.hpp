#pragma once

// Moving the pet along its outbound itinerary: tokens become progress on the current segment,
// scheduled vehicles take whole useful days, walks may get a ride, long trips note their route
// milestones, and the last segment ends at the target city.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::JourneyEngine {

// A train segment without its own multiplier runs at this multiple of the planned median.
inline constexpr double defaultTrainMultiplier = 6.0;
// From this useful day on, a long remaining segment may be completed at once.
inline constexpr std::int64_t guaranteeUsefulDays = 4;
// Route milestones are only noted on trips at least this long, in km.
inline constexpr double milestoneTripKm = 2000;

// Spends one observation's tokens on the plan, through as many segments as they complete. Gives the
// unspent tokens when the destination is reached, else nothing. Requires a plan.
std::optional<std::int64_t> advanceItinerary(JourneyState& journey, std::int64_t tokens, Instant at,
                                             const std::string& day, const std::string& boardingDay,
                                             bool newUsefulDay, bool firstObservation,
                                             const Surroundings& surroundings);

// Spends tokens on the current leg, the travel fund first; on a train or a boosting ride at their
// multiplier. Gives the unspent tokens when the leg is complete, else nothing.
std::optional<std::int64_t> advanceByTokens(JourneyState& journey, std::int64_t tokens,
                                            std::optional<double> trainMultiplier);

// The arrival at the target city on `day`; the surplus goes into the travel fund.
void arriveOutbound(JourneyState& journey, Instant at, const std::string& day, std::int64_t surplus);

// Whether this trip notes route milestones; a query of the journey state, which the route stamps share.
using roam::usesOutboundRouteMilestones;
// Notes the milestones the segment's path has reached since `startProgress`.
void recordOutboundPath(JourneyState& journey, const JourneySegment& segment, double startProgress);
// Adds milestones to the trip's list, each once, in their priority order.
void recordOutboundMilestones(JourneyState& journey, const std::vector<LetterRouteStamp::Kind>& kinds);

// The median km the next trip would be planned with.
double nextTripMedianKm(const JourneyState& journey, const std::string& before);

// Gives a trip saved before itineraries existed a plan, keeping the fuel and distance it had.
void migrateOutboundPlan(JourneyState& journey, const CityCatalog& catalog);

}  // namespace roam::JourneyEngine
