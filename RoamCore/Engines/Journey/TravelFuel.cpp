/*
 * Turns tokens into movement through the phases home, pending, outbound, staying and returning.
 * `advance` is the hub: it trims the travel fund, marks the day, then buffers, spends or saves the
 * tokens by phase. `checkTime` fires the two timers, which change the phase and call `advance`
 * again for the new leg, so one late check can carry a journey through several phases. The fund's
 * cap and the planned trip length both come from medians of recent days with tokens, and tokens
 * that do not fit the fund are booked as distance.
 */
#include "RoamCore/Engines/Journey/TravelFuel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Engines/Journey/DayEnd.hpp"
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"
#include "RoamCore/Records/Usage/TokenRates.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Rules/Letters/DepartureHints.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::JourneyEngine {

namespace {

using Phase = JourneyState::Phase;

// The longer of two limits applies, and a trip exactly at it is not long: a median of 300 km asks
// for more than 900 km, a median of 100 km for more than 600 km.
bool isLongHaul(double distanceKm, double medianKm) {
    return distanceKm > std::max(3 * medianKm, 600.0);
}

// Reports outbound progress after an itinerary step: every step of a long trip (a buffered departure
// first names its boarding day), only the arrival of a shorter one.
void observe(const JourneyState& journey, const Surroundings& surroundings, const std::string& day,
             const std::string& boardingDay, bool arrived) {
    const std::optional<Coordinate> destination = journey.outboundDestination();
    if (!destination || !journey.outboundMedianKm) {
        return;
    }
    const double distance = destination->distanceKm(journey.homeCoordinate);
    // The count of useful days is given on arrival alone; steps before that carry none.
    const std::optional<std::int64_t> usefulDays =
        arrived ? std::optional<std::int64_t>(journey.outboundUsefulDays) : std::nullopt;
    if (isLongHaul(distance, *journey.outboundMedianKm)) {
        // Both days are reported, the boarding day first. Fuel gathered at 23:50 departs at 00:20,
        // so the boarding day is the day before `day`.
        if (boardingDay != day) {
            surroundings.report(OutboundObservation{boardingDay, true, std::nullopt});
        }
        surroundings.report(OutboundObservation{day, true, usefulDays});
    } else if (arrived) {
        surroundings.report(OutboundObservation{day, false, usefulDays});
    }
}

std::int64_t returnLegCost(double distanceKm) {
    const double tokens = std::trunc(distanceKm * static_cast<double>(returnTokensPerKm));
    // 2^63 as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // This test has to come before the cast, since converting a double outside the 64-bit range is
    // undefined. The lower bound itself, -2^63, still fits.
    if (!std::isfinite(tokens) || tokens >= limit || tokens < -limit) {
        throw JourneyError(JourneyError::Kind::overflow,
                           "The cost of the way home is not a finite 64-bit amount.");
    }
    // Even a way home of 0 km costs one km's worth, so the leg cost is never zero.
    return std::max(static_cast<std::int64_t>(tokens), returnTokensPerKm);
}

void startReturn(JourneyState& journey, Instant at, const Surroundings& surroundings) {
    // Read before the plan is cleared, as the destination belongs to the outbound plan; a journey
    // that gives none turns round at the end of its current leg.
    const Coordinate destination = journey.outboundDestination().value_or(journey.legTo());
    journey.clearOutboundPlan();
    journey.phase = Phase::returning;
    journey.phaseSince = at;
    journey.setLegFrom(destination);
    journey.setLegTo(journey.homeCoordinate);
    // Needs both ends of the leg set above, because the terrain is looked up from them.
    journey.legTerrain = surroundings.catalog.legTerrain(journey.legFrom(), journey.legTo(),
                                                         journey.currentCityId, journey.homeCityId);
    journey.targetCityId = journey.homeCityId;
    journey.targetCountryCode.reset();
    journey.legCost = returnLegCost(journey.homeCoordinate.distanceKm(destination));
    journey.legFuel = 0;
    // No new tokens, but the travel fund saved so far is spent first on any leg, so the pet sets
    // off at once and may even reach home within this call.
    advance(journey, 0, at, surroundings, TokenSource::usage);
}

}  // namespace

