/*
 * Holds the journey record's working parts: starting a journey, setting its target, deriving
 * progress and position, and converting it to and from JSON. A target becomes either one direct
 * leg or a plan of segments, and the selected segment is copied into the leg's ends, terrain and
 * cost, from which the derived values are worked out. The leg setters drop a plan whose current
 * segment does not match the new end, so the plan and its index must be stored before the ends
 * move. Loading writes the ends without that check.
 */
#include "RoamCore/Journey/JourneyState.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>

#include "RoamCore/Journey/DestinationPicker.hpp"
#include "RoamCore/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Usage/DayKey.hpp"
#include "RoamCore/World/WorldMapData.hpp"

namespace roam {

namespace {

// Tokens of a leg of `km`, truncated, never below one km's worth (a leg of no number costs that too).
std::int64_t legCostFor(double km) {
    const double tokens = km * static_cast<double>(JourneyState::outboundTokensPerKm);
    // Negated because comparisons with NaN are false: a plain `<=` would let NaN through to the
    // integer cast below, which is undefined for it.
    if (!(tokens > static_cast<double>(JourneyState::minimumLegCost)))
        return JourneyState::minimumLegCost;
    return static_cast<std::int64_t>(tokens);
}

// The pet a new journey takes when none is given: the first species of the catalog's pets. The
// catalog does not read the pet species yet, so there is none to take.
std::optional<PetID> firstPet(const CityCatalog&) {
    return std::nullopt;
}

// ---- maps keyed by a trip number: JSON objects keyed by the number's decimal digits

template <class T>
Json encodeByTrip(const std::map<std::int64_t, T>& map) {
    Json object = Json::object();
    for (const auto& [trip, value] : map) {
        const std::string key = std::to_string(trip);
        Json element;
        try {
            element = json_detail::encodeChecked<T>(value);
        } catch (const EncodingError& error) {
            // Each level adds its own key as the error passes outwards: the trip's digits here,
            // the field's name in `putByTrip`.
            throw error.underKey(key);
        }
        object[key] = std::move(element);
    }
    return object;
}

// An absent map writes no key, while an empty one writes an empty object, so the two stay distinct
// when `optionalByTrip` reads them back.
template <class T>
void putByTrip(Json& object, std::string_view key, const std::optional<std::map<std::int64_t, T>>& map) {
    if (!map)
        return;
    try {
        object[std::string(key)] = encodeByTrip(*map);
    } catch (const EncodingError& error) {
        throw error.underKey(key);
    }
}

template <class T>
std::map<std::int64_t, T> decodeByTrip(const Json& json, const JsonPath& path) {
    json_detail::requireObject(json, path, "Dictionary");
    std::map<std::int64_t, T> map;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        std::int64_t trip = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), trip);
        // `from_chars` stops without error at the first character that is not part of the number,
        // so the `end` check is what rejects a key such as "12a". A number beyond 64 bits comes
        // back as an error.
        if (error != std::errc() || end != key.data() + key.size() || key.empty())
            throwCorrupted(path, "Expected an integer key, found \"" + key + "\".");
        // Two keys can name the same trip, as "7" and "07" do; `emplace` then keeps the entry met
        // first, though the later value is still decoded and can still throw.
        map.emplace(trip, decodeJson<T>(it.value(), path.key(key)));
    }
    return map;
}

// A missing key and an explicit null both read as no map.
template <class T>
std::optional<std::map<std::int64_t, T>> optionalByTrip(const JsonObjectReader& r, std::string_view key) {
    const Json* value = r.find(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    return decodeByTrip<T>(*value, r.path().key(key));
}

}  // namespace

// ---- construction

