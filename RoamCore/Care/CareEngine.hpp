#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Journey/DeliveryTime.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/World/CityCatalog.hpp"

namespace roam {

// The care side of the daily mail: what each settled day adds to the pet's letters and record.
namespace CareEngine {

// What a settlement of one day needs: the content, the day being settled, and when its letters arrive.
struct SettlementInput {
    const CityCatalog& catalog;
    const std::string& date;  // the day being settled
    const Calendar& calendar;
    DeliveryTime deliveryTime;
};

using FestivalInput = SettlementInput;

// Writes at most one festival letter for the day, with its souvenir, and first brings the care record's
// list of festival letters up to date from the journey (a care record restored from an older copy gets
// back what the journey still holds). Never fails: an unmet condition writes nothing.
void settleFestival(JourneyState& journey, CareState& care, const FestivalInput& input);

using FriendGiftInput = SettlementInput;

// Rebuilds the bag's gift list from the letters (bartered and otherwise spent gifts leave it) and,
// two weeks after a friend was met, writes that friend's gift letter and puts the gift in the bag: at
// most one gift letter a day and one gift per friend. Never fails.
void settleFriendGift(JourneyState& journey, CareState& care, const FriendGiftInput& input);

// Its day is the identity day of the mail run, else the journey's open day.
using MailRouteInput = SettlementInput;

// First adds back to the care record every chapter a serial letter of the journey carries and the
// record lacks; then, when a chapter is due, writes its letter (delivered the next day) and records
// it. At most one chapter per call; never fails: an unmet condition writes nothing.
void settleMailRoute(JourneyState& journey, CareState& care, const MailRouteInput& input);

struct InteractionCompletion {
    std::int64_t letterId = 0;
    std::optional<std::int64_t> choice;  // snapshots only: 0 the morning snapshot, 1 the night one
};

// Marks the letter's enclosure completed, once; a snapshot pair also keeps the chosen picture and
// needs a choice of 0 or 1. False, changing nothing, when there is nothing to complete.
bool completeInteraction(JourneyState& journey, const InteractionCompletion& completion);

}  // namespace CareEngine

}  // namespace roam
