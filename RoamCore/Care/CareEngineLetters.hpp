#pragma once

// What every care-engine step that writes a letter shares: when the letter arrives, and the letter
// itself, complete, unread and needing no enrichment.

#include <optional>
#include <string>

#include "RoamCore/Journey/DeliveryTime.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Letters/Letter.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::CareEngine {

// When a letter written on `date` arrives; none for a day that does not parse or has no such time.
std::optional<Instant> delivery(const std::string& date, const Calendar& calendar, DeliveryTime deliveryTime);

// A letter that a settlement writes complete: the journey's next id, delivered at `deliverAt`, unread,
// needing no enrichment.
Letter settlementLetter(const JourneyState& journey, Letter::Kind kind, const std::string& date,
                        std::string cityId, Instant deliverAt);

}  // namespace roam::CareEngine