JourneyState JourneyState::newJourney(std::uint32_t seed, std::string_view startCityId,
                                      std::optional<PetID> pet, std::string_view date,
                                      std::optional<Instant> now, std::optional<Logbook> logbook,
                                      std::optional<double> historyMedianKm, const CityCatalog& catalog) {
    // A given `now` wins; otherwise the start is derived from `date` in the current calendar. If
    // neither yields a moment, this throws before any journey is built.
    std::optional<Instant> start = now;
    if (!start)
        start = DayKey::date(date, Calendar::current());
    if (!start)
        throw std::invalid_argument("A new journey needs a start moment: \"" + std::string(date) +
                                    "\" is not a day key");
    if (!pet)
        pet = firstPet(catalog);
    if (!pet)
        throw std::invalid_argument("A new journey needs a pet: none was given and the catalog holds none");

    const City home = catalog.city(startCityId);
    JourneyState journey;
    journey.seed = seed;
    journey.pet = *pet;
    journey.startDate = journey.openDate = std::string(date);
    journey.weeklyMailEligibleFrom = journey.roadCluesEligibleFrom = std::string(date);
    journey.usageEvents = UsageEvents(std::string(date));
    journey.homeCityId = journey.currentCityId = journey.targetCityId = home.id;
    journey.homeCoordinate = home.coordinate();
    // The leg starts as a single point at home. The ends are written directly, as there is no plan
    // yet to check against; `setTarget` below replaces both ends and the cost.
    journey.legFrom_ = journey.legTo_ = home.coordinate();
    journey.phaseSince = *start;
    journey.legCost = minimumLegCost;
    // A placeholder city earns no stamp, so the first destination is then picked with no stamped
    // country.
    if (!home.isPlaceholder())
        journey.stamps.push_back(Stamp{home.countryCode, home.id, std::string(date)});

    std::set<std::string> stampedCountries;
    for (const Stamp& stamp : journey.stamps)
        stampedCountries.insert(stamp.countryCode);
    const std::string destination = DestinationPicker::first(
        journey.homeCoordinate, home.id, {}, stampedCountries, {}, {}, historyMedianKm, catalog, seed);
    // The picker above received the optional history as it came, but the plan needs a number: a
    // missing or zero history becomes the assumed median, and other values are raised to at least
    // the configured minimum.
    const double history = historyMedianKm.value_or(0);
    const double medianKm = history == 0
                                ? DestinationPicker::configuration.assumedMedianKm
                                : std::max(history, DestinationPicker::configuration.minimumMedianKm);
    // Must follow the assignments above, since planning reads `homeCityId`, `seed` and `tripCount`
    // from the journey.
    journey.setTarget(destination, journey.homeCoordinate, medianKm, catalog);

    Letter first;
    // Id 0 lies below the ids `nextLetterID` hands out, which begin at 1 for a new journey.
    first.id = 0;
    first.kind = Letter::Kind::logbook;
    first.date = std::string(date);
    first.pet = *pet;
    first.cityId = home.id;
    first.deliverAt = *start;
    first.read = true;
    first.enrichmentDone = true;
    first.logbook = std::move(logbook);
    first.fuel = 0;
    journey.letters.push_back(std::move(first));
    return journey;
}

// ---- the leg's ends

void JourneyState::setLegFrom(const Coordinate& from) {
    // The terrain belongs to the pair of ends, so moving one end voids it; a caller that knows the
    // new terrain must set it after both setters have run.
    legFrom_ = from;
    legTerrain.reset();
    if (outboundSegments) {
        const std::optional<JourneySegment> segment = currentSegment();
        if (!segment || !(segment->from == from))
            clearOutboundPlan();
    }
}

// Compares just the `to` end, as `setLegFrom` does the `from` end. That lets
// `selectOutboundSegment` move the ends one after the other without the half-moved leg discarding
// the plan.
void JourneyState::setLegTo(const Coordinate& to) {
    legTo_ = to;
    legTerrain.reset();
    if (outboundSegments) {
        const std::optional<JourneySegment> segment = currentSegment();
        if (!segment || !(segment->to == to))
            clearOutboundPlan();
    }
}

