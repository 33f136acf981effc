#pragma once

// Operations of the journey that the application calls directly: drawing the waiting destination
// again for a wish, moving home on the journey's first day, and what the mailbox holds by a moment.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::JourneyEngine {

// Draws a new destination towards the wish while the pet is home or waiting to leave; a waiting trip
// keeps its buffered tokens and its waiting time. At most once before each departure, never for a
// trip left waiting since an earlier day, and never while an arrival matching the wish is still to
// be told. `wishTags` stand in for a missing `wishTarget`. True when a destination was drawn.
bool redrawForWish(JourneyState& journey, const std::set<std::string>& wishTags,
                   const std::optional<WishTarget>& wishTarget, const CityCatalog& catalog,
                   const std::set<std::string>& revisitCities, const Calendar& calendar);

// Moves home to the active city `cityId` while the journey's first day is still open: the journey is
// made anew from there and the first day replayed, keeping the day's usage, the window and road-clue
// state of the day, the usage events, encounters, pen pals and the opening letter (moved to the new
// home). Anything else changes nothing. Throws what the day step throws, leaving the journey as it was.
void setStart(JourneyState& journey, std::string_view cityId, Instant now, const Calendar& calendar,
              const CityCatalog& catalog);

// The mailbox entries delivered by `now`, the latest delivery first; at one moment the higher id first.
std::vector<Letter> deliveredLetters(const JourneyState& journey, Instant now);
// How many of those still hold something unread.
std::int64_t unreadCount(const JourneyState& journey, Instant now);

}  // namespace roam::JourneyEngine
