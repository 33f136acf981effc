#pragma once

// The one error of the journey's operations and the 64-bit arithmetic that raises it. Kept apart from
// the engine so the rules the engine calls can report it without including the engine.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "RoamCore/Support/CheckedArithmetic.hpp"

namespace roam::JourneyEngine {

// Why a journey operation stopped. The operation that throws leaves the journey as it was.
class JourneyError : public std::runtime_error {
  public:
    enum class Kind {
        invalidDayKey,   // a stored or given day key does not name a day
        calendar,        // the calendar could not form a day boundary or a time of day
        overflow,        // a running total left the 64-bit range
        missingContent,  // the catalog offers no pet or home city to start with
        missingRules,    // a new game was not given the rules it needs
    };

    JourneyError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// 64-bit sums and differences that report an overflow instead of wrapping; `what` names the total.
std::int64_t checkedAdd(std::int64_t a, std::int64_t b, const char* what);
std::int64_t checkedSubtract(std::int64_t a, std::int64_t b, const char* what);
// A sum that stops at the 64-bit limits, for values from outside that are only compared or weighed.
using roam::saturatingAdd;
// How far `value` rose above `floor`; 0 when it did not (a reading that shrank adds nothing).
std::int64_t riseAbove(std::int64_t value, std::int64_t floor, const char* what);

}  // namespace roam::JourneyEngine