void advance(JourneyState& journey, std::int64_t tokens, Instant at, const Surroundings& surroundings,
             TokenSource source) {
    const std::string day = DayKey::string(at, surroundings.calendar);
    bool started = false;
    bool newUsefulDay = false;
    bool rideCheck = false;
    // Adding nothing still applies the day's cap: whatever the fund holds above it turns into
    // distance before any phase can spend it.
    saveFund(journey, 0, day);
    if (tokens > 0) {
        if (source == TokenSource::usage) {
            rideCheck = true;
            const bool countsUsefulDays = journey.phase == Phase::home || journey.phase == Phase::pending ||
                                          journey.phase == Phase::outbound;
            // Day keys sort as dates, so a day counts once however often tokens arrive on it, and
            // a day earlier than the last counted one does not count. Tokens used at home or while
            // pending count too, provided a plan exists.
            if (countsUsefulDays && journey.outboundSegments &&
                (!journey.outboundLastUsefulDay || *journey.outboundLastUsefulDay < day)) {
                journey.outboundUsefulDays = checkedAdd(journey.outboundUsefulDays, 1, "useful day count");
                journey.outboundLastUsefulDay = day;
                newUsefulDay = true;
            }
        }
        // A day with fresh tokens belongs to the coming or current trip; a day on which the pet
        // arrived keeps the trip number of that arrival.
        DayRecord& record = journey.days[day];
        if (record.arrivals.empty()) {
            record.tripNumber = checkedAdd(journey.tripCount, 1, "trip count");
        }
        started = true;
    }

    switch (journey.phase) {
        case Phase::home:
            if (started) {
                journey.phase = Phase::pending;
                journey.phaseSince = at;
                // Set rather than added: the first tokens of a trip begin a fresh buffer, which
                // later tokens join while the trip is pending.
                journey.legFuel = tokens;
            }
            return;
        case Phase::pending:
            if (tokens > 0) {
                journey.legFuel = checkedAdd(journey.legFuel, tokens, "buffered fuel");
            }
            return;
        case Phase::outbound: {
            // A trip without an itinerary is a single leg, with no rides, trains or progress
            // reports.
            if (!journey.outboundSegments) {
                if (const std::optional<std::int64_t> surplus =
                        travelOnLeg(journey, tokens, std::nullopt, day)) {
                    arriveOutbound(journey, at, day, *surplus);
                }
                return;
            }
            bool firstObservation = false;
            // True for the first tokens used on a day while outbound. The departure's buffer
            // leaves the mark alone, so fresh tokens later that day can still be the first
            // observation.
            if (rideCheck && (!journey.outboundRideCheckedOn || *journey.outboundRideCheckedOn < day)) {
                journey.outboundRideCheckedOn = day;
                firstObservation = true;
            }
            const std::string boardingDay =
                source == TokenSource::pendingDeparture ? journey.outboundLastUsefulDay.value_or(day) : day;
            const std::optional<std::int64_t> surplus = advanceItinerary(
                journey, tokens, at, day, boardingDay, newUsefulDay, firstObservation, surroundings);
            // Reported before the arrival is booked, while the journey still holds the destination
            // and median the report is built from.
            observe(journey, surroundings, day, boardingDay, surplus.has_value());
            if (surplus) {
                arriveOutbound(journey, at, day, *surplus);
            }
            return;
        }
        case Phase::staying:
            saveFund(journey, std::max<std::int64_t>(tokens, 0), day);
            return;
        case Phase::returning: {
            const std::optional<std::int64_t> surplus = travelOnLeg(journey, tokens, std::nullopt, day);
            if (!surplus) {
                return;
            }
            // Must precede the next call: with the phase still returning, the surplus would be
            // spent on the way home again. A surplus of 0 leaves the pet at home.
            arriveHome(journey, at, surroundings);
            // Now at home: a positive surplus starts the next trip.
            advance(journey, *surplus, at, surroundings, TokenSource::usage);
            return;
        }
    }
}

// The timers are tested one after the other, not as alternatives: if the late departure leaves the
// journey staying, the stay is tested in the same call. Each step gets its due moment, so pending
// since 10:00 and checked at 20:00 still departs at 10:30.
void checkTime(JourneyState& journey, Instant at, const Surroundings& surroundings) {
    if (journey.phase == Phase::pending) {
        const Instant due = journey.phaseSince.advanced(departureWait);
        if (at >= due) {
            departNow(journey, due, surroundings);
        }
    }
    if (journey.phase == Phase::staying) {
        const Instant due = journey.phaseSince.advanced(stayLength);
        if (at >= due) {
            startReturn(journey, due, surroundings);
        }
    }
}

std::optional<Instant> nextTimerDue(const JourneyState& journey) {
    switch (journey.phase) {
        case Phase::pending:
            return journey.phaseSince.advanced(departureWait);
        case Phase::staying:
            return journey.phaseSince.advanced(stayLength);
        case Phase::home:
        case Phase::outbound:
        case Phase::returning:
            return std::nullopt;
    }
    return std::nullopt;
}

