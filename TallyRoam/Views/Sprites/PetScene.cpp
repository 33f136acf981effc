/*
 * Chooses the backdrop from the journey's phase: a room, a city, or for both travelling phases a
 * vehicle or the road. The time passed in matters only while travelling, where its calendar day
 * helps find the vehicle.
 */
#include "TallyRoam/Views/Sprites/PetScene.hpp"

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Rules/Rides/TripRoute.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {

namespace {

FloatingScene::Backdrop backdropOf(const CityCatalog& catalog, const std::string& cityID) {
    const std::optional<City> city = catalog.find(cityID);
    // A city the catalog doesn't know counts as one without tags, so a backdrop is still chosen.
    return FloatingScene::backdrop(city ? city->tags : std::vector<std::string>{});
}

}  // namespace

FloatingScene floatingScene(const JourneyState& journey, const CityCatalog& catalog, Instant now) {
    switch (journey.phase) {
        case JourneyPhase::home:
            return {FloatingScene::Home{}};
        case JourneyPhase::pending:
            return {FloatingScene::Home{.door = true}};
        case JourneyPhase::staying:
            return {FloatingScene::City{.backdrop = backdropOf(catalog, journey.currentCityId)}};
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    const VehicleRoster& roster = catalog.vehicles();
    // Riding needs both a vehicle for the day and its sprite; if either is missing, control falls
    // through to the road.
    if (const RideVehicle* vehicle =
            TripRoute::vehicleAboard(journey, DayKey::string(now, Calendar::current()), roster))
        if (const PixelSprite* sprite = roster.sprite(vehicle->id))
            return {FloatingScene::Riding{.ride = FloatingScene::Ride(vehicle->id, vehicle->terrain, *sprite,
                                                                      catalog.pets().palette())}};
    // The road takes its backdrop from the target city, a stay from the current one.
    return {FloatingScene::Road{.backdrop = backdropOf(catalog, journey.targetCityId)}};
}

}  // namespace roam::app
