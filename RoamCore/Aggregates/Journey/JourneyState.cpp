/*
 * Builds a journey and keeps its outbound leg, its route plan and the values derived from them in
 * step. Picking a target wipes the old plan, then either lays one direct leg or installs planned
 * segments, of which one at a time is copied into the leg's ends, terrain and cost. The leg
 * setters compare the new end with the current segment and drop the whole plan when they disagree,
 * so the segment index has to change before the ends do. Position, progress and remaining distance
 * are worked out on demand from phase, leg and plan, mostly through LegArithmetic. Day and letter
 * queries read the stored records, and JSON goes through JourneySave.
 */
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Records/Journey/LegArithmetic.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// Tokens of a leg of `km`, truncated, never below one km's worth (a leg of no number costs that too).
std::int64_t legCostFor(double km) {
    const double tokens = km * static_cast<double>(JourneyState::outboundTokensPerKm);
    // The comparison is negated because every comparison with NaN is false: NaN takes the minimum
    // here and never reaches the integer cast, which is undefined for it.
    if (!(tokens > static_cast<double>(JourneyState::minimumLegCost)))
        return JourneyState::minimumLegCost;
    return static_cast<std::int64_t>(tokens);
}

// The pet a new journey takes when none is given: the species the pet catalog lists first.
std::optional<PetID> firstPet(const CityCatalog& catalog) {
    return catalog.pets().defaultID();
}

}  // namespace

bool usesOutboundRouteMilestones(const JourneyState& journey) {
    // True needs a non-empty plan with a recorded median, and then at least one thing beyond a
    // single ordinary land walk. A lone walk counts as long only above the larger of 600 km and
    // three medians: a median of 150 km gives 450, so 600 holds, while a median of 300 km moves
    // the limit to 900. For the distance before the plan, presence is what counts, so a stored 0
    // qualifies too.
    if (!journey.outboundSegments || !journey.outboundMedianKm || journey.outboundSegments->empty()) {
        return false;
    }
    const std::vector<JourneySegment>& segments = *journey.outboundSegments;
    const JourneySegment& only = segments.front();
    return segments.size() > 1 || only.mode != JourneySegment::Mode::walk ||
           only.terrain != TransitTerrain::land || only.km > std::max(600.0, 3 * *journey.outboundMedianKm) ||
           journey.outboundDistanceBeforePlan;
}

// ---- construction

JourneyState JourneyState::newJourney(std::uint32_t seed, std::string_view startCityId,
                                      std::optional<PetID> pet, std::string_view date,
                                      std::optional<Instant> now, std::optional<Logbook> logbook,
                                      std::optional<double> historyMedianKm, const CityCatalog& catalog) {
    // A given `now` wins, and then `date` is stored as it stands without being parsed. Only when
    // `now` is absent must `date` be a valid day key, read in the current calendar.
    std::optional<Instant> start = now;
    if (!start)
        start = DayKey::date(date, Calendar::current());
    if (!start)
        throw JourneyEngine::JourneyError(
            JourneyEngine::JourneyError::Kind::invalidDayKey,
            "A new journey needs a start moment: \"" + std::string(date) + "\" is not a day key");
    if (!pet)
        pet = firstPet(catalog);
    if (!pet)
        throw JourneyEngine::JourneyError(
            JourneyEngine::JourneyError::Kind::missingContent,
            "A new journey needs a pet: none was given and the catalog holds none");

    const City home = catalog.city(startCityId);
    JourneyState journey;
    journey.seed = seed;
    journey.pet = *pet;
    journey.startDate = journey.openDate = std::string(date);
    journey.weeklyMailEligibleFrom = journey.roadCluesEligibleFrom = std::string(date);
    journey.usageEvents = UsageEvents(std::string(date));
    // The target equals home only for the moment; setTarget below replaces it together with the
    // leg's ends and cost.
    journey.homeCityId = journey.currentCityId = journey.targetCityId = home.id;
    journey.homeCoordinate = home.coordinate();
    journey.legFrom_ = journey.legTo_ = home.coordinate();
    journey.phaseSince = *start;
    journey.legCost = minimumLegCost;
    // A placeholder home earns no stamp, so the set of stamped countries handed to the picker is
    // then empty.
    if (!home.isPlaceholder())
        journey.stamps.push_back(Stamp{home.countryCode, home.id, std::string(date)});

    std::set<std::string> stampedCountries;
    for (const Stamp& stamp : journey.stamps)
        stampedCountries.insert(stamp.countryCode);
    const std::string destination = DestinationPicker::first(
        journey.homeCoordinate, home.id, {}, stampedCountries, {}, {}, historyMedianKm, catalog, seed);
    // A missing history and a history of 0 are treated alike and take the assumed median; any
    // other value is raised to the configured minimum if it lies below it. The picker above gets
    // the history as given, without this adjustment.
    const double history = historyMedianKm.value_or(0);
    const double medianKm = history == 0
                                ? DestinationPicker::configuration.assumedMedianKm
                                : std::max(history, DestinationPicker::configuration.minimumMedianKm);
    // Has to come after seed and homeCityId are set, since planning reads both from the journey.
    journey.setTarget(destination, journey.homeCoordinate, medianKm, catalog);

    Letter first;
    // The first letter takes id 0 and is stored as already read, enriched and due at the start
    // moment.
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
    // Moving an end invalidates the terrain, so a caller that knows the new terrain must set it
    // after both setters. A plan survives only if its current segment starts exactly at `from`;
    // otherwise it goes, along with boarding, train and ride state.
    legFrom_ = from;
    legTerrain.reset();
    if (outboundSegments) {
        const std::optional<JourneySegment> segment = currentSegment();
        if (!segment || !(segment->from == from))
            clearOutboundPlan();
    }
}