void departNow(JourneyState& journey, Instant now, const Calendar& calendar, const CityCatalog& catalog,
               const std::set<std::string>& wishTags, const std::optional<WishTarget>& wishTarget,
               const std::set<std::string>& revisitCities, const OutboundObserver& onOutbound) {
    const WishTarget target = resolveWishTarget(wishTags, wishTarget);
    const Surroundings surroundings{calendar, catalog, target, revisitCities, onOutbound};
    departNow(journey, now, surroundings);
}

void departNow(JourneyState& journey, Instant now, const Surroundings& surroundings) {
    if (journey.phase != Phase::pending) {
        return;
    }
    // Taken while the phase is still pending and before the buffer is emptied.
    journey.activeDepartureHint = pendingDepartureHint(journey, surroundings.catalog, surroundings.calendar);
    if (journey.remoteContentByTrip) {
        const std::int64_t trip = checkedAdd(journey.tripCount, 1, "trip count");
        (*journey.remoteContentByTrip)[trip] = TripContentSnapshot{journey.targetCityId, std::nullopt};
    }
    // The buffer leaves `legFuel` before it is spent. Left there, it would count once as fuel
    // already on the leg and again as the tokens passed to `advance`.
    const std::int64_t buffered = journey.legFuel;
    journey.legFuel = 0;
    journey.phase = Phase::outbound;
    journey.phaseSince = now;
    journey.homecoming.reset();
    journey.homecomingRevisitCities.reset();
    journey.didRedrawForWish.reset();
    // A plan that sets out from an airport or a station of the home city, or one a short way out,
    // has no walk to it: leaving home puts the pet there.
    if (journey.outboundSegments && journey.segmentIndex == 0) {
        travelHop(journey, journey.homeCoordinate, journey.legFrom(),
                  DayKey::string(now, surroundings.calendar));
    }
    // Comes last because the phase must already be outbound; in the pending phase `advance` would
    // only put the tokens back into the buffer.
    advance(journey, buffered, now, surroundings, TokenSource::pendingDeparture);
}

// `tokens` must not be negative, or the fund would shrink. With a cap of 5 million, a fund of 4
// million and 2 million tokens, 1 million is saved and 1 million becomes distance. With a fund of
// 8 million, 3 million are cut and all 2 million new ones become distance too.
void saveFund(JourneyState& journey, std::int64_t tokens, std::string_view day) {
    // Only days before `day` count, so tokens used today do not move today's cap. Without such
    // days the cap is 0 and the whole fund turns into distance.
    const std::int64_t cap = recentDailyTokens(journey, std::string(day), fundHistoryDays);
    const std::int64_t excess =
        std::max<std::int64_t>(checkedSubtract(journey.travelFund, cap, "travel fund"), 0);
    const std::int64_t kept = journey.travelFund - excess;
    const std::int64_t added = std::min(checkedSubtract(cap, kept, "travel fund"), tokens);
    journey.travelFund = checkedAdd(kept, added, "travel fund");
    addDistanceTokens(journey, excess);
    addDistanceTokens(journey, checkedSubtract(tokens, added, "travel fund"));
}

void recordTravel(JourneyState& journey, const std::string& day, double km) {
    // Written as a negation so that NaN is turned away as well; returning here also avoids
    // creating an empty day record.
    if (!(km > 0)) {
        return;
    }
    DayRecord& record = journey.days[day];
    record.travelledKm = record.travelledKm.value_or(0) + km;
}

void travelHop(JourneyState& journey, const Coordinate& from, const Coordinate& to, const std::string& day) {
    const double km = from.distanceKm(to);
    if (!(km > 0)) {
        return;
    }
    // A hop takes no fuel from the leg, so its length is added here both to the total and to the
    // day.
    addDistanceTokens(journey, std::llround(km * static_cast<double>(distanceTokensPerKm)));
    recordTravel(journey, day, km);
}

std::optional<std::int64_t> travelOnLeg(JourneyState& journey, std::int64_t tokens,
                                        std::optional<double> trainMultiplier, const std::string& day) {
    const std::int64_t before = journey.legFuel;
    // The rate is read before the tokens are spent, so it is the one of the leg being travelled.
    const auto perKm = static_cast<double>(journey.tokensPerKm());
    std::optional<std::int64_t> left = advanceByTokens(journey, tokens, trainMultiplier);
    // Measured from the change in fuel, not from `tokens`, so the fund's share and a multiplier
    // are included and an unspent surplus is not.
    recordTravel(journey, day, static_cast<double>(journey.legFuel - before) / perKm);
    return left;
}

