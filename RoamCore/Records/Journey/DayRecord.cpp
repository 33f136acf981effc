/*
 * Answers questions about one day's record (its skies, road clue, distance and rides) and carries
 * the record to and from JSON. The questions work from the stored fields and change nothing.
 * Reading gives a missing key a zero or empty value, or leaves it absent, and writing leaves
 * absent values out. Both directions spell the same keys by hand, so a field added to only one of
 * them is lost between a save and the next load. A ride's values can stand twice, directly in the
 * day and nested under "arrivalRides", and both places share one check of the distance.
 */
#include "RoamCore/Records/Journey/DayRecord.hpp"

#include <algorithm>

#include "RoamCore/Records/Usage/TokenRates.hpp"

namespace roam {

// Gives zero, one or two skies, the first move's before the last's. Equal places are not merged,
// so a day whose two moves are the same lists that sky twice.
std::vector<SkyPlace> DayRecord::moveSkies() const {
    std::vector<SkyPlace> skies;
    for (const std::optional<SkyPlace>& move : {firstMove, lastMove})
        if (move)
            skies.push_back(*move);
    return skies;
}

std::vector<SkyPlace> moveSkiesOn(const std::map<std::string, DayRecord>& days, const std::string& day) {
    const auto found = days.find(day);
    // A day without a record and a recorded day without moves both give an empty list, so callers
    // cannot tell them apart from this result.
    return found == days.end() ? std::vector<SkyPlace>{} : found->second.moveSkies();
}

// The pointer leads into this record's own roadClueDecision: it must not outlive the record or a
// change of that field.
const RoadClue* DayRecord::roadClue() const {
    // A decision can be present and still hold no clue, so both levels are tested before either is
    // dereferenced.
    if (!roadClueDecision || !roadClueDecision->clue)
        return nullptr;
    const RoadClue& clue = *roadClueDecision->clue;
    return anyGives(moveSkies(), clue.light) ? &clue : nullptr;
}

double DayRecord::km() const {
    // Presence decides here, not the amount: a new day has tokens 0 and is worth 0 km even with
    // fuel recorded, and fuel counts only when tokens is absent. Both operands are cast before
    // dividing so that part of a km is kept.
    if (tokens)
        return static_cast<double>(*tokens) / static_cast<double>(distanceTokensPerKm);
    return static_cast<double>(fuel) / static_cast<double>(legacyFuelPerKm);
}

double DayRecord::distanceKm() const {
    // A day of flight is no distance on the road: the tokens burnt in the air are fuel, not km.
    if (hadFlight.value_or(false))
        return travelledKm.value_or(0);
    // A recorded distance wins whatever the usage was: travelledKm 12.5 gives 12.5, and a recorded
    // 0 stays 0. Only an absent one falls back to km().
    return travelledKm.value_or(km());
}

DayRecord::Rides DayRecord::rides() const {
    // The values are matched to the members of Rides by position. The two vehicle ids have the
    // same type, so swapping them would still compile and mix up the vehicles.
    return {rideVehicleId, rideDirect, rideKm, scheduledRideVehicleId, crewNotes};
}

std::optional<DayRecord::Rides> DayRecord::ridesOfTrip(std::optional<std::int64_t> tripNumber,
                                                       bool arrivalLetter) const {
    // The kept rides are returned without comparing trip numbers. A kept value whose members are
    // all absent still counts as present, so it says that no ride brought the pet here and the
    // later ride fields are not consulted.
    if (arrivalLetter && arrivalRides)
        return arrivalRides;
    // Two absent numbers compare equal, so a day without a rideTripNumber answers a question asked
    // without a trip number. A number against an absent one differs: 3 asked of such a day gives
    // no rides.
    if (rideTripNumber != tripNumber)
        return std::nullopt;
    return rides();
}

namespace {

std::optional<double> readRideKm(const JsonObjectReader& r) {
    const std::optional<double> km = r.optional<double>("rideKm");
    // The range is tested positively and then negated so that NaN, which fails each comparison, is
    // refused too. Both ends belong to the range: 0 and 20016 pass, while -1 and 20016.5 do not.
    if (km && !(*km >= 0 && *km <= DayRecord::maxRideKm))
        r.corrupted("rideKm", "Invalid ride distance.");
    return km;
}

}  // namespace

DayRecord::Rides DayRecord::Rides::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Rides rides;
    rides.rideVehicleId = r.optional<std::string>("rideVehicleId");
    rides.rideDirect = r.optional<bool>("rideDirect");
    // This goes through the same helper as the day's own "rideKm", so rides copied from the day by
    // rides() still read back after a save.
    rides.rideKm = readRideKm(r);
    rides.scheduledRideVehicleId = r.optional<std::string>("scheduledRideVehicleId");
    rides.crewNotes = r.optional<Texts>("crewNotes");
    return rides;
}

void to_json(Json& json, const DayRecord::Rides& rides) {
    JsonObjectWriter w(json);
    w.putIfPresent("rideVehicleId", rides.rideVehicleId);
    w.putIfPresent("rideDirect", rides.rideDirect);
    w.putIfPresent("rideKm", rides.rideKm);
    w.putIfPresent("scheduledRideVehicleId", rides.scheduledRideVehicleId);
    w.putIfPresent("crewNotes", rides.crewNotes);
}