// Leaves the terrain and the plan alone, unlike the two setters, so a loaded leg is taken as saved
// even where it differs from its segment.
void JourneyState::restoreLeg(const Coordinate& from, const Coordinate& to) {
    legFrom_ = from;
    legTo_ = to;
}

// ---- operations of the journey engine

void JourneyState::setTarget(std::string_view cityId, const Coordinate& from, double medianKm,
                             const CityCatalog& catalog) {
    const City target = catalog.city(cityId);
    // Clearing first also drops the previous trip's boarding, ride and milestones, which the
    // direct leg below would otherwise inherit.
    clearOutboundPlan();
    targetCityId = std::string(cityId);
    targetCountryCode =
        target.isPlaceholder() ? std::nullopt : std::optional<std::string>(target.countryCode);
    // With no hubs to route through, or no known city to route to, the trip is one direct leg and
    // `outboundSegments` stays empty.
    if (target.isPlaceholder() || catalog.hubs().empty()) {
        setLegFrom(from);
        setLegTo(target.coordinate());
        // Set after both setters, because each of them resets the terrain.
        legTerrain = WorldMapData::terrain(legFrom_, legTo_);
        legCost = legCostFor(legTo_.distanceKm(legFrom_));
        legFuel = 0;
        return;
    }
    const City home = catalog.city(homeCityId);
    installOutboundPlan(from, home.id, home.countryCode, target, medianKm, catalog, false);
}

// Forgets what belongs to the outbound plan and the ride under way. The leg's ends, terrain, cost
// and fuel, the target and the ride book stay, so the leg setters can call this midway through a
// change.
void JourneyState::clearOutboundPlan() {
    outboundSegments.reset();
    segmentIndex = 0;
    outboundMedianKm.reset();
    outboundUsefulDays = 0;
    outboundLastUsefulDay.reset();
    outboundRideCheckedOn.reset();
    outboundCityCoordinate.reset();
    outboundDistanceBeforePlan.reset();
    outboundRouteMilestones.reset();
    boardedOn.reset();
    boardedDay.reset();
    trainSpentTokens.reset();
    scheduledDaysRemaining = 0;
    currentRide.reset();
}

void JourneyState::installOutboundPlan(const Coordinate& from, const std::string& fromCityId,
                                       const std::string& fromCountryCode, const City& target,
                                       double medianKm, const CityCatalog& catalog, bool keepsHubAccess) {
    // The plan is made under the number after `tripCount`; the count itself is not changed here.
    std::vector<JourneySegment> segments =
        ItineraryPlanner::plan(from, fromCityId, fromCountryCode, target, medianKm, catalog.hubs(), seed,
                               tripCount + 1, catalog.vehicles(), &catalog, keepsHubAccess);
    const Coordinate destination = target.coordinate();
    // Has to be worked out before the move below, which takes the segments away.
    const bool endsThere = !segments.empty() && segments.back().to == destination;
    outboundSegments = std::move(segments);
    outboundMedianKm = medianKm;
    // A plan that ends exactly at the city keeps whatever coordinate was recorded before it.
    if (!endsThere)
        outboundCityCoordinate = destination;
    selectOutboundSegment(0);
}

// Makes one segment the current leg. A plan must be present; an index outside it, negative ones
// included, throws `std::out_of_range` before the leg is touched.
void JourneyState::selectOutboundSegment(std::int64_t index) {
    // A copy rather than a reference, as the setters below are able to clear the plan that holds
    // the segment.
    const JourneySegment segment = outboundSegments->at(static_cast<std::size_t>(index));
    // The index moves before the ends: the setters compare with the current segment, and with the
    // old index they would find a mismatch and clear the plan.
    segmentIndex = index;
    setLegFrom(segment.from);
    setLegTo(segment.to);
    legTerrain = segment.terrain;
    // The cost comes from the distance between the ends, not from `segment.km`, which
    // `outboundTripKm` adds up instead.
    legCost = legCostFor(segment.from.distanceKm(segment.to));
    legFuel = 0;
}

