#pragma once

// Whether a new letter carries an interactive enclosure, and which: a wet stamp, a torn map with a
// note, a morning-or-night snapshot pair, or a fogged porthole on the way. Enclosures are at least
// three calendar days apart and come with about half of the letters that may have one; the kinds
// take turns, arrival letters and transit letters each in their own turn.

#include <array>
#include <optional>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "RoamCore/Records/Letters/LetterInteractionContent.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::LetterInteractionRules {

inline constexpr SplitMix64::Salt interactionSalt{0x6D93B07E14C8A25FULL};
inline constexpr std::int64_t firstEnclosureDay = 3;  // days after the journey's start
inline constexpr std::int64_t daysBetweenEnclosures = 3;

using Kind = LetterInteraction::Kind;
using Scene = LetterInteraction::Scene;
inline constexpr std::array arrivalKinds{Kind::stamp, Kind::tornMap, Kind::snapshots};
inline constexpr std::array transitKinds{Kind::stamp, Kind::porthole};

// The enclosure for the letter being written, or none; changes nothing. The city is the letter's
// last arrival, else its transit target.
std::optional<LetterInteraction> choose(const Letter& letter, const JourneyState& journey,
                                        const std::optional<LetterInteractionContent>& content,
                                        const CityCatalog& catalog, const Calendar& calendar);

// The note with {city} filled by the city's name in each language (that language, then English, then
// Chinese; empty for a city the catalog lacks). A language the note lacks is left out.
LocalizedText render(const LocalizedText& texts, std::string_view cityId, const CityCatalog& catalog);

}  // namespace roam::LetterInteractionRules
