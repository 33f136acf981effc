#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Care/RoomFloor.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

// Reading the home room's floor out of the journey and the care record, and the loose floor board
// that after some homecomings reveals a line of an older letter. Pure: nothing is stored.
//
//     const RoomFloor shown = RoomFloorRules::floor(journey, care, now, calendar);
//     // the loose board: lines of the older letters, then the roll's pick among them
//     std::vector<std::string> lines = …olderLetterLine of each olderLetters(…)…;
//     if (auto index = RoomFloorRules::looseBoardIndex(journey, lines.size())) show(lines[*index]);
namespace roam::RoomFloorRules {

// The floor as it is now: the first three unopened parcels, the footprints of the last trip, a
// patch for each of the route's last eight cities with an arrival, and the week's crate.
RoomFloor floor(const JourneyState& journey, const CareState& care, Instant now, const Calendar& calendar);

// The day keys of the week holding `date`, Monday first.
std::array<std::string, 7> weekDays(Instant date, const Calendar& calendar);

// Which of `lineCount` lines the loose board shows: only while the pet is home after a
// homecoming, for one homecoming in five, the same line for the whole homecoming.
std::optional<std::size_t> looseBoardIndex(const JourneyState& journey, std::size_t lineCount);

// Letters dated before the return day and delivered by the return (and by now), by id.
std::vector<Letter> olderLetters(const JourneyState& journey, Instant returnedAt, Instant now,
                                 const Calendar& calendar);

// The first line of what the letter taught, even an empty one; else the first line of its text when
// that is not empty; else nothing.
std::optional<std::string> olderLetterLine(const Letter& letter, const LetterLocalization& l10n);

}  // namespace roam::RoomFloorRules