// The price of a direct leg between two cities, by the same rule `setTarget` applies when it makes
// no plan.
std::int64_t JourneyState::cost(const City& from, const City& to) {
    return legCostFor(from.coordinate().distanceKm(to.coordinate()));
}

// ---- derived values

std::int64_t JourneyState::tokensPerKm() const {
    // The way back has its own rate, so the same number of tokens can stand for a different
    // distance once the phase is `returning`.
    return phase == Phase::returning ? returningTokensPerKm : outboundTokensPerKm;
}

// Uses the outbound rate in every phase, so the fund's distance does not jump when the pet turns
// back.
double JourneyState::travelFundKm() const {
    return static_cast<double>(travelFund) / static_cast<double>(outboundTokensPerKm);
}

// The share of the leg's cost already paid: 300 of 1200 tokens gives 0.25. It is not capped, so
// fuel beyond the cost gives more than 1.
double JourneyState::legProgress() const {
    if (petIsHome())
        return 0;
    return static_cast<double>(legFuel) / static_cast<double>(legCost);
}

// At home the whole leg is still ahead, whatever `legFuel` holds. On the way the result turns
// negative if the fuel exceeds the cost: 1300 of 1200 leaves -100.
std::int64_t JourneyState::remainingFuel() const {
    if (petIsHome())
        return legCost;
    return legCost - legFuel;
}

double JourneyState::remainingKm() const {
    return static_cast<double>(remainingFuel()) / static_cast<double>(tokensPerKm());
}

// Derived from the cost, so it carries the truncation and the minimum of `legCostFor`: a very
// short leg reads longer than the distance between its ends.
double JourneyState::legKm() const {
    return static_cast<double>(legCost) / static_cast<double>(tokensPerKm());
}

// A pending departure counts as home, so progress stays at 0 and the full leg remains until the
// phase changes.
bool JourneyState::petIsHome() const {
    return phase == Phase::home || phase == Phase::pending;
}

// A flight segment is not enough: until `boardedOn` is set, the pet is still waiting for it.
bool JourneyState::inFlight() const {
    if (phase != Phase::outbound || !boardedOn)
        return false;
    const std::optional<JourneySegment> segment = currentSegment();
    return segment && segment->mode == JourneySegment::Mode::flight;
}

// An index outside the plan answers with no segment rather than failing; with three segments,
// index 3 is already past the end. Loading does not check the saved index, so callers must handle
// this.
std::optional<JourneySegment> JourneyState::currentSegment() const {
    if (!outboundSegments || segmentIndex < 0 ||
        segmentIndex >= static_cast<std::int64_t>(outboundSegments->size()))
        return std::nullopt;
    return (*outboundSegments)[static_cast<std::size_t>(segmentIndex)];
}

std::optional<Coordinate> JourneyState::outboundDestination() const {
    // The recorded city comes first because a plan may end somewhere other than the city itself,
    // which is when `installOutboundPlan` records it.
    if (outboundCityCoordinate)
        return outboundCityCoordinate;
    if (outboundSegments && !outboundSegments->empty())
        return outboundSegments->back().to;
    return std::nullopt;
}

// The whole trip's length, including the distance covered before the present plan; without a plan
// the current leg is the trip.
double JourneyState::outboundTripKm() const {
    if (!outboundSegments)
        return legKm();
    double km = outboundDistanceBeforePlan.value_or(0);
    for (const JourneySegment& segment : *outboundSegments)
        km += segment.km;
    return km;
}

