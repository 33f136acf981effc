#pragma once

#include <optional>
#include <set>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Letters/RouteStampContent.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// Milestones of a long trip (the date line, the equator, halfway, the first sea) and the stamps that
// letters get for them, each kind once per trip. Kinds are always handled in their priority order.
namespace RouteStampRules {

// Picks a stamp's text among the entries of its kind, from the journey's seed and the letter's id.
inline constexpr SplitMix64::Salt stampTextSalt{0xB84927D3A60E51CFULL};
// Route stamps belong to trips at least this long, in km.
inline constexpr double minimumTripKm = 2000;

// The kinds a leg from `from` has crossed by the point at `progress` along its great circle: the
// date line, then the equator. A start on the 180th meridian or on the equator crosses neither.
std::vector<LetterRouteStamp::Kind> crossings(const Coordinate& from, const Coordinate& to, double progress);

// Whether the stretch of the great circle between the fractions `start` and `end` passes over sea on
// the land mask; 33 points are sampled, both ends included.
bool crossesSea(const Coordinate& from, const Coordinate& to, double start, double end);

// The stamp a letter written on the road gets for the milestones its trip has reached by the
// letter's day, or nothing: none on trips under 2,000 km, without a leg progress recorded for the
// day, or without content.
std::optional<LetterRouteStamp> choose(const Letter& letter, const JourneyState& journey, const City& target,
                                       const RouteStampContent* content, const Calendar& calendar);
// The stamp of the first of `candidates`, in priority order, not yet stamped on the letter's trip.
std::optional<LetterRouteStamp> choose(const std::vector<LetterRouteStamp::Kind>& candidates,
                                       const Letter& letter, const JourneyState& journey, const City& target,
                                       const RouteStampContent* content);
// The stamps of all such candidates, in priority order; empty without content.
std::vector<LetterRouteStamp> chooseAll(const std::vector<LetterRouteStamp::Kind>& candidates,
                                        const Letter& letter, const JourneyState& journey, const City& target,
                                        const RouteStampContent* content);

// The kinds already stamped on letters of the trip (an absent trip number matches letters without one).
std::set<LetterRouteStamp::Kind> stampedKinds(std::optional<std::int64_t> trip, const JourneyState& journey);
// What a trip without milestone bookkeeping has reached on its single leg at `progress` by the
// letter's day.
std::vector<LetterRouteStamp::Kind> reachedOnSingleLeg(const Letter& letter, const JourneyState& journey,
                                                       double progress, const Calendar& calendar);
// The stamp of `kind` for the letter, its text drawn from the content's entries of that kind and
// naming the target city. The content holds at least two entries of every kind.
LetterRouteStamp stamp(LetterRouteStamp::Kind kind, const Letter& letter, const JourneyState& journey,
                       const City& target, const RouteStampContent& content);

}  // namespace RouteStampRules

}  // namespace roam
