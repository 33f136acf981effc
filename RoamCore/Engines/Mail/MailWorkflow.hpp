#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class CityCatalog;

// The application's one entry to the letter pipeline: each operation prepares the day and the
// journey's bookkeeping and hands over to the care engine. Changes the records passed in, persists
// nothing, never throws.
namespace MailWorkflow {

struct StepInput {
    const CityCatalog& catalog;
    Instant at;  // the moment of the step; "today" is its day in `calendar`
    const Calendar& calendar;
    bool weeklyMail = false;
    bool sponsorContentEnabled = false;
    DeliveryTime deliveryTime;
};

// After every scan, tick, asked-for departure and load: opens the journey's once-set bookkeeping
// (weekly mail, road clues, usage events) on today, runs the daily mail and, when enabled, the weekly
// letters. Running it again on the same day changes nothing the first run did not.
void process(JourneyState& journey, CareState& care, const StepInput& input);

// The daily mail alone, without the journey's bookkeeping and without weekly letters.
void processCare(JourneyState& journey, CareState& care, const StepInput& input);

struct CompanionReading {
    const Letter& letter;  // as the mailbox held it before this reading
    Instant at;
    const Calendar& calendar;
    bool includeEnclosures = false;
};

// Counts reading a letter as a day spent together. Absent when this reading does not count (a stray
// letter, an encounter photo, or a re-reading that still leaves an enclosed card unread); otherwise
// whether a new companion day was recorded.
std::optional<bool> recordCompanion(const CompanionReading& reading, CareState& care);

// After loading: brings the bond up to date with the companion days, creating it when absent.
void reconcileLoadedBond(CareState& care);

struct ReplyInput {
    std::int64_t letterId = 0;
    const std::string& optionId;
    const CityCatalog& catalog;
    Instant at;
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

// Answers a delivered letter with one of its options. False, changing nothing, when the letter is not
// delivered by `at` or the care engine refuses the answer.
bool reply(JourneyState& journey, CareState& care, const ReplyInput& input);

// Completes the interaction of a delivered letter; false when there is none to complete.
bool completeInteraction(JourneyState& journey, std::int64_t letterId, std::optional<std::int64_t> choice,
                         Instant at);

// Marks a delivered mailbox letter read, and with `includeEnclosures` the cards it carries. Gives the
// mailbox letter as it was before this call; nothing, changing nothing, for an unknown or undelivered id.
std::optional<Letter> markRead(JourneyState& journey, std::int64_t letterId, Instant deliveredBy,
                               bool includeEnclosures);

struct ReadingInput {
    std::int64_t letterId = 0;
    Instant at;  // the letter must be delivered by then; its day is the day spent together
    const Calendar& calendar;
    const CityCatalog* catalog = nullptr;  // none: the reading settles nothing in the pet's record
    bool sponsorContentEnabled = false;
    DeliveryTime deliveryTime;
};

struct Reading {
    Letter letter;                // as the mailbox held it before this reading
    std::int64_t bondPoints = 0;  // what a new day together earned
};

// Reading a letter with all it brings: marks it and the cards it carries read and, given the pet's
// record and a catalog, counts it as a day together (running the daily mail on a new one), settles the
// wardrobe and adds the day's bond points. Nothing, changing nothing, for an unknown or undelivered id.
std::optional<Reading> read(JourneyState& journey, CareState* care, const ReadingInput& input);

}  // namespace MailWorkflow

}  // namespace roam
