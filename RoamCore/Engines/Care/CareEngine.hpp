#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Care/BoxResult.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

class CityCatalog;

// The care side of the daily mail: what each settled day adds to the pet's letters and record.
namespace CareEngine {

// The day a run of the care engine settles; every step of the run takes the same.
struct DayInput {
    const CityCatalog& catalog;
    CalendarDay date;  // the day being settled
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

// Writes at most one festival letter for the day, with its souvenir, and first brings the care record's
// list of festival letters up to date from the journey (a care record restored from an older copy gets
// back what the journey still holds). Never fails: an unmet condition writes nothing.
void settleFestival(JourneyState& journey, CareState& care, const DayInput& input);

// Brings the met friends up to date from the journey's adventure letters, then, once the companion
// days reach a new meeting threshold, meets one unmet friend and writes the friend's letter. Only the
// latest threshold is ever settled; a threshold passed while nothing ran is not made up. Never fails.
void settleFriend(JourneyState& journey, CareState& care, const DayInput& input);

// Rebuilds the bag's gift list from the letters (bartered and otherwise spent gifts leave it) and,
// two weeks after a friend was met, writes that friend's gift letter and puts the gift in the bag: at
// most one gift letter a day and one gift per friend. Never fails.
void settleFriendGift(JourneyState& journey, CareState& care, const DayInput& input);

struct StrayLetterFindInput {
    Instant at;  // the first opening of the new day
    const CityCatalog& catalog;
    const Calendar& calendar;
    // The pet's look, given only while the hub route for stray letters works and the catalog has
    // stray-traveller content; without it no claim is opened.
    std::optional<EncounterAppearance> claimAppearance;
};

// At the first opening of a new day: when the pet finds a stray letter, either it is at the door at once
// or, seven days in ten with a claim appearance, a claim to the hub opens with the letter as its
// fallback. Nothing while a claim is open. Never fails.
void findStrayLetter(JourneyState& journey, const StrayLetterFindInput& input);

struct StrayRepliesInput {
    CalendarDay date;  // the day being settled
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

// Once the last letter's reply day has come, schedules its reply into the mailbox on that reply day
// (so a late settlement shows it at once). Later calls change nothing. Never fails.
void settleStrayReplies(JourneyState& journey, const StrayRepliesInput& input);
// The same for a settlement day whose key does not parse: the stored reply day is compared with the
// key as text, so a malformed day that sorts at or after it still settles the reply.
void settleStrayReplies(JourneyState& journey, std::string_view unparsedDate, const Calendar& calendar,
                        DeliveryTime deliveryTime);

// First adds back to the care record every chapter a serial letter of the journey carries and the
// record lacks; then, when a chapter is due, writes its letter (delivered the next day) and records
// it. At most one chapter per call; never fails: an unmet condition writes nothing.
void settleMailRoute(JourneyState& journey, CareState& care, const DayInput& input);

// What the settlements above do first whatever the day, in the same order: brings the care record's met
// friends, bag gifts, delivered chapters, festival letters (with their souvenirs) and identity up to
// date from the journey's letters. For a settlement day that does not parse, when nothing is written.
void restoreSettlements(JourneyState& journey, CareState& care, const CityCatalog& catalog);

struct InteractionCompletion {
    std::int64_t letterId = 0;
    std::optional<std::int64_t> choice;  // snapshots only: 0 the morning snapshot, 1 the night one
};

// Writes at most one weekly letter, for the Sunday on or before the journey's open day: the week
// from Monday to Saturday, its tools and their shares, how it compares with the week before and one
// highlight. Each Sunday is tried once (the mark stays even when no letter follows); a week without
// usage and without the main window opened gets none. Never fails.
void writeWeeklyMail(JourneyState& journey, const CityCatalog& catalog, const Calendar& calendar,
                     DeliveryTime deliveryTime);

struct IdentityInput {
    CalendarDay date;  // the day being settled
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

// First brings the record's identity and settled stages up to date from the journey's identity
// letters; then, when the companion days have just reached an identity stage not settled yet, chooses
// the identity, writes its letter (delivered the next day) and records it. A stage passed without a
// pass is never settled afterwards. Never fails.
void settleIdentity(JourneyState& journey, CareState& care, const CityCatalog& catalog,
                    const IdentityInput& input);

struct IdentityPreviewInput {
    Instant at;  // the moment of the pass; its day is the letter's date
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

// Inside an identity stage's preview window, writes one preview letter naming the identity leading
// now (the first of the best scores, no draw), delivered the next day. Nothing when every score is 0,
// the stage is settled, its preview exists or the content has no previews.
void writeIdentityPreview(JourneyState& journey, const CareState& care, const CityCatalog& catalog,
                          const IdentityPreviewInput& input);

// Marks the letter's enclosure completed, once; a snapshot pair also keeps the chosen picture and
// needs a choice of 0 or 1. False, changing nothing, when there is nothing to complete.
bool completeInteraction(JourneyState& journey, const InteractionCompletion& completion);

// Keeps the pet company on the day: a companion day, a stamp on the week's card, and at the fourth
// and sixth stamp a box. The first mark of a new week starts a fresh card; unopened boxes stay. False,
// with nothing changed, for a key that is not a canonical day, a day before hatching, before the
// current card's week or before the latest companion day, and a day already marked.
bool markCompanion(std::string_view day, CareState& care, const Calendar& calendar);
bool markCompanion(CalendarDay day, CareState& care, const Calendar& calendar);
bool markCompanion(Instant at, CareState& care, const Calendar& calendar);

struct BoxInput {
    const ItemLibrary& library;
    const JourneyState& journey;
    const Calendar& calendar;
};

// Opens a pending box: a bag item in the first box of a bag week while one is unowned, else the next
// souvenir of the box list not owned yet, and once the list is used up a clue to the city of the
// newest letter. None, with nothing changed, when the box is not pending or its id is malformed.
std::optional<BoxResult> openBox(std::string_view id, CareState& care, const BoxInput& input);

// Puts a souvenir on the shelf (it leaves the room; one copy at most is shelved) or takes it down.
// False when the shelf already holds its four or when a souvenir the pet lacks is to be shelved.
bool setShelved(std::string_view id, bool shelved, CareState& care);

}  // namespace CareEngine

}  // namespace roam
