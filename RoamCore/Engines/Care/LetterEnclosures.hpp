#pragma once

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

}  // namespace roam::CareEngine
