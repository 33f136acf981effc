#include "RoamCore/Engines/Journey/DayEnd.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "RoamCore/Aggregates/Letters/UsualDay.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Rules/Rides/DriverMail.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Rules/Road/RouteStampRules.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::JourneyEngine {

namespace {

using Phase = JourneyState::Phase;
using Kind = LetterRouteStamp::Kind;

bool anyArrivalMatches(const JourneyState& journey, const std::vector<std::string>& arrivals,
                       const std::string& day, const WishTarget& target, const CityCatalog& catalog,
                       const Calendar& calendar) {
    for (const std::int64_t offset : journey.arrivalOffsetsAfterWish(arrivals, day, target, calendar)) {
        if (offset < 0 || static_cast<std::size_t>(offset) >= arrivals.size()) {
            continue;
        }
        if (target.matches(catalog.city(arrivals[static_cast<std::size_t>(offset)]))) {
            return true;
        }
    }
    return false;
}

// Up to three tools with the largest shares of the day's fuel, in whole percent; ties by client.
std::vector<VehicleShare> usageShares(const std::map<std::string, std::int64_t>& byClient) {
    double total = 0;
    for (const auto& [client, value] : byClient) {
        total += static_cast<double>(value);
    }
    std::vector<std::pair<std::string, std::int64_t>> sorted(byClient.begin(), byClient.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<VehicleShare> shares;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
        const double percent = std::round(static_cast<double>(sorted[i].second) / std::max(total, 1.0) * 100);
        if (percent != 0) {
            shares.push_back(VehicleShare{sorted[i].first, static_cast<std::int64_t>(percent)});
        }
    }
    return shares;
}

// Whether at least three days before `day` had tokens.
bool hasThreeEarlierDays(const JourneyState& journey, const std::string& day) {
    int earlier = 0;
    for (auto it = journey.days.lower_bound(day); it != journey.days.begin() && earlier < 3;) {
        --it;
        if (it->second.tokens.value_or(0) >= 1) {
            ++earlier;
        }
    }
    return earlier >= 3;
}

TransitTerrain letterTerrain(const JourneyState& journey, const DayRecord& record,
                             const std::optional<Homecoming>& homecoming, const CityCatalog& catalog) {
    if (homecoming) {
        if (homecoming->returnTerrain) {
            return *homecoming->returnTerrain;
        }
        return WorldMapData::terrain(catalog.city(homecoming->cityId).coordinate(), journey.homeCoordinate);
    }
    if (record.terrain) {
        return *record.terrain;
    }
    if (journey.legTerrain) {
        return *journey.legTerrain;
    }
    return WorldMapData::terrain(journey.legFrom(), journey.legTo());
}

// What lies under the route the letter's terrain is of: the leg at the day's close, or the way home.
std::optional<LandModel::Below> letterBelow(const JourneyState& journey,
                                            const std::optional<Homecoming>& homecoming,
                                            const CityCatalog& catalog) {
    if (homecoming)
        return catalog.land().below(catalog.city(homecoming->cityId).coordinate(), journey.homeCoordinate);
    return catalog.land().below(journey.legFrom(), journey.legTo());
}

}  // namespace

