#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Records/Usage/TokenRates.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"

namespace roam {

// A summary of reported days: summed counts, active days and breakdowns per client and per model.
// Client and model names are kept exactly as reported, and a date given twice counts twice.
struct UsageLedger {
    struct Entry {
        std::string name;  // client or model ID as in the rows; unique within its list
        UsageTotals tokens;

        bool operator==(const Entry&) const = default;
    };

    UsageTotals totals;
    std::int64_t activeDays = 0;  // days with at least one counted row
    std::vector<Entry> byClient;  // most tokens first, ties by name in code-point order
    std::vector<Entry> byModel;   // same order

    UsageLedger() = default;
    // Only counted rows (UsageRow::isCounted) take part.
    explicit UsageLedger(std::span<const DayDetail> days);

    bool operator==(const UsageLedger&) const = default;
};

}  // namespace roam
