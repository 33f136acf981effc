#include "RoamCore/Rules/Rides/RideBook.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/Rides/RideRules.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Support/Sky.hpp"

namespace roam::JourneyEngine {

namespace {

// A walk whose ends lie this close to the two cities' centres runs from one city to the other.
constexpr double cityEndKm = 60;

bool island(const City& city) {
    return std::find(city.tags.begin(), city.tags.end(), "island") != city.tags.end();
}

}  // namespace

bool crossesWater(const Coordinate& from, const Coordinate& to, const City& fromCity, const City& toCity,
                  const LandModel& land) {
    // A bridge or tunnel is no way across open sea that a straight walk runs over (Berlin to Brighton).
    if (WorldMapData::crossesWater(from, to))
        return true;
    const bool betweenCities = from.distanceKm({fromCity.lat, fromCity.lon}) <= cityEndKm &&
                               to.distanceKm({toCity.lat, toCity.lon}) <= cityEndKm;
    if (!betweenCities || fromCity.id == toCity.id)
        return false;
    // The shorelines know a strait far narrower than the mask's cells, and the bridges and tunnels
    // over it.
    if (land.landMassOf(fromCity.id) && land.landMassOf(toCity.id))
        return !land.joinedByLand(fromCity.id, toCity.id);
    // Two island cities of one country may share their island (Palermo and Catania); the mask tells
    // when they do not.
    return island(fromCity) != island(toCity) ||
           (island(fromCity) && fromCity.countryCode != toCity.countryCode);
}

std::optional<CurrentRide> chooseRide(const JourneyState& journey, const JourneySegment& segment,
                                      double remainingKm, Instant at, const std::string& day,
                                      const Calendar& calendar, const CityCatalog& catalog, bool guarantee) {
    const VehicleRoster& roster = catalog.vehicles();
    if (roster.all().empty()) {
        return std::nullopt;
    }
    const Coordinate position = journey.position();
    const auto segments = journey.outboundSegments ? journey.outboundSegments->size() : 0;
    RideRules::RideDay rideDay;
    rideDay.terrain = segment.terrain;
    if (segment.mode == JourneySegment::Mode::walk && segment.terrain == TransitTerrain::land &&
        !journey.currentCityId.empty() && !journey.targetCityId.empty() &&
        crossesWater(segment.from, segment.to, catalog.city(journey.currentCityId),
                     catalog.city(journey.targetCityId), catalog.land()))
        rideDay.terrain = TransitTerrain::sea;
    rideDay.segmentIndex = journey.segmentIndex;
    rideDay.finalWalk = static_cast<std::size_t>(journey.segmentIndex) + 1 == segments;
    rideDay.remainingDays = remainingKm / journey.outboundMedianKm.value_or(0);
    rideDay.destinationId = journey.targetCityId;
    rideDay.continent = catalog.continent(position, std::nullopt);
    // A town's bus or taxi keeps to its own country: a route over a border gives none of them.
    if (!journey.currentCityId.empty() && !journey.targetCityId.empty())
        rideDay.countries = {catalog.city(journey.currentCityId).countryCode,
                             catalog.city(journey.targetCityId).countryCode};
    rideDay.latitude = position.lat;
    rideDay.longitude = position.lon;
    rideDay.at = at;
    rideDay.day = day;
    rideDay.seed = journey.seed;
    rideDay.tripCount = journey.tripCount;
    rideDay.guarantee = guarantee;
    RideRules::RouteLand land;
    land.latitude = position.lat;
    land.remainingKm = remainingKm;
    for (const std::string& id : {journey.currentCityId, journey.targetCityId})
        if (!id.empty())
            for (const std::string& tag : catalog.city(id).tags)
                land.tags.insert(tag);
    rideDay.land = std::move(land);
    return RideRules::chooseRide(roster, rideDay, calendar);
}

VehicleMail::LineSky lineSky(const JourneyState& journey, Instant at) {
    // The heading is the way the ride goes: a flight's or crossing's course, else on along the leg.
    const std::optional<JourneySegment> segment = journey.currentSegment();
    if (segment && segment->mode != JourneySegment::Mode::walk)
        return {segment->to, at, segment->from.headingTo(segment->to)};
    const Coordinate here = journey.position();
    return {here, at,
            here == journey.legTo() ? std::nullopt : std::optional<double>(here.headingTo(journey.legTo()))};
}

std::optional<LandModel::Below> lineBelow(const JourneyState& journey, const CityCatalog& catalog) {
    if (const std::optional<JourneySegment> segment = journey.currentSegment())
        return catalog.land().below(segment->from, segment->to);
    return catalog.land().below(journey.legFrom(), journey.legTo());
}

void fitDeparture(JourneyState& journey, Instant at, const CityCatalog& catalog) {
    const std::optional<JourneySegment> segment = journey.currentSegment();
    if (!segment || segment->mode == JourneySegment::Mode::walk || !segment->vehicleId ||
        !journey.outboundSegments)
        return;
    // A train is boarded with the first tokens spent aboard, and the pet rides that train to the end:
    // another train would price the tokens already spent at its own multiplier, past the leg's fuel.
    if (journey.trainSpentTokens)
        return;
    const VehicleRoster& roster = catalog.vehicles();
    const RideVehicle* vehicle = roster.vehicle(*segment->vehicleId);
    if (vehicle == nullptr || !vehicle->departureLight ||
        Sky::gives(*vehicle->departureLight, segment->from.lat, segment->from.lon, at))
        return;
    const JourneyHub* from = nullptr;
    const JourneyHub* to = nullptr;
    for (const JourneyHub& hub : catalog.hubs()) {
        if (segment->fromHubId && hub.id == *segment->fromHubId)
            from = &hub;
        if (segment->toHubId && hub.id == *segment->toHubId)
            to = &hub;
    }
    // The draw is the planner's, which knows the country of a segment by its two hubs.
    const std::int64_t trip = checkedAdd(journey.tripCount, 1, "trip count");
    const RideVehicle* running = roster.scheduledVehicle(
        segment->mode, catalog.continent(segment->from, from ? from->cityId : std::nullopt),
        JourneyHub::segmentCountries(from, to), journey.seed, trip, SkyPlace{segment->from, at});
    ItineraryPlanner::serve(journey.outboundSegments->at(static_cast<std::size_t>(journey.segmentIndex)),
                            running, journey.seed, trip);
}

void recordVehicle(JourneyState& journey, const RideVehicle& vehicle, bool direct, const std::string& day,
                   Instant at, const Calendar& calendar, const CityCatalog& catalog) {
    const std::int64_t trip = checkedAdd(journey.tripCount, 1, "trip count");
    DayRecord record = journey.days[day];
    if (record.rideTripNumber != trip) {
        // The ride fields belong to one trip; the day's crew notes are kept.
        record.rideTripNumber = trip;
        record.rideVehicleId.reset();
        record.rideDirect.reset();
        record.rideKm.reset();
        record.scheduledRideVehicleId.reset();
        record.rideTexts.reset();
    }

    const std::optional<JourneySegment> segment = journey.currentSegment();
    const bool roadRide = segment && segment->mode == JourneySegment::Mode::walk;
    const auto found = journey.rideBook.find(vehicle.id);
    const bool servedThisTrip =
        found != journey.rideBook.end() && found->second.lastServiceTrip == std::optional<std::int64_t>(trip);
    if (roadRide || (journey.outboundUsefulDays >= 1 && !servedThisTrip)) {
        RideTicket ticket;
        if (found != journey.rideBook.end()) {
            ticket = found->second;
        } else {
            const VehicleRoster& roster = catalog.vehicles();
            ticket.vehicle = vehicle;
            if (const PixelSprite* sprite = roster.sprite(vehicle.id)) {
                ticket.sprite = *sprite;
            }
            ticket.firstDate = day;
        }
        const std::optional<std::int64_t> serviceTrip =
            roadRide ? std::nullopt : std::optional<std::int64_t>(trip);
        const std::optional<LocalizedText> crewLine = ticket.board(day, serviceTrip, journey.seed, calendar);
        journey.rideBook[vehicle.id] = std::move(ticket);
        // A day is told by one ride: a crossing or a flight boarded after a road ride takes the day's
        // words, so no letter has a bus driver, a captain and a pilot speak in turn.
        record.crewNotes = roadRide ? VehicleMail::join(record.crewNotes, crewLine) : crewLine;
    }

    const auto rideLines = [&] {
        const City target = catalog.city(journey.targetCityId);
        return VehicleMail::texts(vehicle, target, journey.seed, trip, day, journey.segmentIndex,
                                  lineSky(journey, at), lineBelow(journey, catalog),
                                  {TravelWritingContext(catalog.city(journey.currentCityId), day),
                                   TravelWritingContext(target, day)});
    };
    if (roadRide) {
        record.rideVehicleId = vehicle.id;
        record.rideDirect = direct;
        if (direct || !record.scheduledRideVehicleId) {
            record.rideTexts = rideLines();
        }
    } else if (record.scheduledRideVehicleId != vehicle.id) {
        record.scheduledRideVehicleId = vehicle.id;
        record.rideTexts = rideLines();
    }
    journey.days[day] = std::move(record);
}

}  // namespace roam::JourneyEngine