double JourneyState::outboundTripProgress() const {
    switch (phase) {
        case Phase::staying:
            return 1;
        case Phase::returning:
        case Phase::home:
        case Phase::pending:
            return 0;
        case Phase::outbound:
            break;
    }
    const double tripKm = outboundTripKm();
    // Written as a negation so that a length of zero or NaN falls back to the leg's progress
    // instead of becoming the divisor.
    if (!outboundSegments || !(tripKm > 0))
        return legProgress();
    // Adds the distance before the plan, the finished segments and the travelled share of the
    // current one. With 20 km before the plan, segments of 100, 300 and 80 km, index 1 and half
    // the leg paid, that is 20 + 100 + 150 = 270 of 500 km, or 0.54.
    double done = outboundDistanceBeforePlan.value_or(0);
    const auto& segments = *outboundSegments;
    for (std::size_t i = 0; i < segments.size() && static_cast<std::int64_t>(i) < segmentIndex; ++i)
        done += segments[i].km;
    if (const std::optional<JourneySegment> segment = currentSegment())
        done += segment->km * legProgress();
    // Capped because `legProgress` can pass 1.
    return std::min(done / tripKm, 1.0);
}

Coordinate JourneyState::position() const {
    // A plan may already be laid while the pet is at home, and its first segment need not start at
    // the home coordinate.
    if (outboundSegments && petIsHome())
        return homeCoordinate;
    if (phase == Phase::staying) {
        // The destination can lie beyond the last leg's end. When none is known, the leg's own
        // progress decides the position below.
        if (const std::optional<Coordinate> destination = outboundDestination())
            return *destination;
    }
    const double t = legProgress();
    const double lat = legFrom_.lat + (legTo_.lat - legFrom_.lat) * t;
    // Longitudes go the short way across the 180° meridian.
    double delta = legTo_.lon - legFrom_.lon;
    // From longitude 170 to -170 the plain difference is -340, which becomes 20 here. Three
    // quarters along, the sum is 185, and the wrap below turns it into -175.
    if (delta > 180)
        delta -= 360;
    if (delta < -180)
        delta += 360;
    double lon = legFrom_.lon + t * delta;
    if (lon > 180)
        lon -= 360;
    if (lon < -180)
        lon += 360;
    return Coordinate{lat, lon};
}

// One above the largest id among ordinary letters, or 1 if there are none. Encounter and memory
// letters are passed over, so their ids do not push the count up: ordinary id 4 beside memory id 9
// gives 5.
std::int64_t JourneyState::nextLetterID() const {
    std::optional<std::int64_t> largest;
    for (const Letter& letter : letters) {
        if (letter.encounter || letter.kind == Letter::Kind::memory)
            continue;
        if (!largest || letter.id > *largest)
            largest = letter.id;
    }
    return largest ? *largest + 1 : 1;
}

// ---- queries

std::int64_t JourneyState::fuel(std::string_view day) const {
    // A day without a record reads as 0, and looking it up does not create one.
    const auto found = days.find(std::string(day));
    return found == days.end() ? 0 : found->second.fuel;
}

std::optional<DayRide> JourneyState::rideToday(std::string_view day) const {
    const auto found = days.find(std::string(day));
    if (found == days.end())
        return std::nullopt;
    const DayRecord& record = found->second;
    if (record.rideVehicleId) {
        // A direct ride shows the vehicle actually ridden; otherwise the scheduled vehicle takes
        // precedence if the record has one. An unset `rideDirect` counts as not direct.
        if (record.rideDirect == true)
            return DayRide{*record.rideVehicleId, true};
        return DayRide{record.scheduledRideVehicleId.value_or(*record.rideVehicleId), false};
    }
    if (record.scheduledRideVehicleId)
        return DayRide{*record.scheduledRideVehicleId, false};
    return std::nullopt;
}

// Null when there is no current segment or it names no vehicle; otherwise the roster's own answer
// is passed on.
const RideVehicle* JourneyState::scheduledVehicle(const VehicleRoster& roster) const {
    const std::optional<JourneySegment> segment = currentSegment();
    if (!segment || !segment->vehicleId)
        return nullptr;
    return roster.vehicle(*segment->vehicleId);
}

