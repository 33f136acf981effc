#pragma once

// What the hub last said it offers and what the correspondence keeps between its calls: the features
// the hub switched on, the pen pal's busy invitation and failed reply, the stray letters' back-off and
// the encounters' generation. The model holds one and changes it through `AppModel::updateHubBook`.
//
// Views follow the `WatchedHub` part alone: a change there emits `AppModel::hubBookChanged`. The rest
// is read by the flows when they next run; a view waking for it would redraw what it does not show.
//
//     model.updateHubBook([&](HubBook& book) { book.hubPenPalsEnabled = answer.penPals; });

#include <cstdint>
#include <optional>

#include "RoamCore/Records/Correspondence/PenPalPendingCard.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam::app {

// A back-off: not before `after`; the next wait doubles `delay` (seconds).
struct RetryAfter {
    Instant after;
    double delay = 0;
    bool operator==(const RetryAfter&) const = default;
};

// The part of the hub's bookkeeping that views and the hub's services follow.
struct WatchedHub {
    bool hubEncountersAvailable = false;
    std::optional<bool> hubPenPalsEnabled;  // none: the hub has not said
    bool hubSameRideEnabled = false;
    std::optional<PenPalPendingCard::Target> penPalBusyInvitation;
    std::optional<Uuid> penPalReplyFailedFor;
    bool snapshotEncountersAvailable = false;
    bool hubFootprintsAvailable = false;
    std::int64_t encounterGeneration = 0;
    bool operator==(const WatchedHub&) const = default;
};

struct HubBook : WatchedHub {
    std::optional<bool> hubStrayLettersEnabled;  // none: the hub has not said
    bool hubTransitEncountersEnabled = false;
    bool hubRouteCouriersEnabled = false;
    std::optional<RetryAfter> strayParticipationRetry;
    bool hubSponsorContentEnabled = false;
    bool footprintsOnline = false;
    bool operator==(const HubBook&) const = default;
};

}  // namespace roam::app
