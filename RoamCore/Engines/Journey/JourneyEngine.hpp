#pragma once

// What the journey's day step and the operations it runs share: the observer of outbound progress,
// and the values every step is handed. The one error the step reports lives in JourneyError.hpp.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Records/Journey/JourneyRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::JourneyEngine {

// Told, synchronously and in order, of each outbound observation the day step makes.
using OutboundObserver = std::function<void(const OutboundObservation&)>;

// The values one call of the day step hands to every step it runs. References only: it lives no
// longer than that call.
struct Surroundings {
    const Calendar& calendar;
    const CityCatalog& catalog;
    const WishTarget& wishTarget;  // already resolved
    const std::set<std::string>& revisitCities;
    const OutboundObserver& onOutbound;  // may be empty

    void report(const OutboundObservation& observation) const {
        if (onOutbound) {
            onOutbound(observation);
        }
    }
};

// A missing target is a wish of `wishTags` alone.
WishTarget resolveWishTarget(const std::set<std::string>& wishTags,
                             const std::optional<WishTarget>& wishTarget);

}  // namespace roam::JourneyEngine
