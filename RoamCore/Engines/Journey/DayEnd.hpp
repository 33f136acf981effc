#pragma once

// The two moments that close something: the homecoming ends a trip and draws the next one, and the
// end of a day writes that day's letter.

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Records/Care/Homecoming.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::JourneyEngine {

// The pet is home at `at`: the trip is recorded as the homecoming, counted, and the next target is
// drawn at once.
void arriveHome(JourneyState& journey, Instant at, const Surroundings& surroundings);

// Whether an arrival made after the wish matches it while its letter has not been told yet: the open
// day's arrivals, then the daily letters the letter pipeline has not filled.
bool hasPendingWishArrival(const JourneyState& journey, const WishTarget& target, const CityCatalog& catalog,
                           const Calendar& calendar);

// Writes the letter of the closed day `day`: a daily letter on a day with tokens, a postcard on a day
// without tokens on which the main window was opened, else nothing. `returned` is the homecoming of a
// return on that day, when there was one.
void settle(JourneyState& journey, CalendarDay day, const std::optional<Homecoming>& returned,
            const Calendar& calendar, const CityCatalog& catalog, const DeliveryTime& deliveryTime);

// When a letter written on `day` arrives: the next day at the delivery time, moved forward past a
// clock change that skips it. Throws JourneyError when the calendar cannot form that moment.
Instant letterDelivery(CalendarDay day, const Calendar& calendar, const DeliveryTime& deliveryTime);

}  // namespace roam::JourneyEngine