// Gives zero-based positions in `arrivals`, in ascending order, of the cities reached after the
// wish was written. A wish without a writing time lets every arrival count.
std::vector<std::int64_t> JourneyState::arrivalOffsetsAfterWish(const std::vector<std::string>& arrivals,
                                                                std::string_view day,
                                                                const WishTarget& target,
                                                                const Calendar& calendar) const {
    std::vector<std::int64_t> offsets;
    if (target.isEmpty() || arrivals.empty())
        return offsets;
    const auto count = static_cast<std::int64_t>(arrivals.size());
    if (!target.writtenAt) {
        for (std::int64_t i = 0; i < count; ++i)
            offsets.push_back(i);
        return offsets;
    }
    const std::string writtenDay = DayKey::string(*target.writtenAt, calendar);
    // Compared as text, which relies on day keys sorting in date order. A wish written on `day`
    // itself is not earlier, so then only exact times can prove an arrival came after it.
    const bool earlier = writtenDay != day && writtenDay < day;

    const auto found = days.find(std::string(day));
    // Times are matched to arrivals by position, so they apply only if the recorded list equals
    // the one given.
    if (found != days.end() && found->second.arrivals == arrivals && found->second.arrivalTimes) {
        const auto& times = *found->second.arrivalTimes;
        const std::size_t walked = std::min(arrivals.size(), times.size());
        for (std::size_t i = 0; i < walked; ++i) {
            // An arrival at the very moment of writing does not count, and one without a time
            // follows the day comparison. For times 09:00, none and 11:00, a wish written that day
            // at 10:00 gives position 2 alone; one from the day before gives 0, 1 and 2.
            const bool after = times[i] ? *times[i] > *target.writtenAt : earlier;
            if (after)
                offsets.push_back(static_cast<std::int64_t>(i));
        }
        return offsets;
    }
    // Without usable times the day decides for the whole list: all arrivals for an earlier wish,
    // none otherwise.
    if (earlier)
        for (std::int64_t i = 0; i < count; ++i)
            offsets.push_back(i);
    return offsets;
}

// ---- JSON