void JourneyState::setLegTo(const Coordinate& to) {
    legTo_ = to;
    legTerrain.reset();
    if (outboundSegments) {
        const std::optional<JourneySegment> segment = currentSegment();
        if (!segment || !(segment->to == to))
            clearOutboundPlan();
    }
}

// Sets both ends without the setters' side effects: legTerrain and the plan stay as they are, even
// if the current segment does not match these ends.
void JourneyState::restoreLeg(const Coordinate& from, const Coordinate& to) {
    legFrom_ = from;
    legTo_ = to;
}

// ---- operations of the journey engine

void JourneyState::setTarget(std::string_view cityId, const Coordinate& from, double medianKm,
                             const CityCatalog& catalog) {
    const City target = catalog.city(cityId);
    // Cleared first so that the leg setters below find no plan to compare with and nothing of the
    // previous trip, such as a boarding or a ride, carries over.
    clearOutboundPlan();
    targetCityId = std::string(cityId);
    targetCountryCode =
        target.isPlaceholder() ? std::nullopt : std::optional<std::string>(target.countryCode);
    // Without a real city or any hubs there is nothing to plan: the trip becomes one direct leg
    // and outboundSegments stays empty. The terrain is assigned after the setters because they
    // reset it.
    if (target.isPlaceholder() || catalog.hubs().empty()) {
        setLegFrom(from);
        setLegTo(target.coordinate());
        legTerrain = WorldMapData::terrain(legFrom_, legTo_);
        legCost = legCostFor(legTo_.distanceKm(legFrom_));
        legFuel = 0;
        return;
    }
    const City home = catalog.city(homeCityId);
    installOutboundPlan(from, home.id, home.countryCode, target, medianKm, catalog, false);
}

