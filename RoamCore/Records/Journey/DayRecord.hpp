#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/Homecoming.hpp"
#include "RoamCore/Records/Letters/DepartureHint.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Records/Road/RoadClueDecision.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// Everything the journey recorded for one day, kept in the journey's days by day key. Every key may
// be missing from JSON; the members' initial values are those of a record made for a new day.
struct DayRecord {
    using Texts = LocalizedText;

    // The longest great-circle distance on Earth, in km; a ride beyond it is corrupt data.
    static constexpr double maxRideKm = 20016;

    // The vehicles that carried the pet on one trip of the day, as the ride fields below hold them, and
    // what their crews said.
    struct Rides {
        std::optional<std::string> rideVehicleId;
        std::optional<bool> rideDirect;
        std::optional<double> rideKm;  // 0…maxRideKm when present
        std::optional<std::string> scheduledRideVehicleId;
        std::optional<Texts> crewNotes;

        // Fails with "Invalid ride distance." on "rideKm" when it lies outside 0…maxRideKm.
        static Rides fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Rides&) const = default;
    };

    std::int64_t fuel = 0;  // the largest fuel seen for the day
    // All tokens of the day. A new day starts at 0; days saved before tokens were recorded lack it.
    std::optional<std::int64_t> tokens = 0;
    bool mainWindowOpened = false;
    std::map<std::string, std::int64_t> byClient;  // fuel per coding tool
    std::vector<std::string> arrivals;             // city ids, in order of arrival
    std::optional<std::vector<std::optional<Instant>>>
        arrivalTimes;                        // entry by entry; an entry may be absent
    std::optional<std::int64_t> tripNumber;  // the trip under way is tripCount + 1
    std::vector<std::string> newCountries;
    std::optional<RoadClueDecision> roadClueDecision;
    std::optional<Instant> roadClueFoundAt;
    std::optional<double> transitLegProgress;  // the journey's leg progress recorded for the day
    std::optional<TransitTerrain> terrain;
    std::optional<bool> directRide;
    std::optional<bool> hadFlight;
    std::optional<std::string> rideVehicleId;
    std::optional<bool> rideDirect;
    std::optional<double> rideKm;  // 0…maxRideKm when present
    std::optional<std::string> scheduledRideVehicleId;
    std::optional<bool> rideEncounterChecked;
    std::optional<std::int64_t> rideTripNumber;  // the trip the ride fields belong to
    std::optional<Texts> rideTexts;
    std::optional<Texts> arrivalRideTexts;
    // The rides that brought the pet to the day's last arrival (none when no ride of its trip did) and
    // the crew notes as they stood then: a vehicle of the next leg boarding later that day takes the
    // ride fields and the crew notes, and the arrival's letter still tells these. Absent on days saved
    // before they were kept.
    std::optional<Rides> arrivalRides;
    std::optional<Texts> crewNotes;
    std::optional<Homecoming> returnedHome;
    std::optional<DepartureHint> arrivalDepartureHint;
    std::optional<std::vector<LetterRouteStamp::Kind>> outboundArrivalMilestones;
    std::optional<std::int64_t> finalUsageFuel;  // the fuel when the usage events closed the day
    std::optional<Instant> lastObservedAt;
    // Km the pet moved that day on its legs (walks, rides, trains, crossings, the way home); absent
    // on a day it did not move and on days saved before it was kept. Tokens are fuel, not distance.
    std::optional<double> travelledKm;
    // The first and the last moment the pet moved on its legs that day, and where it then stood: the
    // skies its road lines may tell. Absent on a day it did not move and on days saved before.
    std::optional<SkyPlace> firstMove;
    std::optional<SkyPlace> lastMove;

    // The skies of the day's first and last moves, those it has: what a line of the day's road may tell.
    std::vector<SkyPlace> moveSkies() const;
    // The day's road clue, unless it needs a light that none of the day's moves stood under: a kite in a
    // tree is not found on a road walked only after dark. Null on a day without one.
    const RoadClue* roadClue() const;

    // The day's ride fields as they stand.
    Rides rides() const;
    // The rides of the letter of that trip: for a letter of the day's arrivals those kept at the last
    // arrival, else (and for a day saved before they were kept) the day's ride fields when they belong
    // to that trip; none otherwise.
    std::optional<Rides> ridesOfTrip(std::optional<std::int64_t> tripNumber, bool arrivalLetter) const;

    // Distance in km the day's usage is worth: tokens when known, else fuel.
    double km() const;
    // The day's distance as its letters tell it: the km travelled when the pet moved, else km(); on a
    // day of flight only the km travelled, none when it did not move.
    double distanceKm() const;

    // Fails with "Invalid ride distance." on "rideKm" when it lies outside 0…maxRideKm.
    static DayRecord fromJson(const Json& json, const JsonPath& path);
    bool operator==(const DayRecord&) const = default;
};

void to_json(Json& json, const DayRecord& day);
void to_json(Json& json, const DayRecord::Rides& rides);

// The move skies of the record of that day key; none without a record.
std::vector<SkyPlace> moveSkiesOn(const std::map<std::string, DayRecord>& days, const std::string& day);

}  // namespace roam
