#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// The ride's line in the day's letter: one of the vehicle's letter lines with {target} filled.
namespace VehicleMail {

inline constexpr SplitMix64::Salt rideTextSalt{0x729AC390D45816BFULL};

// The index of the letter line drawn for that day, among `count` lines; fixed for one seed, trip
// number, day key and segment index.
std::uint64_t lineDraw(std::uint32_t seed, std::int64_t tripNumber, std::string_view date,
                       std::int64_t segmentIndex);

// The day's ride text, in the line's languages, with {target} as the target city's name. Empty
// for a vehicle without letter lines (no roster vehicle lacks them).
LocalizedText texts(const RideVehicle& vehicle, const City& target, std::uint32_t seed,
                    std::int64_t tripNumber, std::string_view date, std::int64_t segmentIndex);

// Two texts of one day as one: per language, first, a blank line, then second; a language of only
// one side keeps that side. Absent only when both are.
std::optional<LocalizedText> join(const std::optional<LocalizedText>& first,
                                  const std::optional<LocalizedText>& second);

// Ends the letter's body with its ride text, language by language. Nothing changes without ride
// texts or without body texts; appending twice adds the ride text twice.
void append(Letter& letter);
void append(std::optional<LocalizedText>& body, const std::optional<LocalizedText>& rideTexts);

}  // namespace VehicleMail

}  // namespace roam