// Drops the plan with everything that depends on it, including boarding, train spending, scheduled
// days and the current ride. The leg's own ends, terrain, cost and fuel are left alone, so a
// caller that wants a new leg sets those itself.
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
    // The trip being planned is the one after those counted, so a journey with tripCount 0 plans
    // trip number 1.
    std::vector<JourneySegment> segments = ItineraryPlanner::plan({.from = from,
                                                                   .fromCityId = fromCityId,
                                                                   .fromCountryCode = fromCountryCode,
                                                                   .to = target,
                                                                   .medianKm = medianKm,
                                                                   .hubs = catalog.hubs(),
                                                                   .seed = seed,
                                                                   .tripNumber = tripCount + 1,
                                                                   .vehicles = catalog.vehicles(),
                                                                   .catalog = &catalog,
                                                                   .keepsHubAccess = keepsHubAccess});
    const Coordinate destination = target.coordinate();
    // The match is exact, and an empty plan counts as not ending there. After setTarget no earlier
    // coordinate exists, so for a matching plan outboundDestination falls back on the last
    // segment's end.
    const bool endsThere = !segments.empty() && segments.back().to == destination;
    outboundSegments = std::move(segments);
    outboundMedianKm = medianKm;
    // A plan that ends exactly at the city keeps whatever coordinate was recorded before it.
    if (!endsThere)
        outboundCityCoordinate = destination;
    // Comes last because it reads the plan just stored.
    selectOutboundSegment(0);
}

void JourneyState::selectOutboundSegment(std::int64_t index) {
    // Needs an installed plan; an index outside it, negative ones included, makes at() throw
    // std::out_of_range. The segment is copied because the setters below are able to discard the
    // plan that holds it.
    const JourneySegment segment = outboundSegments->at(static_cast<std::size_t>(index));
    // Set before the ends: with the old index still in place, the setters would compare the new
    // ends with the previous segment and clear the plan.
    segmentIndex = index;
    setLegFrom(segment.from);
    setLegTo(segment.to);
    // Terrain follows the setters, which reset it; cost and fuel then start the segment afresh.
    legTerrain = segment.terrain;
    legCost = legCostFor(segment.from.distanceKm(segment.to));
    legFuel = 0;
}

std::int64_t JourneyState::cost(const City& from, const City& to) {
    return legCostFor(from.coordinate().distanceKm(to.coordinate()));
}

// ---- derived values

const Letter* JourneyState::letterWithId(std::int64_t id) const {
    const auto byId = [](const Letter& letter, std::int64_t wanted) { return letter.id < wanted; };
    // The binary search is the quick path and counts only if the id found matches. A miss does not
    // prove the letter absent, hence the second lookup through the index.
    const auto found = std::lower_bound(letters.begin(), letters.end(), id, byId);
    if (found != letters.end() && found->id == id)
        return &*found;
    // Out of id order (encounter postcards count down): the first stored with the id.
    const std::optional<std::size_t> anywhere = letterIndex_.positionOf(*this, id);
    return anywhere ? &letters[*anywhere] : nullptr;
}

Letter* JourneyState::letterWithId(std::int64_t id) {
    // as_const picks the const overload; without it this method would call itself forever. Casting
    // const away is valid because this object is not const here.
    return const_cast<Letter*>(std::as_const(*this).letterWithId(id));
}

std::int64_t JourneyState::tokensPerKm() const {
    // Only the returning phase has its own rate; each other phase uses the outbound one.
    return phase == Phase::returning ? returningTokensPerKm : outboundTokensPerKm;
}

double JourneyState::travelFundKm() const {
    return static_cast<double>(travelFund) / static_cast<double>(outboundTokensPerKm);
}

double JourneyState::legProgress() const {
    return LegArithmetic::legProgress(phase, static_cast<double>(legFuel), static_cast<double>(legCost));
}

std::int64_t JourneyState::remainingFuel() const {
    // At home the full leg cost is still due, whatever legFuel holds. Elsewhere the difference is
    // not clamped: a cost of 500 with 620 fuel gives -120.
    if (petIsHome())
        return legCost;
    return legCost - legFuel;
}

double JourneyState::remainingKm() const {
    return LegArithmetic::remainingKm(phase, static_cast<double>(legFuel), static_cast<double>(legCost));
}

double JourneyState::legKm() const {
    return LegArithmetic::legKm(phase, static_cast<double>(legCost));
}

bool JourneyState::petIsHome() const {
    return LegArithmetic::petIsHome(phase);
}

bool JourneyState::inFlight() const {
    // A flight segment alone is not enough: until boardedOn is set the pet has not left on it.
    if (phase != Phase::outbound || !boardedOn)
        return false;
    const std::optional<JourneySegment> segment = currentSegment();
    return segment && segment->mode == JourneySegment::Mode::flight;
}

