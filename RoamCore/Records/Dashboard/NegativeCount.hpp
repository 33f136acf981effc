#pragma once

#include "RoamCore/Records/Usage/UsageRecords.hpp"

namespace roam {

// Whether any count of the totals is below zero. No real usage is negative, so such a record comes from
// a broken report and the dashboard leaves it out rather than let it subtract from the sums.
inline bool hasNegativeCount(const UsageTotals& t) {
    return t.input < 0 || t.output < 0 || t.cacheRead < 0 || t.cacheWrite < 0 || t.reasoning < 0 ||
           t.messages < 0 || t.cost < 0;
}

}  // namespace roam