void addDistanceTokens(JourneyState& journey, std::int64_t tokens) {
    // totalKm is kept in whole tokens' worth of km.
    constexpr auto perKm = static_cast<double>(distanceTokensPerKm);
    // Rounding to whole tokens on each call keeps fractions from piling up: 1.25 km plus 500,000
    // tokens is 1,750,000 tokens, or 1.75 km.
    journey.totalKm = std::round(journey.totalKm * perKm + static_cast<double>(tokens)) / perKm;
}

std::int64_t recentDailyTokens(const std::vector<std::pair<std::string, std::int64_t>>& days,
                               const std::optional<std::string>& before, std::size_t limit) {
    std::vector<std::pair<std::string, std::int64_t>> kept;
    for (const auto& day : days) {
        if (day.second > 0 && (!before || day.first < *before)) {
            kept.push_back(day);
        }
    }
    // Newest first, so the cut below drops the oldest days. A stable order settles which pairs of
    // one date survive when the limit falls between them.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (kept.size() > limit) {
        kept.resize(limit);
    }
    std::vector<std::int64_t> tokens;
    tokens.reserve(kept.size());
    for (const auto& day : kept) {
        tokens.push_back(day.second);
    }
    if (tokens.empty()) {
        return 0;
    }
    std::sort(tokens.begin(), tokens.end());
    // With an even count this takes the higher of the two middle values: 1, 2, 3, 4 gives index 2,
    // which is 3.
    return tokens[tokens.size() / 2];
}

namespace {

// The upper median of what `measure` gives of the latest `limit` day records with tokens before
// `before` (all days without it); a value-initialised T when there is none.
template <typename T, typename Measure>
T recentDailyMedian(const JourneyState& journey, const std::optional<std::string>& before, std::size_t limit,
                    Measure measure) {
    // The day records are keyed by day and so already in date order: walk back from `before` and
    // stop at the limit instead of sorting every day of the journey.
    auto end = before ? journey.days.lower_bound(*before) : journey.days.end();
    std::vector<T> values;
    // `lower_bound` leaves out the day `before` itself. Days without tokens are passed over
    // without using up the limit, so 14 values may reach back further than 14 calendar days.
    for (auto it = end; it != journey.days.begin() && values.size() < limit;) {
        --it;
        if (it->second.tokens.value_or(0) > 0) {
            values.push_back(measure(it->second));
        }
    }
    if (values.empty()) {
        return T{};
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

std::int64_t recentDailyTokens(const JourneyState& journey, const std::optional<std::string>& before,
                               std::size_t limit) {
    // The dereference relies on the filter in `recentDailyMedian`, which measures only days whose
    // tokens are present and above 0.
    return recentDailyMedian<std::int64_t>(journey, before, limit,
                                           [](const DayRecord& day) { return *day.tokens; });
}

double recentDailyDistanceKm(const JourneyState& journey, const std::string& before, std::size_t limit) {
    // Days are still chosen by their tokens; only the measured value is the distance, so a day
    // with tokens but little road pulls the median down.
    return recentDailyMedian<double>(journey, before, limit,
                                     [](const DayRecord& day) { return day.distanceKm(); });
}

double recentDailyKm(const JourneyState& journey, const std::optional<std::string>& before,
                     std::size_t limit) {
    return static_cast<double>(recentDailyTokens(journey, before, limit)) / distanceTokensPerKm;
}

double planningMedianKm(const JourneyState& journey, const std::string& before) {
    // Looks at the same number of days as the fund's cap. Without history it passes on 0 km and
    // leaves the default to `effectiveMedianKm`.
    return DestinationPicker::effectiveMedianKm(recentDailyKm(journey, before, fundHistoryDays));
}

std::optional<double> recentDailyKm(const std::vector<DayUsage>& usages, const std::string& before) {
    std::vector<std::pair<std::string, std::int64_t>> pairs;
    pairs.reserve(usages.size());
    // Usages sharing a date are not merged: each is a separate value in the median and takes its
    // own place in the window.
    for (const DayUsage& usage : usages) {
        pairs.emplace_back(usage.date, usage.observedTokens);
    }
    const std::int64_t median = recentDailyTokens(
        pairs, before, static_cast<std::size_t>(DestinationPicker::configuration.medianWindowDays));
    // No history gives nothing rather than 0 km, so a caller can tell it from a real median.
    if (median <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(median) / distanceTokensPerKm;
}

}  // namespace roam::JourneyEngine