void arriveHome(JourneyState& journey, Instant at, const Surroundings& surroundings) {
    const CityCatalog& catalog = surroundings.catalog;
    const std::string day = DayKey::string(at, surroundings.calendar);
    const double medianKm = planningMedianKm(journey, day);

    TransitTerrain terrain;
    if (journey.phase == Phase::returning) {
        terrain = journey.legTerrain.value_or(WorldMapData::terrain(journey.legFrom(), journey.legTo()));
    } else {
        // Sent home from its stay: the way home starts at the trip's destination.
        const Coordinate destination = journey.outboundDestination().value_or(journey.legTo());
        terrain = catalog.legTerrain(destination, journey.homeCoordinate, journey.currentCityId,
                                     journey.homeCityId);
    }

    const std::int64_t trip = countedOnce(journey.tripCount);
    const City city = catalog.city(journey.currentCityId);
    Homecoming homecoming;
    homecoming.tripNumber = trip;
    homecoming.cityId = journey.currentCityId;
    homecoming.returnedAt = at;
    homecoming.distanceKm = city.coordinate().distanceKm(journey.homeCoordinate);
    homecoming.medianKm = medianKm;
    homecoming.returnTerrain = terrain;
    journey.homecoming = homecoming;
    journey.days[day].returnedHome = homecoming;

    journey.homecomingRevisitCities =
        std::vector<std::string>(surroundings.revisitCities.begin(), surroundings.revisitCities.end());
    journey.phase = Phase::home;
    journey.phaseSince = at;
    journey.currentCityId = journey.homeCityId;
    journey.tripCount = trip;
    journey.didRedrawForWish.reset();

    // An arrival that already fulfils the wish but is not told yet: the next trip ignores the wish.
    const WishTarget target =
        hasPendingWishArrival(journey, surroundings.wishTarget, catalog, surroundings.calendar)
            ? WishTarget{}
            : surroundings.wishTarget;
    std::set<std::string> stampedCountries;
    for (const Stamp& stamp : journey.stamps) {
        stampedCountries.insert(stamp.countryCode);
    }
    const std::string next = DestinationPicker::pick({.from = journey.homeCoordinate,
                                                      .currentCityId = journey.homeCityId,
                                                      .route = journey.route,
                                                      .stampedCountries = stampedCountries,
                                                      .medianKm = medianKm,
                                                      .wishTarget = target,
                                                      .revisitCities = surroundings.revisitCities,
                                                      .catalog = catalog,
                                                      .seed = journey.seed,
                                                      .tripCount = journey.tripCount,
                                                      .visited = &journey.visitedCities});
    journey.setTarget(next, journey.homeCoordinate, medianKm, catalog);
}

bool hasPendingWishArrival(const JourneyState& journey, const WishTarget& target, const CityCatalog& catalog,
                           const Calendar& calendar) {
    if (target.isEmpty()) {
        return false;
    }
    if (const auto open = journey.days.find(journey.openDate); open != journey.days.end()) {
        if (anyArrivalMatches(journey, open->second.arrivals, journey.openDate, target, catalog, calendar)) {
            return true;
        }
    }
    for (auto letter = journey.letters.rbegin(); letter != journey.letters.rend(); ++letter) {
        const bool untold = letter->kind == Letter::Kind::daily && !letter->storyId && letter->texts &&
                            letter->texts->empty();
        if (untold && anyArrivalMatches(journey, letter->arrivals, letter->date, target, catalog, calendar)) {
            return true;
        }
    }
    return false;
}

Instant letterDelivery(CalendarDay day, const Calendar& calendar, const DeliveryTime& deliveryTime) {
    const std::optional<Instant> at = deliveryTime.onDayAfter(day, calendar);
    if (!at) {
        throw JourneyError(JourneyError::Kind::calendar,
                           "No delivery time on the day after " + day.text() + ".");
    }
    return *at;
}

