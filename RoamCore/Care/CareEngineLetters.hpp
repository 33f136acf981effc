#pragma once

// What every care-engine step that writes a letter shares: the letter itself, complete, unread and
// needing no enrichment. When it arrives is the delivery time's own rule (`DeliveryTime::onDayAfter`).

#include <string>
#include <vector>

#include "RoamCore/Care/CareState.hpp"
#include "RoamCore/Journey/JourneyState.hpp"
#include "RoamCore/Letters/Letter.hpp"
#include "RoamCore/Road/Stage.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::CareEngine {

// A letter that a settlement writes complete: the journey's next id, delivered at `deliverAt`, unread,
// needing no enrichment.
Letter settlementLetter(const JourneyState& journey, Letter::Kind kind, const std::string& date,
                        std::string cityId, Instant deliverAt);

// A record restored from an older copy catches up with the identity letters the journey holds; the
// settled stages afterwards.
std::vector<Stage> restoreIdentity(const JourneyState& journey, CareState& care);

}  // namespace roam::CareEngine