JourneyState JourneyState::fromJson(const Json& json, const JsonPath& path) {
    using Texts = std::vector<std::string>;
    JsonObjectReader r(json, path);
    JourneyState j;
    // A save always states its version, phase, fund and trip count: the construction defaults of
    // these are for a new journey, never for a file that lost them.
    j.version = r.required<std::int64_t>("version");
    j.seed = r.required<std::uint32_t>("seed");
    j.pet = r.required<PetID>("pet");
    j.startDate = r.required<std::string>("startDate");
    j.homeCityId = r.required<std::string>("homeCityId");
    j.homeCoordinate = r.required<Coordinate>("homeCoordinate");
    j.phase = r.required<Phase>("phase");
    j.phaseSince = r.required<Instant>("phaseSince");
    j.travelFund = r.required<std::int64_t>("travelFund");
    j.tripCount = r.required<std::int64_t>("tripCount");
    j.homecoming = r.optional<Homecoming>("homecoming");
    j.homecomingRevisitCities = r.optional<Texts>("homecomingRevisitCities");
    j.didRedrawForWish = r.optional<bool>("didRedrawForWish");
    j.currentCityId = r.required<std::string>("currentCityId");
    j.targetCityId = r.required<std::string>("targetCityId");
    j.legCost = r.required<std::int64_t>("legCost");
    j.restoreLeg(r.required<Coordinate>("legFrom"), r.required<Coordinate>("legTo"));
    j.legTerrain = r.optional<TransitTerrain>("legTerrain");
    j.targetCountryCode = r.optional<std::string>("targetCountryCode");
    // Fields with a natural starting value fall back to it, so a save lacking them still loads;
    // optional fields stay unset instead.
    j.legFuel = r.defaulted<std::int64_t>("legFuel", 0);
    j.outboundSegments = r.optional<std::vector<JourneySegment>>("outboundSegments");
    j.segmentIndex = r.defaulted<std::int64_t>("segmentIndex", 0);
    j.outboundMedianKm = r.optional<double>("outboundMedianKm");
    j.outboundUsefulDays = r.defaulted<std::int64_t>("outboundUsefulDays", 0);
    j.boardedOn = r.optional<Instant>("boardedOn");
    j.scheduledDaysRemaining = r.defaulted<std::int64_t>("scheduledDaysRemaining", 0);
    j.outboundCityCoordinate = r.optional<Coordinate>("outboundCityCoordinate");
    j.outboundLastUsefulDay = r.optional<std::string>("outboundLastUsefulDay");
    j.outboundRideCheckedOn = r.optional<std::string>("outboundRideCheckedOn");
    j.boardedDay = r.optional<std::string>("boardedDay");
    j.trainSpentTokens = r.optional<std::int64_t>("trainSpentTokens");
    j.outboundDistanceBeforePlan = r.optional<double>("outboundDistanceBeforePlan");
    j.outboundRouteMilestones = r.optional<std::vector<LetterRouteStamp::Kind>>("outboundRouteMilestones");
    // The ride and the ride book are read once the whole itinerary is known, which they depend on.
    j.currentRide = r.optional<CurrentRide>("currentRide");
    j.rideBook = r.defaulted<std::map<std::string, RideTicket>>("rideBook", {});
    j.route = r.required<Texts>("route");
    j.stamps = r.defaulted<std::vector<Stamp>>("stamps", {});
    j.openDate = r.required<std::string>("openDate");
    j.days = r.defaulted<std::map<std::string, DayRecord>>("days", {});
    j.letters = r.defaulted<std::vector<Letter>>("letters", {});
    j.pinnedPostcardLetterID = r.optional<std::int64_t>("pinnedPostcardLetterID");
    j.totalFuel = r.defaulted<std::int64_t>("totalFuel", 0);
    j.totalKm = r.defaulted<double>("totalKm", 0);
    j.lastOpenedDate = r.optional<std::string>("lastOpenedDate");
    j.weeklyMailEligibleFrom = r.optional<std::string>("weeklyMailEligibleFrom");
    j.lastWeeklyMailSunday = r.optional<std::string>("lastWeeklyMailSunday");
    j.roadCluesEligibleFrom = r.optional<std::string>("roadCluesEligibleFrom");
    j.usageEvents = r.optional<UsageEvents>("usageEvents");
    // The trip maps need their own reader, since JSON object keys are text and these maps are
    // keyed by integers.
    j.remoteContentByTrip = optionalByTrip<TripContentSnapshot>(r, "remoteContentByTrip");
    j.activeDepartureHint = r.optional<DepartureHint>("activeDepartureHint");
    j.encounterStaysByTrip = optionalByTrip<EncounterStay>(r, "encounterStaysByTrip");
    j.encounterPhotos = r.optional<std::vector<EncounterPhoto>>("encounterPhotos");
    j.lastEncounterSyncDay = r.optional<std::string>("lastEncounterSyncDay");
    j.strayLetters = r.optional<std::vector<StrayLetter>>("strayLetters");
    j.pendingStrayLetterClaim = r.optional<StrayLetterClaim>("pendingStrayLetterClaim");
    j.strayLetterReceipts = r.optional<std::vector<StrayLetterReceipt>>("strayLetterReceipts");
    j.lastStrayReceiptPullDay = r.optional<std::string>("lastStrayReceiptPullDay");
    j.penPals = r.optional<PenPalState>("penPals");
    j.transitPassages = r.optional<std::vector<TransitPassage>>("transitPassages");
    j.transitEncounterCards = r.optional<std::vector<TransitEncounterCard>>("transitEncounterCards");
    return j;
}

