#pragma once

// What the journey's day step and the operations it runs share: the observer of outbound progress,
// the values every step is handed, and the one error the step reports.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "RoamCore/Correspondence/WishTarget.hpp"
#include "RoamCore/Journey/JourneyRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/World/CityCatalog.hpp"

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

// Why a journey operation stopped. The operation that throws leaves the journey as it was.
class JourneyError : public std::runtime_error {
  public:
    enum class Kind {
        invalidDayKey,  // a stored or given day key does not name a day
        calendar,       // the calendar could not form a day boundary or a time of day
        overflow,       // a running total left the 64-bit range
    };

    JourneyError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// A missing target is a wish of `wishTags` alone.
WishTarget resolveWishTarget(const std::set<std::string>& wishTags,
                             const std::optional<WishTarget>& wishTarget);

// 64-bit sums and differences that report an overflow instead of wrapping; `what` names the total.
std::int64_t checkedAdd(std::int64_t a, std::int64_t b, const char* what);
std::int64_t checkedSubtract(std::int64_t a, std::int64_t b, const char* what);
// A sum that stops at the 64-bit limits, for values from outside that are only compared or weighed.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
// How far `value` rose above `floor`; 0 when it did not (a reading that shrank adds nothing).
std::int64_t riseAbove(std::int64_t value, std::int64_t floor, const char* what);

}  // namespace roam::JourneyEngine
