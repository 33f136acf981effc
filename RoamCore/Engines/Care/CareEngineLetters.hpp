#pragma once

// What every care-engine step that writes a letter shares: the letter itself, complete, unread and
// needing no enrichment. When it arrives is the delivery time's own rule (`DeliveryTime::onDayAfter`).

#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::CareEngine {

// A letter that a settlement writes complete: the journey's next id, delivered at `deliverAt`, unread,
// needing no enrichment.
Letter settlementLetter(const JourneyState& journey, Letter::Kind kind, const std::string& date,
                        std::string cityId, Instant deliverAt);

// A record restored from an older copy catches up with the identity letters the journey holds; the
// settled stages afterwards.
std::vector<Stage> restoreIdentity(const JourneyState& journey, CareState& care);
std::vector<Stage> restoreIdentity(const JourneyState& journey, CareState& care, LetterIndex& index);

}  // namespace roam::CareEngine