void to_json(Json& json, const JourneyState& j) {
    // The save file's own key order, the record's older fields first; readers find keys by name.
    JsonObjectWriter w(json);
    // A field must be written here and read in `fromJson` under the same key, or its value is lost
    // between saving and loading.
    w.put("version", j.version);
    w.put("seed", j.seed);
    w.put("pet", j.pet);
    w.put("startDate", j.startDate);
    w.put("currentCityId", j.currentCityId);
    w.put("targetCityId", j.targetCityId);
    w.put("legFuel", j.legFuel);
    w.put("route", j.route);
    w.put("stamps", j.stamps);
    w.put("openDate", j.openDate);
    w.put("days", j.days);
    w.put("letters", j.letters);
    w.put("totalFuel", j.totalFuel);
    w.put("totalKm", j.totalKm);
    w.put("legCost", j.legCost);
    w.put("legFrom", j.legFrom());
    w.put("legTo", j.legTo());
    w.putIfPresent("legTerrain", j.legTerrain);
    w.putIfPresent("targetCountryCode", j.targetCountryCode);
    w.putIfPresent("pinnedPostcardLetterID", j.pinnedPostcardLetterID);
    w.putIfPresent("lastOpenedDate", j.lastOpenedDate);
    w.putIfPresent("weeklyMailEligibleFrom", j.weeklyMailEligibleFrom);
    w.putIfPresent("lastWeeklyMailSunday", j.lastWeeklyMailSunday);
    w.putIfPresent("roadCluesEligibleFrom", j.roadCluesEligibleFrom);
    w.putIfPresent("usageEvents", j.usageEvents);
    // Written straight into the object between the writer's calls, so these two keys keep their
    // place in the order.
    putByTrip(json, "remoteContentByTrip", j.remoteContentByTrip);
    putByTrip(json, "encounterStaysByTrip", j.encounterStaysByTrip);
    w.putIfPresent("encounterPhotos", j.encounterPhotos);
    w.putIfPresent("lastEncounterSyncDay", j.lastEncounterSyncDay);
    w.putIfPresent("strayLetters", j.strayLetters);
    w.putIfPresent("pendingStrayLetterClaim", j.pendingStrayLetterClaim);
    w.putIfPresent("strayLetterReceipts", j.strayLetterReceipts);
    w.putIfPresent("lastStrayReceiptPullDay", j.lastStrayReceiptPullDay);
    w.putIfPresent("penPals", j.penPals);
    w.putIfPresent("transitPassages", j.transitPassages);
    w.putIfPresent("transitEncounterCards", j.transitEncounterCards);
    w.putIfPresent("activeDepartureHint", j.activeDepartureHint);
    w.put("homeCityId", j.homeCityId);
    w.put("homeCoordinate", j.homeCoordinate);
    w.put("phase", j.phase);
    w.put("phaseSince", j.phaseSince);
    w.put("travelFund", j.travelFund);
    w.put("tripCount", j.tripCount);
    w.putIfPresent("homecoming", j.homecoming);
    w.putIfPresent("homecomingRevisitCities", j.homecomingRevisitCities);
    w.putIfPresent("didRedrawForWish", j.didRedrawForWish);
    w.putIfPresent("outboundSegments", j.outboundSegments);
    // Written even when there is no plan, where it is 0 after `clearOutboundPlan`.
    w.put("segmentIndex", j.segmentIndex);
    w.putIfPresent("outboundMedianKm", j.outboundMedianKm);
    w.put("outboundUsefulDays", j.outboundUsefulDays);
    w.putIfPresent("boardedOn", j.boardedOn);
    w.put("scheduledDaysRemaining", j.scheduledDaysRemaining);
    w.putIfPresent("outboundCityCoordinate", j.outboundCityCoordinate);
    w.putIfPresent("outboundLastUsefulDay", j.outboundLastUsefulDay);
    w.putIfPresent("outboundRideCheckedOn", j.outboundRideCheckedOn);
    w.putIfPresent("boardedDay", j.boardedDay);
    w.putIfPresent("trainSpentTokens", j.trainSpentTokens);
    w.putIfPresent("outboundDistanceBeforePlan", j.outboundDistanceBeforePlan);
    w.putIfPresent("outboundRouteMilestones", j.outboundRouteMilestones);
    w.putIfPresent("currentRide", j.currentRide);
    w.put("rideBook", j.rideBook);
}

}  // namespace roam
