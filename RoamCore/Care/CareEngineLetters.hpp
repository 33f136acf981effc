#pragma once

// What every care-engine step that writes a letter shares: when the letter arrives, and the letter
// itself, complete, unread and needing no enrichment.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Journey/DeliveryTime.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Letters/Letter.hpp"
#include "RoamCore/Road/Stage.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Usage/CalendarDay.hpp"

namespace roam::CareEngine {

// When a letter written on `day` arrives; none when the day after has no such time.
std::optional<Instant> delivery(CalendarDay day, const Calendar& calendar, DeliveryTime deliveryTime);

// A letter that a settlement writes complete: the journey's next id, delivered at `deliverAt`, unread,
// needing no enrichment.
Letter settlementLetter(const JourneyState& journey, Letter::Kind kind, const std::string& date,
                        std::string cityId, Instant deliverAt);

// A record restored from an older copy catches up with the identity letters the journey holds; the
// settled stages afterwards.
std::vector<Stage> restoreIdentity(const JourneyState& journey, CareState& care);

}  // namespace roam::CareEngine
