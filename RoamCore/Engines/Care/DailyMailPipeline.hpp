#pragma once

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

// The seeded coin for the carried item and the generator of a letter's basic city details; any fixed
// values serve, but changing one changes what every save's letters say.
inline constexpr SplitMix64::Salt itemTriggerSalt = static_cast<SplitMix64::Salt>(0x91C4E06B27DA53F8ULL);
inline constexpr SplitMix64::Salt letterBodySalt = static_cast<SplitMix64::Salt>(0x4E7A1D93C05B68F2ULL);

struct ProcessInput {
    const StoryLibrary& stories;
    const CityCatalog& catalog;
    bool sponsorContentEnabled = false;
    const Calendar& calendar;
    std::optional<std::string> identityDate;  // the settlement day; the journey's open day when absent
    DeliveryTime deliveryTime;                // for the settlements' letters
    std::optional<Instant> eventTime;         // the moment of the run; the settlement day's end when absent
};

// The run at `at` that settles `today`, the day of `at` in `calendar`, with the catalog's stories: the
// input of the day's first opening and of every step of the mail workflow.
ProcessInput processInputAt(Instant at, const std::string& today, const CityCatalog& catalog,
                            const Calendar& calendar, bool sponsorContentEnabled, DeliveryTime deliveryTime);

// The daily mail: finishes every companion and daily letter not finished yet (its story, arrival
// stories, enclosures and rewards, exactly once, in id order), then settles the day's friends, gifts,
// mail routes, stray replies, festivals, memory letters, identity and memory book. Any number of runs
// is safe: a finished letter is listed in the care record and never finished again. Never fails.
void process(JourneyState& journey, CareState& care, const ProcessInput& input);

}  // namespace roam::CareEngine
