#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Rules/Care/DailyLetterContext.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

struct EnclosuresInput {
    Letter& letter;  // the daily letter with its story and body
    const DailyLetterContext& context;
    const JourneyState& journey;
    const CareState& care;  // read only; the bookkeeping after the letter changes it
    const CityCatalog& catalog;
    const Calendar& calendar;
    const RegularStamps::RegularDates& regularDates;  // computed once per run
};

// Adds what comes with a daily letter, in a fixed order because later steps look at what earlier
// ones added: usage notes, new regulars, the reply arc, an encounter echo, bag chemistry, the carried
// item and the kept promise, the item echo, the dropped souvenir, transit mail and ride lines, wish
// lines, a mishap, last year's note, an interaction and a short note.
void addEnclosures(const EnclosuresInput& input);

// The steps whose results the letter keeps.

// The note of a city that became a regular, in both languages, with the pet's name and the city's; a
// city named in one language only is named so in both.
LocalizedText regularNote(const std::string& cityId, const std::string& petName, const CityCatalog& catalog);

// Leaves the carried item's echo on the letter: none beside bag chemistry, the arrival's departure hint
// when it names the item, else the item's own line, unless the item was used on the trip or is a thing
// for travel abroad at home. A letter that carries no item keeps the echo it had.
void echoCarriedItem(const EnclosuresInput& input);

// The notes transit mail tucked into the letter, in the order they are read: the companion's, a
// friend's, then the poste restante.
std::vector<LocalizedText> transitNoteTexts(const Letter& letter);

// A plain day keeps no promise and carries no reply arc, revisit or festival: only such a day has room
// for a mishap or an interaction.
bool isPlainDay(const Letter& letter, bool promiseDue);

// The cities of `arrivals` at `offsets`, in offset order; an offset outside them names none.
std::vector<std::string> citiesAfterWish(const std::vector<std::int64_t>& offsets,
                                         const std::vector<std::string>& arrivals);

}  // namespace roam::CareEngine