std::optional<JourneySegment> JourneyState::currentSegment() const {
    const JourneySegment* current =
        LegArithmetic::currentSegment(outboundSegments ? &*outboundSegments : nullptr, segmentIndex);
    // Returns a copy, so the result stays valid after clearOutboundPlan.
    return current ? std::optional<JourneySegment>(*current) : std::nullopt;
}

std::optional<Coordinate> JourneyState::outboundDestination() const {
    // The recorded city coordinate comes first because it is set when the plan's last segment ends
    // somewhere other than the city itself.
    if (outboundCityCoordinate)
        return outboundCityCoordinate;
    if (outboundSegments && !outboundSegments->empty())
        return outboundSegments->back().to;
    return std::nullopt;
}

double JourneyState::outboundTripKm() const {
    return LegArithmetic::outboundTripKm(outboundSegments ? &*outboundSegments : nullptr,
                                         outboundDistanceBeforePlan, legKm());
}

double JourneyState::outboundTripProgress() const {
    return LegArithmetic::outboundTripProgress(phase, outboundSegments ? &*outboundSegments : nullptr,
                                               segmentIndex, outboundDistanceBeforePlan, legKm(),
                                               legProgress());
}

Coordinate JourneyState::position() const {
    // Home overrides the leg only when a plan exists; without one, the position comes from the
    // leg's progress as in the other phases.
    if (outboundSegments && petIsHome())
        return homeCoordinate;
    if (phase == Phase::staying) {
        // With no known destination a staying pet falls through to the interpolation below.
        if (const std::optional<Coordinate> destination = outboundDestination())
            return *destination;
    }
    const double t = legProgress();
    const double lat = legFrom_.lat + (legTo_.lat - legFrom_.lat) * t;
    // Longitudes go the short way across the 180° meridian.
    double delta = legTo_.lon - legFrom_.lon;
    if (delta > 180)
        delta -= 360;
    // From 170 to -170 the difference is -340, which becomes 20. At three quarters of the leg the
    // longitude is then 185, folded below to -175.
    if (delta < -180)
        delta += 360;
    double lon = legFrom_.lon + t * delta;
    if (lon > 180)
        lon -= 360;
    if (lon < -180)
        lon += 360;
    return Coordinate{lat, lon};
}

JourneyState::ToldFestivalVisits JourneyState::toldFestivalVisits(std::int64_t before) const {
    ToldFestivalVisits told;
    // Each position must belong to a letter that has festivalVisits, since the optional is
    // dereferenced unchecked; the index is asked for just that part.
    for (const std::size_t position :
         letterIndex_.positionsWith(*this, LetterIndex::Part::festivalVisits, before)) {
        for (const FestivalVisit& visit : *letters[position].festivalVisits) {
            // The key joins festival, year and city, so the same festival in another year or
            // another city is a different visit, while stories are tracked by id alone.
            told.keys.insert(visit.festivalId + "|" + std::to_string(visit.year) + "|" + visit.cityId);
            told.stories.insert(visit.storyId);
        }
    }
    return told;
}

bool JourneyState::roadClueWaiting(std::string_view day) const {
    const auto found = days.find(std::string(day));
    return found != days.end() && found->second.roadClue() != nullptr && !found->second.roadClueFoundAt;
}

bool JourneyState::findRoadClue(std::string_view day, Instant at) {
    if (!roadClueWaiting(day))
        return false;
    // The check above has shown that the day exists, so the lookup can be dereferenced. A later
    // call for the same day returns false and leaves the first time in place.
    days.find(std::string(day))->second.roadClueFoundAt = at;
    return true;
}

void JourneyState::enableRoadClues(std::string_view day) {
    // The first day recorded stays; newJourney already sets one, so this has an effect only on a
    // journey without it.
    if (!roadCluesEligibleFrom)
        roadCluesEligibleFrom = std::string(day);
}