DayRecord DayRecord::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    DayRecord day;
    day.fuel = r.defaulted<std::int64_t>("fuel", 0);
    // Read as optional although the member starts at 0: a missing key must leave tokens absent,
    // because km() would otherwise find 0 tokens on an old day and ignore its fuel.
    day.tokens = r.optional<std::int64_t>("tokens");
    day.mainWindowOpened = r.defaulted<bool>("mainWindowOpened", false);
    day.byClient = r.defaulted<std::map<std::string, std::int64_t>>("byClient", {});
    day.arrivals = r.defaulted<std::vector<std::string>>("arrivals", {});
    day.arrivalTimes = r.optional<std::vector<std::optional<Instant>>>("arrivalTimes");
    day.tripNumber = r.optional<std::int64_t>("tripNumber");
    day.newCountries = r.defaulted<std::vector<std::string>>("newCountries", {});

    day.roadClueDecision = r.optional<RoadClueDecision>("roadClueDecision");
    day.roadClueFoundAt = r.optional<Instant>("roadClueFoundAt");
    day.transitLegProgress = r.optional<double>("transitLegProgress");
    day.terrain = r.optional<TransitTerrain>("terrain");
    day.directRide = r.optional<bool>("directRide");
    day.hadFlight = r.optional<bool>("hadFlight");
    day.outboundArrivalMilestones =
        r.optional<std::vector<LetterRouteStamp::Kind>>("outboundArrivalMilestones");
    day.rideVehicleId = r.optional<std::string>("rideVehicleId");
    day.rideDirect = r.optional<bool>("rideDirect");
    day.rideKm = readRideKm(r);

    day.scheduledRideVehicleId = r.optional<std::string>("scheduledRideVehicleId");
    day.rideEncounterChecked = r.optional<bool>("rideEncounterChecked");
    day.rideTripNumber = r.optional<std::int64_t>("rideTripNumber");
    day.rideTexts = r.optional<Texts>("rideTexts");
    day.arrivalRideTexts = r.optional<Texts>("arrivalRideTexts");
    day.arrivalRides = r.optional<Rides>("arrivalRides");
    day.crewNotes = r.optional<Texts>("crewNotes");
    day.returnedHome = r.optional<Homecoming>("returnedHome");
    day.travelledKm = r.optional<double>("travelledKm");
    day.firstMove = r.optional<SkyPlace>("firstMove");
    day.lastMove = r.optional<SkyPlace>("lastMove");
    day.arrivalDepartureHint = r.optional<DepartureHint>("arrivalDepartureHint");
    day.finalUsageFuel = r.optional<std::int64_t>("finalUsageFuel");
    day.lastObservedAt = r.optional<Instant>("lastObservedAt");
    return day;
}

namespace {

// Absent arrival times stay in place as nulls, so entries keep lining up with the arrivals.
Json arrivalTimesJson(const std::vector<std::optional<Instant>>& times) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const auto& time : times)
        out.push_back(time ? Json(*time) : Json());
    return out;
}

}  // namespace

void to_json(Json& json, const DayRecord& day) {
    JsonObjectWriter w(json);
    // Fields that are not optional are written even when zero or empty; the optional ones get a
    // key only when they hold a value.
    w.put("fuel", day.fuel);
    // A present 0 is written as 0, which keeps a new day without usage distinct from an old day
    // that has no token count.
    w.putIfPresent("tokens", day.tokens);
    w.put("byClient", day.byClient);
    w.put("arrivals", day.arrivals);
    w.putIfPresent("tripNumber", day.tripNumber);
    w.put("newCountries", day.newCountries);
    w.put("mainWindowOpened", day.mainWindowOpened);
    w.putIfPresent("roadClueDecision", day.roadClueDecision);
    w.putIfPresent("roadClueFoundAt", day.roadClueFoundAt);
    w.putIfPresent("finalUsageFuel", day.finalUsageFuel);
    w.putIfPresent("lastObservedAt", day.lastObservedAt);
    w.putIfPresent("arrivalDepartureHint", day.arrivalDepartureHint);
    // The entries are themselves optional, so the list takes its own conversion: with two arrivals
    // of which only the second has a time, it is written as null followed by that time.
    if (day.arrivalTimes)
        w.put("arrivalTimes", arrivalTimesJson(*day.arrivalTimes));
    w.putIfPresent("transitLegProgress", day.transitLegProgress);
    w.putIfPresent("returnedHome", day.returnedHome);
    w.putIfPresent("terrain", day.terrain);
    w.putIfPresent("directRide", day.directRide);
    w.putIfPresent("hadFlight", day.hadFlight);
    w.putIfPresent("outboundArrivalMilestones", day.outboundArrivalMilestones);
    w.putIfPresent("rideVehicleId", day.rideVehicleId);
    w.putIfPresent("rideDirect", day.rideDirect);
    w.putIfPresent("rideKm", day.rideKm);
    w.putIfPresent("scheduledRideVehicleId", day.scheduledRideVehicleId);
    w.putIfPresent("rideEncounterChecked", day.rideEncounterChecked);
    w.putIfPresent("rideTripNumber", day.rideTripNumber);
    w.putIfPresent("rideTexts", day.rideTexts);
    w.putIfPresent("arrivalRideTexts", day.arrivalRideTexts);
    w.putIfPresent("arrivalRides", day.arrivalRides);
    w.putIfPresent("crewNotes", day.crewNotes);
    w.putIfPresent("travelledKm", day.travelledKm);
    w.putIfPresent("firstMove", day.firstMove);
    w.putIfPresent("lastMove", day.lastMove);
}

}  // namespace roam
