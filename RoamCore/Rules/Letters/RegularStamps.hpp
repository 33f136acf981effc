#pragma once

// A city becomes one of the pet's regulars on its third arrival; the daily letter of that day
// announces it with the continent's regional stamp.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::RegularStamps {

inline constexpr std::int64_t staysToBecomeRegular = 3;

// Canonical city id → the day it became a regular, or no day when the route alone (arrivals the
// day records do not show) already made it one.
using RegularDates = std::map<std::string, std::optional<std::string>>;

RegularDates regularDates(const JourneyState& journey, const CityCatalog& catalog);
// The same, for the cities `cities` name (in any spelling) only: what a letter arriving in them needs.
RegularDates regularDates(const JourneyState& journey, const CityCatalog& catalog,
                          const std::vector<std::string>& cities);
// The same for a letter of `day`: every city of `cities` that became a regular on `day` is there with
// that day; the others may be left out. Only the cities close to their third stay have the whole day
// record read, and the route is read back from its end only until its cities are decided.
RegularDates regularDatesOn(const JourneyState& journey, const CityCatalog& catalog,
                            const std::vector<std::string>& cities, const std::string& day);

// The cities of the letter's arrivals that became regulars on the letter's day, each once, in
// order of first appearance.
std::vector<std::string> newRegulars(const Letter& letter, const RegularDates& dates,
                                     const CityCatalog& catalog);

// (city id, the daily letter that announced it) in city id order; regulars without a day or
// without such a letter are left out.
std::vector<std::pair<std::string, Letter>> regularLetters(const JourneyState& journey,
                                                           const CityCatalog& catalog);

}  // namespace roam::RegularStamps
