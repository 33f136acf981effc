#pragma once

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Rules/Care/DailyLetterContext.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

struct ArrivalStoriesInput {
    Letter& letter;  // the daily letter being finished, its main story already frozen in
    DailyLetterContext& context;
    const JourneyState& journey;
    const CareState& care;
    const CityCatalog& catalog;
    const Calendar& calendar;  // the journey's days are days of this calendar
};

// Tells one short story for each city the letter reached and a line of detail for small cities
// without a story of their own, then joins the letter body from those pieces. Without a due promise
// the last arrival's story leads the letter; with one, the kept promise leads and the pieces follow.
void writeArrivalStories(const ArrivalStoriesInput& input);

}  // namespace roam::CareEngine