void JourneyState::enableWeeklyMail(std::string_view day, const Calendar& calendar) {
    if (weeklyMailEligibleFrom)
        return;
    // A day that does not parse leaves the field empty, so a later call can still set it.
    const std::optional<Instant> start = DayKey::date(day, calendar);
    if (!start)
        return;
    // Picks the Sunday strictly after `day`, counting weekdays from Sunday as 1: Monday, 2, adds 6
    // days, while Sunday itself adds 7 and lands a week later.
    const std::optional<Instant> sunday = calendar.addingDays(8 - calendar.weekday(*start), *start);
    if (sunday)
        weeklyMailEligibleFrom = DayKey::string(*sunday, calendar);
}

std::int64_t JourneyState::nextLetterID() const {
    return letterIndex_.nextLetterID(*this);
}

// ---- queries

std::int64_t JourneyState::fuel(std::string_view day) const {
    const auto found = days.find(std::string(day));
    // A day without a record reads as 0, the same as a recorded day with no fuel.
    return found == days.end() ? 0 : found->second.fuel;
}

std::optional<DayRide> JourneyState::rideToday(std::string_view day) const {
    const auto found = days.find(std::string(day));
    if (found == days.end())
        return std::nullopt;
    return DayRide::of(found->second);
}

const RideVehicle* JourneyState::scheduledVehicle(const VehicleRoster& roster) const {
    const std::optional<JourneySegment> segment = currentSegment();
    if (!segment || !segment->vehicleId)
        return nullptr;
    return roster.vehicle(*segment->vehicleId);
}

std::vector<std::int64_t> JourneyState::arrivalOffsetsAfterWish(const std::vector<std::string>& arrivals,
                                                                std::string_view day,
                                                                const WishTarget& target,
                                                                const Calendar& calendar) const {
    std::vector<std::int64_t> offsets;
    // Offsets are positions in `arrivals`, in ascending order.
    if (target.isEmpty() || arrivals.empty())
        return offsets;
    const auto count = static_cast<std::int64_t>(arrivals.size());
    // A wish with no writing time cannot exclude anything, so all arrivals count.
    if (!target.writtenAt) {
        for (std::int64_t i = 0; i < count; ++i)
            offsets.push_back(i);
        return offsets;
    }
    const std::string writtenDay = DayKey::string(*target.writtenAt, calendar);
    const bool earlier = writtenDay != day && writtenDay < day;

    const auto found = days.find(std::string(day));
    // Times pair with arrivals by position, so they are used only if the day's stored list equals
    // the one passed in.
    if (found != days.end() && found->second.arrivals == arrivals && found->second.arrivalTimes) {
        const auto& times = *found->second.arrivalTimes;
        // If fewer times than arrivals are stored, the arrivals beyond them are left out.
        const std::size_t walked = std::min(arrivals.size(), times.size());
        for (std::size_t i = 0; i < walked; ++i) {
            // An arrival must be strictly later than the wish; one without a time counts only if
            // the wish dates from an earlier day. For a wish written at 10:00 that same day, times
            // of 09:00, none and 11:00 give offset 2 alone.
            const bool after = times[i] ? *times[i] > *target.writtenAt : earlier;
            if (after)
                offsets.push_back(static_cast<std::int64_t>(i));
        }
        return offsets;
    }
    // Without usable times the day decides for the whole list: all offsets for a wish from an
    // earlier day, none for one from the same or a later day.
    if (earlier)
        for (std::int64_t i = 0; i < count; ++i)
            offsets.push_back(i);
    return offsets;
}

// ---- JSON

// The journey has one stored form: the save record's reader and writer, with all their checks.
JourneyState JourneyState::fromJson(const Json& json, const JsonPath& path) {
    return JourneySave::decode(json, path);
}

void to_json(Json& json, const JourneyState& journey) {
    JourneySave::write(json, journey);
}

JourneyState::JourneyState() = default;
JourneyState::JourneyState(const JourneyState&) = default;
JourneyState::JourneyState(JourneyState&&) noexcept = default;
JourneyState& JourneyState::operator=(const JourneyState&) = default;
JourneyState& JourneyState::operator=(JourneyState&&) noexcept = default;
JourneyState::~JourneyState() = default;
// The defaulted comparison covers each member, so a field added to the class takes part in
// equality without a change here.
bool JourneyState::operator==(const JourneyState&) const = default;

}  // namespace roam
