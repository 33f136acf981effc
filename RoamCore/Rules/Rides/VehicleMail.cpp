/*
 * Chooses one letter line of a vehicle for a ride, renders it for the target city and merges the
 * result into letter bodies. The choice is computed from seed, trip, date and segment among the
 * lines that fit the ride's conditions, so equal inputs give equal text. Questions about a text
 * already written go the other way: the lines are rendered again until one equals it, and its
 * index then leads to the moment and light of that line. The per-line condition lists share their
 * index with the letter lines and may be shorter, a missing entry meaning no condition.
 */
#include "RoamCore/Rules/Rides/VehicleMail.hpp"

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TripThread.hpp"

#include <algorithm>
#include <vector>

namespace roam::VehicleMail {

namespace {
using Texts = LocalizedText;
constexpr std::string_view kParagraphBreak = "\n\n";
}  // namespace

// Returns a full 64-bit value, not yet an index; texts narrows it to the number of fitting lines.
std::uint64_t lineDraw(std::uint32_t seed, std::int64_t tripNumber, std::string_view date,
                       std::int64_t segmentIndex) {
    const std::uint64_t key = seedKey(seed ^ fnv1a32(date), static_cast<std::uint64_t>(tripNumber));
    // Segment 0 adds nothing to the mix, while later segments shift the start, so each stretch of
    // a trip has its own draw on the same date. Changing the salt or the way the parts are
    // combined would change which lines are drawn for existing journeys.
    const std::uint64_t start = (static_cast<std::uint64_t>(segmentIndex) * SplitMix64::increment) ^ key ^
                                SplitMix64::value(rideTextSalt);
    return SplitMix64::firstOutput(start);
}

bool lineFits(const RideVehicle& vehicle, std::size_t index, const std::optional<LineSky>& sky) {
    // A line without a light need passes before the sky is looked at; a line with one fails when
    // no sky is given.
    if (index >= vehicle.letterLineLight.size() || !vehicle.letterLineLight[index])
        return true;
    return sky &&
           Sky::gives(*vehicle.letterLineLight[index], sky->place.lat, sky->place.lon, sky->at, sky->heading);
}

bool lineFitsBelow(const RideVehicle& vehicle, std::size_t index,
                   const std::optional<LandModel::Below>& below) {
    return index >= vehicle.letterLineBelow.size() || !vehicle.letterLineBelow[index] ||
           RouteBelow::gives(*vehicle.letterLineBelow[index], below);
}

bool lineFitsWhere(const RideVehicle& vehicle, std::size_t index,
                   const std::vector<TravelWritingContext>& ends) {
    if (index >= vehicle.letterLineWhere.size() || vehicle.letterLineWhere[index].empty())
        return true;
    const auto& sets = vehicle.letterLineWhere[index];
    // The sets are alternatives, but one and the same set must hold at all ends: if the first end
    // matches only set A and the second only set B, the line does not fit. The emptiness check is
    // needed because all_of is true on an empty range, which would let conditioned lines through
    // without any ends.
    return !ends.empty() && std::any_of(sets.begin(), sets.end(), [&](const RideVehicle::Conditions& set) {
        return std::all_of(ends.begin(), ends.end(),
                           [&](const TravelWritingContext& end) { return end.matches(set); });
    });
}

Texts texts(const RideVehicle& vehicle, const City& target, std::uint32_t seed, std::int64_t tripNumber,
            std::string_view date, std::int64_t segmentIndex, const std::optional<LineSky>& sky,
            const std::optional<LandModel::Below>& below, const std::vector<TravelWritingContext>& ends) {
    std::vector<std::size_t> fitting;
    for (std::size_t at = 0; at < vehicle.letterLines.size(); ++at)
        if (lineFits(vehicle, at, sky) && lineFitsBelow(vehicle, at, below) &&
            lineFitsWhere(vehicle, at, ends))
            fitting.push_back(at);
    // With every line fitting, the draw is the one the lines always had.
    const auto index = guardedPick(lineDraw(seed, tripNumber, date, segmentIndex), fitting.size());
    if (!index)
        return {};
    return TransitMailContent::render(vehicle.letterLines[fitting[*index]], target, "target", "");
}

namespace {
// The letter line of the vehicle a ride text was written from for `target`.
std::optional<std::size_t> lineOf(const RideVehicle& vehicle, const City& target,
                                  const LocalizedText& rideTexts) {
    // The render arguments must stay the same as in texts, or no line would ever be recognised. If
    // two lines render alike, the earlier one is taken.
    for (std::size_t at = 0; at < vehicle.letterLines.size(); ++at)
        if (TransitMailContent::render(vehicle.letterLines[at], target, "target", "") == rideTexts)
            return at;
    return std::nullopt;
}

// Covers both an unknown line and a list shorter than the letter lines; either gives nothing.
template <typename T>
std::optional<T> atLine(const std::vector<std::optional<T>>& perLine, const std::optional<std::size_t>& at) {
    return at && *at < perLine.size() ? perLine[*at] : std::nullopt;
}
}  // namespace

std::optional<TravelMoment> momentOf(const RideVehicle& vehicle, const City& target,
                                     const LocalizedText& rideTexts) {
    return atLine(vehicle.letterLineMoment, lineOf(vehicle, target, rideTexts));
}

RideLineTelling rideLineTelling(const JourneyState& journey, const Letter& letter,
                                const CityCatalog& catalog) {
    const auto day = journey.days.find(letter.date);
    // The trip number is compared because one date can carry rides of two trips; a text of the
    // other trip must not speak for this letter.
    if (day == journey.days.end() || !day->second.rideTexts || !letter.transitTargetId ||
        !letter.arrivals.empty() || day->second.rideTripNumber != letter.tripNumber)
        return {};
    const City target = catalog.city(*letter.transitTargetId);
    // The day's record does not say which of its two vehicles the text came from, so both are
    // tried, the scheduled one first. An absent id or one the roster does not know is skipped.
    for (const std::optional<std::string>& id :
         {day->second.scheduledRideVehicleId, day->second.rideVehicleId})
        if (const RideVehicle* vehicle = id ? catalog.vehicles().vehicle(*id) : nullptr)
            if (const std::optional<std::size_t> at = lineOf(*vehicle, target, *day->second.rideTexts)) {
                const std::optional<Sky::Need> light = atLine(vehicle->letterLineLight, at);
                return {.moment = atLine(vehicle->letterLineMoment, at),
                        .night = light && tellsNight(*light)};
            }
    return {};
}

std::vector<const RideVehicle*> dayRides(const JourneyState& journey, const Letter& letter,
                                         const CityCatalog& catalog) {
    std::vector<const RideVehicle*> rides;
    const auto day = journey.days.find(letter.date);
    if (day == journey.days.end())
        return rides;
    const std::optional<DayRecord::Rides> ofTrip =
        day->second.ridesOfTrip(letter.tripNumber, !letter.arrivals.empty());
    if (!ofTrip)
        return rides;
    // At most two entries, in this order; an id without a roster vehicle leaves no null pointer in
    // the list.
    for (const std::optional<std::string>& id : {ofTrip->scheduledRideVehicleId, ofTrip->rideVehicleId})
        if (const RideVehicle* vehicle = id ? catalog.vehicles().vehicle(*id) : nullptr)
            rides.push_back(vehicle);
    return rides;
}

bool railwayRide(const JourneyState& journey, const Letter& letter, const CityCatalog& catalog) {
    const std::vector<const RideVehicle*> rides = dayRides(journey, letter, catalog);
    return std::any_of(rides.begin(), rides.end(),
                       [](const RideVehicle* ride) { return ride->mode == JourneySegment::Mode::train; });
}

std::optional<TravelMoment> rideMoment(const JourneyState& journey, const Letter& letter,
                                       const CityCatalog& catalog) {
    return rideLineTelling(journey, letter, catalog).moment;
}

std::optional<Texts> join(const std::optional<Texts>& first, const std::optional<Texts>& second) {
    if (!first)
        return second;
    if (!second)
        return first;
    Texts joined = *first;
    for (const auto& [language, text] : *second) {
        // emplace does not overwrite, so an existing language keeps its text and gets the second
        // one added. English "A" joined with English "B" and German "C" gives English "A", a blank
        // line and "B", and German "C" alone.
        auto [it, added] = joined.emplace(language, text);
        if (!added)
            it->second.append(kParagraphBreak).append(text);
    }
    return joined;
}

namespace {
void appendTexts(Texts& body, const Texts& rideTexts, bool first = false) {
    for (const auto& [language, ride] : rideTexts) {
        // Indexing creates an empty entry for a language the body lacks; the next branch then sets
        // the ride text without a leading blank line.
        std::string& text = body[language];
        if (text.empty())
            text = ride;
        else if (first)
            text = ride + std::string(kParagraphBreak) + text;
        else
            text.append(kParagraphBreak).append(ride);
    }
}
}  // namespace

void append(std::optional<Texts>& body, const std::optional<Texts>& rideTexts) {
    if (body && rideTexts)
        appendTexts(*body, *rideTexts);
}

void append(Letter& letter, const std::optional<TravelMoment>& moment) {
    // An absent moment compares unequal to boarding, so the ride text then goes to the end of the
    // body.
    if (letter.texts && letter.rideTexts)
        appendTexts(*letter.texts, *letter.rideTexts, moment == TravelMoment::boarding);
}

}  // namespace roam::VehicleMail
