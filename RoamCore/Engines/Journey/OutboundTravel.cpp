/*
 * Moves the pet along its outbound plan and records what the trip leaves behind. advanceItinerary
 * loops over the plan's segments: scheduled crossings wait out useful days, ground segments use up
 * tokens or are finished at once, and leftover tokens flow into the next segment. A returned
 * number is the surplus at the end of the plan, for arriveOutbound to take; no value means the pet
 * is still on its way. Progress is read from legFuel, so path milestones are worked out after the
 * fuel is updated. migrateOutboundPlan puts a fresh plan in place and keeps the way already
 * covered.
 */
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"

#include <algorithm>
#include <array>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Rides/RideRules.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Rules/Rides/RideBook.hpp"
#include "RoamCore/Rules/Road/RouteStampRules.hpp"

namespace roam::JourneyEngine {

namespace {

using Mode = JourneySegment::Mode;
using Kind = LetterRouteStamp::Kind;

bool isScheduled(Mode mode) {
    return mode == Mode::flight || mode == Mode::ferry || mode == Mode::liner;
}

// Boarding sets the countdown to this value and each later useful day takes one off. A liner goes
// from 2 to 1 on the next useful day and lands on the one after; a flight or ferry lands on the
// next.
std::int64_t usefulDaysAboard(Mode mode) {
    return mode == Mode::liner ? 2 : 1;
}

double tripLength(const JourneyState& journey) {
    return journey.outboundTripKm();
}

// The rest of a ground segment at once: a guaranteed or direct ride costs no tokens.
void completeDirectly(JourneyState& journey, const JourneySegment& segment, double remainingKm,
                      double startProgress, bool guarantee, const std::string& day) {
    if (guarantee) {
        journey.days[day].directRide = true;
    }
    journey.totalKm += remainingKm;
    recordTravel(journey, day, remainingKm);
    // A full legFuel marks the leg as finished. It must be set before recordOutboundPath, which
    // reads the end of the covered stretch from the progress. Tokens and travel fund stay
    // untouched.
    journey.legFuel = journey.legCost;
    recordOutboundPath(journey, segment, startProgress);
}

// Whether tokens spent now would move the pet on a ride: not when there are none, nor when the
// travel fund pays the rest of the leg, as it does for the walk out of an airport on landing day.
bool rideWouldCarry(const JourneyState& journey, std::int64_t tokens) {
    // The fund pays first: with 500 fuel left and a fund of 500 a ride would carry nothing, while
    // with a fund of 400 a single token is enough. A negative fund counts as zero.
    return tokens > 0 && journey.remainingFuel() > std::max<std::int64_t>(journey.travelFund, 0);
}

// A ride of the day boards (ticket, crew line, pin and later postcards) once it carries the pet,
// never on the mere draw: a ride that moved it no kilometre has nothing true to tell.
void boardRideIfCarrying(JourneyState& journey, std::int64_t tokens, const std::string& day, Instant at,
                         const Surroundings& surroundings) {
    if (!journey.currentRide || !rideWouldCarry(journey, tokens)) {
        return;
    }
    const DayRecord& record = journey.days[day];
    // Tokens can arrive several times a day, so a vehicle already noted for this trip is not
    // recorded again. The trip under way has the number tripCount + 1, since the count does not
    // include it yet.
    const bool boarded = record.rideVehicleId == journey.currentRide->vehicle.id &&
                         record.rideTripNumber == std::optional<std::int64_t>(journey.tripCount + 1);
    if (!boarded) {
        recordVehicle(journey, journey.currentRide->vehicle, false, day, at, surroundings.calendar,
                      surroundings.catalog);
    }
}

}  // namespace

// Needs a plan in outboundSegments. One call can pass several segments, and it goes on even with
// no tokens left: a walk that ends exactly at an airport still boards the flight in the same call.
std::optional<std::int64_t> advanceItinerary(JourneyState& journey, std::int64_t tokens, Instant at,
                                             const std::string& day, const std::string& boardingDay,
                                             bool newUsefulDay, bool firstObservation,
                                             const Surroundings& surroundings) {
    const VehicleRoster& roster = surroundings.catalog.vehicles();
    // A ride lasts the day it was drawn.
    if (journey.currentRide && journey.currentRide->day != day) {
        journey.currentRide.reset();
    }
    bool rideOffer = false;
    if (firstObservation && !roster.all().empty()) {
        DayRecord& record = journey.days[day];
        // The flag is set before the draw, so the day gets one offer at most. An offer that falls
        // on a train or a scheduled crossing is used up without a ride.
        if (!record.rideEncounterChecked.value_or(false)) {
            record.rideEncounterChecked = true;
            rideOffer = true;
        }
    }

    while (true) {
        // Until the pet is aboard, the vehicle is the one that runs at the hour it boards.
        if (!journey.boardedOn)
            fitDeparture(journey, at, surroundings.catalog);
        const JourneySegment segment =
            journey.outboundSegments->at(static_cast<std::size_t>(journey.segmentIndex));
        const bool ground = !isScheduled(segment.mode);
        if (!ground) {
            if (segment.vehicleId) {
                if (const RideVehicle* vehicle = roster.vehicle(*segment.vehicleId)) {
                    recordVehicle(journey, *vehicle, false, day, at, surroundings.calendar,
                                  surroundings.catalog);
                }
            }
            // Set before the countdown, so the landing day is marked as a flight day as well as
            // the boarding day.
            if (segment.mode == Mode::flight) {
                journey.days[day].hadFlight = true;
            }
            // Only a new useful day after the boarding day counts. More tokens on the same day
            // leave the countdown alone, and so does a day that is not useful.
            if (journey.boardedDay && newUsefulDay && *journey.boardedDay < day) {
                journey.scheduledDaysRemaining -= 1;
                if (journey.scheduledDaysRemaining == 0) {
                    // A crossing adds its whole distance on landing and nothing before. It costs
                    // no tokens, so all of them remain for the next segment.
                    journey.totalKm += segment.km;
                    recordTravel(journey, day, segment.km);
                    journey.legFuel = journey.legCost;
                    recordOutboundPath(journey, segment, 0);
                    journey.boardedOn.reset();
                    journey.boardedDay.reset();
                }
            } else if (!journey.boardedOn) {
                // boardedOn also stops fitDeparture from being called again while the pet is
                // aboard, so the vehicle is no longer refitted to a later hour.
                journey.boardedOn = at;
                journey.boardedDay = boardingDay;
                journey.scheduledDaysRemaining = usefulDaysAboard(segment.mode);
                if (segment.terrain == TransitTerrain::sea) {
                    recordOutboundMilestones(journey, {Kind::firstSea});
                }
            }
            // This holds on the boarding call too, as the countdown starts at 1 or more. At 0 the
            // code falls through to the end of the loop and moves on to the next segment.
            if (journey.scheduledDaysRemaining >= 1) {
                // Tokens that arrive aboard are saved for the road after the crossing.
                saveFund(journey, tokens, day);
                return std::nullopt;
            }
        } else {
            const double progress = journey.legProgress();
            const double remainingKm = segment.km * (1 - progress);
            const bool train = segment.mode == Mode::train;
            const double multiplier = train ? segment.trainMultiplier.value_or(defaultTrainMultiplier) : 1.0;
            // After enough useful days, a segment that a median day would not finish is completed
            // at once. With a median of 300 km and 800 km left, a walk qualifies (300 < 800), but
            // a train with a multiplier of 3 does not (900 is more than 800). A missing median
            // counts as 0, so any distance left qualifies.
            const bool guarantee = firstObservation && journey.outboundUsefulDays >= guaranteeUsefulDays &&
                                   usesOutboundRouteMilestones(journey) &&
                                   multiplier * journey.outboundMedianKm.value_or(0) < remainingKm;
            std::optional<std::int64_t> left;
            bool direct = false;
            if (!train) {
                if (firstObservation && (rideOffer || guarantee)) {
                    std::optional<CurrentRide> ride =
                        chooseRide(journey, segment, remainingKm, at, day, surroundings.calendar,
                                   surroundings.catalog, guarantee);
                    if (!ride) {
                        // The guarantee does not depend on a ride: if none is found, the segment
                        // is still completed, just without a vehicle to record.
                        direct = guarantee;
                    } else {
                        journey.currentRide = *ride;
                        if (ride->direct) {
                            recordVehicle(journey, ride->vehicle, true, day, at, surroundings.calendar,
                                          surroundings.catalog);
                            journey.days[day].rideKm = remainingKm;
                            direct = true;
                        }
                    }
                }
                // Later calls on the same day come through here as well, so a ride drawn before
                // any token could use it boards as soon as one does.
                if (!direct) {
                    boardRideIfCarrying(journey, tokens, day, at, surroundings);
                }
            } else {
                if (segment.vehicleId) {
                    if (const RideVehicle* vehicle = roster.vehicle(*segment.vehicleId)) {
                        recordVehicle(journey, *vehicle, false, day, at, surroundings.calendar,
                                      surroundings.catalog);
                    }
                }
                // Trains draw no ride; only the guarantee can finish their segment at once.
                direct = guarantee;
            }
            if (direct) {
                completeDirectly(journey, segment, remainingKm, progress, guarantee, day);
            } else {
                // travelOnLeg gives back the unused tokens once the leg is finished, possibly 0,
                // and no value while it is not. The two must not be confused: 0 goes on to the
                // next segment, no value ends the call.
                left = travelOnLeg(journey, tokens, train ? std::optional<double>(multiplier) : std::nullopt,
                                   day);
                // Milestones are recorded before the early return, so a stretch that does not
                // finish the segment still counts.
                if (journey.legProgress() > progress) {
                    recordOutboundPath(journey, segment, progress);
                }
                if (!left) {
                    return std::nullopt;
                }
                tokens = *left;
            }
            // Reached only when a ground segment is finished. On an unfinished one the ride and
            // the train's token count stay, so the next call continues from them.
            journey.currentRide.reset();
            journey.trainSpentTokens.reset();
        }

        // The segment is complete.
        const auto count = static_cast<std::int64_t>(journey.outboundSegments->size());
        if (journey.segmentIndex + 1 >= count) {
            return tokens;
        }
        journey.selectOutboundSegment(journey.segmentIndex + 1);
        // The day's first observation is spent once a segment is behind it: the walk out of an
        // airport on landing day draws no ride, so a flight day never tells of a bus beside it.
        firstObservation = false;
    }
}

// The travel fund pays before the new tokens. With 1000 fuel left, a fund of 300 and 900 tokens at
// no multiplier, the fund gives 300, the tokens 700, and 200 are returned. No value means the leg
// is still unfinished. Negative tokens count as zero.
std::optional<std::int64_t> advanceByTokens(JourneyState& journey, std::int64_t tokens,
                                            std::optional<double> trainMultiplier) {
    const std::int64_t remaining = std::max<std::int64_t>(journey.remainingFuel(), 0);
    const std::int64_t fundShare = std::min(remaining, std::max<std::int64_t>(journey.travelFund, 0));
    journey.travelFund -= fundShare;
    const std::int64_t needed = remaining - fundShare;
    tokens = std::max<std::int64_t>(tokens, 0);

    std::int64_t spent = 0;
    std::int64_t fuel = 0;
    if (trainMultiplier) {
        // The tokens spent earlier on this train are passed along, so the multiplier is applied to
        // the running total rather than to each small batch on its own.
        const std::int64_t before = journey.trainSpentTokens.value_or(0);
        const RideRules::Travel travel = RideRules::travel(tokens, needed, before, *trainMultiplier);
        spent = travel.spent;
        fuel = static_cast<std::int64_t>(travel.fuel);
        if (spent > 0) {
            journey.trainSpentTokens = checkedAdd(before, spent, "train tokens");
        }
    } else if (journey.currentRide && journey.currentRide->vehicle.multiplier) {
        CurrentRide& ride = *journey.currentRide;
        const double multiplier = *ride.vehicle.multiplier;
        const RideRules::Travel travel = RideRules::travel(tokens, needed, ride.spentTokens, multiplier);
        spent = travel.spent;
        fuel = static_cast<std::int64_t>(travel.fuel);
        if (const auto record = journey.days.find(ride.day); record != journey.days.end()) {
            // The distance covers the whole ride so far and replaces the old figure. It needs
            // spentTokens from before this batch, so the count is raised only afterwards; the
            // other order would count the batch twice.
            record->second.rideKm =
                (RideRules::scaled(ride.spentTokens, multiplier) + travel.fuel) / outboundTokensPerKm;
        }
        ride.spentTokens = checkedAdd(ride.spentTokens, spent, "ride tokens");
    } else {
        spent = fuel = std::min(needed, tokens);
    }

    const std::int64_t gained = checkedAdd(fundShare, fuel, "leg fuel");
    journey.legFuel = checkedAdd(journey.legFuel, gained, "leg fuel");
    // A returning km costs a tenth of an outbound one, so each of its fuel units is worth ten.
    const std::int64_t weight = outboundTokensPerKm / journey.tokensPerKm();
    addDistanceTokens(journey, gained * weight);
    if (journey.remainingFuel() != 0) {
        return std::nullopt;
    }
    return tokens - spent;
}

void arriveOutbound(JourneyState& journey, Instant at, const std::string& day, std::int64_t surplus) {
    const std::int64_t trip = checkedAdd(journey.tripCount, 1, "trip count");
    // A plan that ends at an airport or a station of the city, or one a short way out, has no walk
    // from it: arriving puts the pet in the city itself.
    if (journey.outboundSegments) {
        if (const std::optional<Coordinate> city = journey.outboundDestination()) {
            travelHop(journey, journey.legTo(), *city, day);
        }
    }
    journey.currentCityId = journey.targetCityId;
    journey.route.push_back(journey.targetCityId);

    DayRecord& record = journey.days[day];
    // Arrivals noted without times get empty entries, so both lists keep matching by index: two
    // such arrivals become none, none, at. The size must be read before the new arrival is added.
    std::vector<std::optional<Instant>> times =
        record.arrivalTimes.value_or(std::vector<std::optional<Instant>>(record.arrivals.size()));
    times.emplace_back(at);
    record.tripNumber = trip;
    record.arrivals.push_back(journey.targetCityId);
    record.arrivalTimes = std::move(times);
    record.arrivalDepartureHint = journey.activeDepartureHint;
    record.outboundArrivalMilestones = journey.outboundRouteMilestones;
    // A day can hold rides of an earlier trip. Their texts must not be shown with this arrival, so
    // only rides with this trip's number are taken; otherwise just the crew notes are.
    record.arrivalRideTexts = record.rideTripNumber == trip ? record.rideTexts : std::nullopt;
    DayRecord::Rides brought;
    if (record.rideTripNumber == trip)
        brought = record.rides();
    else
        brought.crewNotes = record.crewNotes;
    record.arrivalRides = std::move(brought);
    journey.activeDepartureHint.reset();

    if (journey.targetCountryCode) {
        const std::string& code = *journey.targetCountryCode;
        // A country is stamped once in the whole journey; coming back adds neither a stamp nor an
        // entry in newCountries.
        const bool stamped = std::any_of(journey.stamps.begin(), journey.stamps.end(),
                                         [&code](const Stamp& stamp) { return stamp.countryCode == code; });
        if (!stamped) {
            journey.stamps.push_back(Stamp{code, journey.targetCityId, day});
            record.newCountries.push_back(code);
        }
    }

    journey.phase = JourneyState::Phase::staying;
    journey.phaseSince = at;
    saveFund(journey, surplus, day);
}

void recordOutboundPath(JourneyState& journey, const JourneySegment& segment, double startProgress) {
    if (!usesOutboundRouteMilestones(journey) || tripLength(journey) < milestoneTripKm) {
        return;
    }
    const double progress = journey.legProgress();
    // Crossings are looked up from the start of the segment each time, so earlier ones turn up
    // again; the merge in recordOutboundMilestones drops the repeats.
    std::vector<Kind> kinds = RouteStampRules::crossings(segment.from, segment.to, progress);
    if (journey.outboundTripProgress() >= 0.5) {
        kinds.push_back(Kind::halfway);
    }
    const std::vector<Kind> reached = journey.outboundRouteMilestones.value_or(std::vector<Kind>{});
    const bool seaReached = std::find(reached.begin(), reached.end(), Kind::firstSea) != reached.end();
    // A walk counts as reaching the sea only if the stretch just covered crosses it. Ships and
    // planes get this milestone at boarding instead.
    if (segment.mode == Mode::walk && segment.terrain == TransitTerrain::sea && !seaReached &&
        RouteStampRules::crossesSea(segment.from, segment.to, startProgress, progress)) {
        kinds.push_back(Kind::firstSea);
    }
    recordOutboundMilestones(journey, kinds);
}

void recordOutboundMilestones(JourneyState& journey, const std::vector<Kind>& kinds) {
    if (kinds.empty() || tripLength(journey) < milestoneTripKm) {
        return;
    }
    const std::vector<Kind> old = journey.outboundRouteMilestones.value_or(std::vector<Kind>{});
    std::vector<Kind> merged;
    // The fixed order of this list decides the order of the result and leaves no duplicates:
    // halfway joined by dateLine and halfway gives dateLine, halfway.
    for (const Kind kind : {Kind::dateLine, Kind::equator, Kind::halfway, Kind::firstSea}) {
        const auto has = [kind](const std::vector<Kind>& list) {
            return std::find(list.begin(), list.end(), kind) != list.end();
        };
        if (has(old) || has(kinds)) {
            merged.push_back(kind);
        }
    }
    journey.outboundRouteMilestones = std::move(merged);
}

double nextTripMedianKm(const JourneyState& journey, const std::string& before) {
    if (journey.homecoming) {
        return journey.homecoming->medianKm;
    }
    return planningMedianKm(journey, before);
}

namespace {

// A plan from a point on the way that is no city: the planner gets no start city or country and
// keeps the hubs reachable.
void installPlanFromRoad(JourneyState& journey, const Coordinate& from, const City& target, double medianKm,
                         const CityCatalog& catalog) {
    std::vector<JourneySegment> segments =
        ItineraryPlanner::plan({.from = from,
                                .fromCityId = std::nullopt,
                                .fromCountryCode = std::nullopt,
                                .to = target,
                                .medianKm = medianKm,
                                .hubs = catalog.hubs(),
                                .seed = journey.seed,
                                .tripNumber = checkedAdd(journey.tripCount, 1, "trip count"),
                                .vehicles = catalog.vehicles(),
                                .catalog = &catalog,
                                .keepsHubAccess = true});
    // Worked out before the segments are moved into the journey, as the local list must not be
    // read after that. A plan that ends short of the city stores the city's coordinate for the
    // final hop on arrival.
    const bool endsThere = !segments.empty() && segments.back().to == target.coordinate();
    journey.outboundSegments = std::move(segments);
    journey.outboundMedianKm = medianKm;
    if (!endsThere) {
        journey.outboundCityCoordinate = target.coordinate();
    }
    journey.selectOutboundSegment(0);
}

void restoreOutboundUsefulDays(JourneyState& journey) {
    const std::int64_t trip = checkedAdd(journey.tripCount, 1, "trip count");
    std::int64_t count = 0;
    std::optional<std::string> last;
    for (const auto& [key, record] : journey.days) {
        // Days of this trip with 500, 0 and 1200 tokens count as two useful days; a missing token
        // figure counts as 0.
        if (record.tripNumber == trip && record.tokens.value_or(0) > 0) {
            ++count;
            last = key;
        }
    }
    journey.outboundUsefulDays = count;
    journey.outboundLastUsefulDay = last;
}

}  // namespace

void migrateOutboundPlan(JourneyState& journey, const CityCatalog& catalog) {
    using Phase = JourneyState::Phase;
    if (catalog.hubs().empty()) {
        return;
    }
    const std::optional<City> target = catalog.find(journey.targetCityId);
    if (!target || target->isPlaceholder()) {
        return;
    }
    if (journey.petIsHome()) {
        const double median =
            journey.homecoming ? journey.homecoming->medianKm : nextTripMedianKm(journey, journey.openDate);
        // The fuel gathered at home is set aside while setTarget installs the new target, then put
        // back so it is not lost.
        const std::int64_t buffered = journey.legFuel;
        journey.setTarget(journey.targetCityId, journey.homeCoordinate, median, catalog);
        journey.legFuel = buffered;
        if (journey.phase == Phase::pending) {
            restoreOutboundUsefulDays(journey);
        }
        return;
    }
    if (journey.phase != Phase::outbound) {
        return;
    }
    // A leg that is already paid in full, or whose fuel is negative, keeps its present form.
    if (journey.legFuel < 0 || journey.legFuel >= journey.legCost) {
        return;
    }
    const double median = planningMedianKm(journey, journey.openDate);
    if (ItineraryPlanner::isNearLand(journey.legFrom(), journey.legTo(), median)) {
        return;
    }
    // Position, progress, length and terrain are read now, because the new plan replaces the leg
    // they describe.
    const Coordinate position = journey.position();
    const double progress = journey.legProgress();
    const double legKm = journey.legFrom().distanceKm(journey.legTo());
    const TransitTerrain terrain =
        journey.legTerrain.value_or(WorldMapData::terrain(journey.legFrom(), journey.legTo()));
    std::vector<Kind> kinds = RouteStampRules::crossings(journey.legFrom(), journey.legTo(), progress);
    if (terrain == TransitTerrain::sea && progress > 0) {
        kinds.push_back(Kind::firstSea);
    }
    const std::optional<City> current = catalog.find(journey.currentCityId);
    // Only a pet standing exactly on its city's coordinate starts from that city, with its id and
    // country; anywhere else the plan starts from a point on the road.
    if (current && current->coordinate() == position) {
        journey.installOutboundPlan(position, current->id, current->countryCode, *target, median, catalog,
                                    false);
    } else {
        installPlanFromRoad(journey, position, *target, median, catalog);
    }
    // At progress 0.6 on a leg of 1000 km, 600 km are noted as travelled. This comes before the
    // halfway check, which asks for the progress of the whole trip and not just of the new plan.
    journey.outboundDistanceBeforePlan = progress * legKm;
    if (journey.outboundTripProgress() >= 0.5) {
        kinds.push_back(Kind::halfway);
    }
    recordOutboundMilestones(journey, kinds);
    restoreOutboundUsefulDays(journey);
}

}  // namespace roam::JourneyEngine
