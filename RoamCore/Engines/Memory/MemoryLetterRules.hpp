#pragma once

#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Memory/MemorySettlement.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

// The calendar of the pet's anniversaries and the texts of its memory letters and last-year notes.
namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::MemoryLetterRules {

inline constexpr SplitMix64::Salt letterSalt{0xE8637512C04B9DAFULL};
inline constexpr SplitMix64::Salt lastYearSalt{0x3DB48F21A6EC7065ULL};

// Memory letters are numbered outside the journey's running count: the hundred-days letter is 2^40,
// an anniversary letter 2^40 plus its years, so no daily letter can ever take their numbers.
inline constexpr std::int64_t hundredDaysLetterID = std::int64_t{1} << 40;
std::int64_t letterID(const MemorySettlement::Kind& kind);

// The start of the hatching day's anniversary in `year`: the same month and day, or for a pet
// hatched on 29 February the 28th in a year without it. None when the calendar has no such day.
std::optional<Instant> anniversary(Instant hatchedAt, int year, const Calendar& calendar);

// The bilingual text of a memory letter: a variant drawn from the seed and the kind, with the
// journey's counts filled in, then perhaps a recollection of the first letter, the favourite city or
// a repaired mail route after a blank line. Keys "zh-Hans" and "en".
LocalizedText body(const MemorySettlement::Kind& kind, const JourneyState& journey, const CareState& care,
                   const CityCatalog& catalog, Instant now);

// For a daily letter written a year or more after hatching: in about one case in three, a note about
// the city a daily letter of the same calendar day a year earlier came from. None otherwise.
std::optional<LocalizedText> lastYearNote(const Letter& letter, const JourneyState& journey,
                                          const CareState& care, const CityCatalog& catalog,
                                          const Calendar& calendar);

}  // namespace roam::MemoryLetterRules
