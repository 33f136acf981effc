#pragma once

// Letter phrases that need the application's words: one line for each road show a daily letter looks
// back on (a cat's performance, a snack stall in some city), and a region's names as a label.
//
//     for (const std::string& line : roadRecaps(letter, {.journey = journey, .now = model.now(), …}))

#include <map>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct RoadRecapInput {
    const JourneyState& journey;
    Instant now;
    const CityCatalog& catalog;
    const L10n& l10n;
    const Calendar& calendar;
    const std::map<std::string, std::string>& snackCities;  // the journey's day key → snack city id
};

// One line per recap, in the recaps' order; each carries its day once there are two or more.
std::vector<std::string> roadRecaps(const Letter& letter, const RoadRecapInput& input);

// A region's names as a label: the English one without a leading lower-case "the ".
LocalizedText regionLabel(const LocalizedText& names);

}  // namespace roam::app