void settle(JourneyState& journey, CalendarDay settled, const std::optional<Homecoming>& returned,
            const Calendar& calendar, const CityCatalog& catalog, const DeliveryTime& deliveryTime) {
    const std::string day = settled.text();
    const auto found = journey.days.find(day);
    if (found == journey.days.end()) {
        return;
    }
    const DayRecord record = found->second;
    const std::int64_t tokens = record.tokens.value_or(0);
    // A negative count (back-filled from a bad reading) is neither a day of travel nor a quiet day.
    if (tokens < 0 || (tokens == 0 && !record.mainWindowOpened)) {
        return;
    }

    Letter letter;
    letter.id = journey.nextLetterID();
    letter.date = day;
    letter.pet = journey.pet;
    letter.deliverAt = letterDelivery(settled, calendar, deliveryTime);
    letter.read = false;
    letter.texts = LocalizedText{};

    if (tokens <= 0) {
        letter.kind = Letter::Kind::postcard;
        letter.cityId = journey.currentCityId;
        letter.fuel = 0;
        letter.enrichmentDone = true;
        journey.letters.push_back(std::move(letter));
        return;
    }

    const std::optional<Homecoming> homecoming =
        returned && record.tripNumber && returned->tripNumber == *record.tripNumber ? returned : std::nullopt;
    const bool arrived = !record.arrivals.empty();
    letter.kind = Letter::Kind::daily;
    if (arrived) {
        letter.cityId = record.arrivals.back();
    } else if (homecoming) {
        letter.cityId = homecoming->cityId;
        letter.transitTargetId = journey.homeCityId;
    } else {
        letter.cityId = journey.currentCityId;
        letter.transitTargetId = journey.targetCityId;
    }
    if (!arrived) {
        letter.terrain = letterTerrain(journey, record, homecoming, catalog);
        letter.below = letterBelow(journey, homecoming, catalog);
    }
    letter.arrivals = record.arrivals;
    letter.tripNumber = record.tripNumber;
    letter.newCountries = record.newCountries;
    letter.fuel = record.fuel;
    letter.tokens = record.tokens;
    letter.travelledKm = record.travelledKm;
    // A day of flight tells the km the pet moved on the ground and none for the tokens burnt aloft. A day
    // that closes in the air tells none at all: its flight's km come with the landing, and the walk to
    // the airport alone read as the whole day of a letter written on the plane (13 km from Hamilton).
    const bool closesAloft = !arrived && letter.terrain == TransitTerrain::air;
    if (record.hadFlight.value_or(false) && (!letter.travelledKm || closesAloft))
        letter.travelledKm = 0;

    if (hasThreeEarlierDays(journey, day)) {
        const double medianKm = recentDailyKm(journey, day, fundHistoryDays);
        const double km = static_cast<double>(tokens) / distanceTokensPerKm;
        // The comparison stands beside the day's figure, so a letter that states km weighs them against
        // the km recent letters stated (weighed by fuel, a day of 959 km aboard a flight on little fuel
        // read as "a sliver of a usual day"); a day that states its fuel alone weighs its fuel.
        const bool statesKm = !letter.travelledKm || *letter.travelledKm > 0;
        const double dayFigure = statesKm ? record.distanceKm() : km;
        const double usualFigure = statesKm ? recentDailyDistanceKm(journey, day, fundHistoryDays) : medianKm;
        if (usualFigure > 0) {
            letter.compareToMedianPercent = UsualDay::percent(dayFigure / usualFigure);
        }
        letter.isDeepVisit = 2 * km < medianKm;
    }
    letter.vehicles = usageShares(record.byClient);
    letter.enrichmentDone = false;
    letter.usageEventNotes = takeUsageEventNotes(journey);

    std::optional<LocalizedText> rideSource;
    std::optional<LocalizedText> crewNotes = record.crewNotes;
    if (arrived) {
        rideSource = record.arrivalRideTexts;
        // The crews that brought the pet speak, not that of a flight the next leg boarded later.
        if (record.arrivalRides)
            crewNotes = record.arrivalRides->crewNotes;
    } else if (record.rideTripNumber == record.tripNumber) {
        rideSource = record.rideTexts;
    }
    // A crew speaks beside the ride it belongs to: the day's notes outlive a trip's ride fields, and a
    // letter of another trip (the way home after a flight out) would tell a crew it never rode with.
    if (!rideSource)
        crewNotes.reset();
    letter.rideTexts = VehicleMail::join(rideSource, crewNotes);
    letter.driverPostcard = DriverMail::takeDriverPostcard(journey, settled, calendar, catalog);

    const RouteStampContent* routeStamps = catalog.routeStamps() ? &*catalog.routeStamps() : nullptr;
    if (arrived) {
        if (record.outboundArrivalMilestones && routeStamps != nullptr) {
            std::vector<LetterRouteStamp> stamps =
                RouteStampRules::chooseAll(*record.outboundArrivalMilestones, letter, journey,
                                           catalog.city(record.arrivals.back()), routeStamps);
            if (!stamps.empty()) {
                letter.routeStamp = stamps.front();
            }
            if (stamps.size() >= 2) {
                letter.extraRouteStamps = std::vector<LetterRouteStamp>(stamps.begin() + 1, stamps.end());
            }
        }
    } else {
        const bool outboundTransit = !homecoming && journey.phase == Phase::outbound &&
                                     letter.tripNumber == std::optional<std::int64_t>(journey.tripCount + 1);
        letter.isOutboundTransit = outboundTransit;
        if (outboundTransit) {
            letter.routeStamp = RouteStampRules::choose(letter, journey, catalog.city(journey.targetCityId),
                                                        routeStamps, calendar);
        }
    }
    journey.letters.push_back(std::move(letter));
}

}  // namespace roam::JourneyEngine
