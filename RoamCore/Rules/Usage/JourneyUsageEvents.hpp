#pragma once

// The usage events on the journey: enabling them (with the road clues, which open on the same day), the
// tea of a heavy day, the first-journey tickets of newly seen coding tools, the nightcap on show, and
// handing the waiting notes to the day's daily letter.
// Every operation takes the journey and changes it in place, or only reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Usage/UsageEventContent.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// The usual fuel of a day: the two middle values of the final fuel of the fourteen most recent closed days
// that had any.
struct TeaBaseline {
    // How many positive closed days the baseline needs.
    static constexpr std::size_t dayCount = 14;

    std::int64_t lower = 0;  // the 7th smallest
    std::int64_t upper = 0;  // the 8th smallest

    // More than lower + upper (about twice the median), compared without forming the sum.
    bool servesTea(std::int64_t fuel) const { return fuel > lower && fuel - lower > upper; }

    bool operator==(const TeaBaseline&) const = default;
};

// Creates the journey's usage events when it has none, with `day` as the first day of tea and every coding
// tool of its history as already seen (clients with fuel on any day, every client a letter names, whatever
// its share); does nothing when they exist.
void enableUsageEvents(JourneyState& journey, std::string_view day);

// The bookkeeping that the day step and the mail workflow open on their day, once: `day` becomes the
// first day of road clues unless one is set (JourneyState::enableRoadClues), and usage events are
// enabled as above.
void enableRoadCluesAndUsageEvents(JourneyState& journey, std::string_view day);

// The waiting notes, tea first, for the daily letter being written; absent when none waits. Clears every
// pending note and ticket, also when none was waiting.
std::optional<std::vector<UsageEventNote>> takeUsageEventNotes(JourneyState& journey);

// Gives a ticket to each tool of the day's usage that the journey has not seen, and makes the earliest new
// ticket's note the pending first-journey note. Nothing happens while usage events are not enabled.
// `day` is the usage's date, parsed.
void recordFirstRoams(JourneyState& journey, const DayUsage& usage, CalendarDay day,
                      const UsageEventContent& content);

// The baseline of the closed days before `before`; absent when fewer than fourteen positive days are found
// before one that was never settled.
std::optional<TeaBaseline> teaBaseline(const JourneyState& journey, std::string_view before);

// Whether today's fuel so far already earns tea.
bool servesTeaSoFar(const JourneyState& journey, Instant at, const Calendar& calendar);

// Closes a day: records its final fuel (creating the day record when missing) and, when the day earns tea
// and no tea note waits, sets the tea note. Only the usage's date and fuel are read; `day` is that date,
// parsed.
void settleUsageEvents(JourneyState& journey, const DayUsage& usage, CalendarDay day,
                       const UsageEventContent& content);

// The nightcap note while it shows: from its observation until 05:00 of the following morning.
std::optional<UsageEventNote> nightcapNote(const JourneyState& journey, Instant at, const Calendar& calendar);

}  // namespace roam
