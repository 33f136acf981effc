#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterPostcardContent.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

class CityCatalog;

// How the pet recalls a meeting after its postcard: a note in a later daily letter from the city of
// the meeting, and now and then a one-line memory for the floating pet. Both come from the
// recollection lists of the encounter postcard content, always hold exactly "zh-Hans" and "en", and
// are the same for the same journey and day.
//
//     if (auto note = EncounterEchoes::revisitNote(letter, journey, catalog))
//         …  // appended to the letter's text in each language
namespace EncounterEchoes {

// A note for a daily letter that arrives in a city where the pet met someone on an earlier day and
// has not been back since; nothing otherwise.
std::optional<LocalizedText> revisitNote(const Letter& letter, const JourneyState& journey,
                                         const CityCatalog& catalog);

// On about one day in three, a memory of a meeting whose postcard was delivered by `now`.
std::optional<LocalizedText> memoryTexts(const JourneyState& journey, const CityCatalog& catalog, Instant now,
                                         const Calendar& calendar);

// The seeded pick of one line by id order (the lines must not be empty).
const EncounterPostcardContent::Line& draw(const std::vector<EncounterPostcardContent::Line>& lines,
                                           std::uint32_t seed, std::string_view key);

// The line's texts with "{city}" (and "{courier}" for a courier photo) filled in each language.
LocalizedText render(const LocalizedText& texts, const EncounterPhoto& photo, const CityCatalog& catalog);

}  // namespace EncounterEchoes

}  // namespace roam
