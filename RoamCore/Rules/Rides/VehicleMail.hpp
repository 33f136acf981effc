#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Letters/TravelWritingContext.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

class CityCatalog;

// The ride's line in the day's letter: one of the vehicle's letter lines with {target} filled.
namespace VehicleMail {

inline constexpr SplitMix64::Salt rideTextSalt{0x729AC390D45816BFULL};

// The index of the letter line drawn for that day, among `count` lines; fixed for one seed, trip
// number, day key and segment index.
std::uint64_t lineDraw(std::uint32_t seed, std::int64_t tripNumber, std::string_view date,
                       std::int64_t segmentIndex);

// Where and when a ride's line is told, whose sky a line's light needs: the landing for a flight or a
// crossing, the pet on its road for a ride of the road, at the moment the pet boards.
using LineSky = SkyPlace;

// The day's ride text, in the line's languages, with {target} as the target city's name: the drawn
// line among those whose light the sky gives, whose view below the ride's route gives and whose place
// holds at the ride's `ends` (every line when none needs any of these). Empty for a vehicle without letter
// lines (no roster vehicle lacks them) or whose every line needs what the ride does not give; without a sky,
// or without a route's view below, only lines that need none are told.
LocalizedText texts(const RideVehicle& vehicle, const City& target, std::uint32_t seed,
                    std::int64_t tripNumber, std::string_view date, std::int64_t segmentIndex,
                    const std::optional<LineSky>& sky,
                    const std::optional<LandModel::Below>& below = std::nullopt,
                    const std::vector<TravelWritingContext>& ends = {});

// The moment of the trip a ride text of the vehicle tells: that of the letter line it was written from
// for `target`; absent for a text of no such line or of a line of no moment.
std::optional<TravelMoment> momentOf(const RideVehicle& vehicle, const City& target,
                                     const LocalizedText& rideTexts);

// What the ride line of the letter's day tells of the trip, for a letter on the move whose day boarded a
// ride of its trip: the moment of the vehicle line it was written from (absent for a line of none) and
// whether that line says it is night. Nothing for any other letter.
struct RideLineTelling {
    std::optional<TravelMoment> moment;
    bool night = false;
};
RideLineTelling rideLineTelling(const JourneyState& journey, const Letter& letter,
                                const CityCatalog& catalog);

// The roster's vehicles that carried the pet on the letter's day of its trip, the scheduled segment's
// first (for an arrival's letter, those that brought it, whatever the next leg boarded later); none on
// a day whose rides were another trip's.
std::vector<const RideVehicle*> dayRides(const JourneyState& journey, const Letter& letter,
                                         const CityCatalog& catalog);
// Whether a train was among them: a platform is seen from a train, not from a mail van that stopped in a
// town with a railway.
bool railwayRide(const JourneyState& journey, const Letter& letter, const CityCatalog& catalog);

// The moment of that ride line.
std::optional<TravelMoment> rideMoment(const JourneyState& journey, const Letter& letter,
                                       const CityCatalog& catalog);

// Whether the vehicle's letter line at `index` may be told under that sky.
bool lineFits(const RideVehicle& vehicle, std::size_t index, const std::optional<LineSky>& sky);
// Whether the vehicle's letter line at `index` may be told over a route with that view below.
bool lineFitsBelow(const RideVehicle& vehicle, std::size_t index,
                   const std::optional<LandModel::Below>& below);
// Whether the vehicle's letter line at `index` may be told on a ride between those ends, what holds at
// each that day; without ends only a line of any place is.
bool lineFitsWhere(const RideVehicle& vehicle, std::size_t index,
                   const std::vector<TravelWritingContext>& ends);

// Two texts of one day as one: per language, first, a blank line, then second; a language of only
// one side keeps that side. Absent only when both are.
std::optional<LocalizedText> join(const std::optional<LocalizedText>& first,
                                  const std::optional<LocalizedText>& second);

// Ends the letter's body with its ride text, language by language, or opens it with a text of the
// boarding (`moment`), which comes before the trip under way. Nothing changes without ride texts or
// without body texts; appending twice adds the ride text twice.
void append(Letter& letter, const std::optional<TravelMoment>& moment = std::nullopt);
void append(std::optional<LocalizedText>& body, const std::optional<LocalizedText>& rideTexts);

}  // namespace VehicleMail

}  // namespace roam
