#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace roam {

// One other coding tool's quota as the usage tool reports it, taken as reported: range tests and
// the turn into readings come later (QuotaRuntime::otherReadings).
struct ProviderQuota {
    // One window of that tool.
    struct Metric {
        std::string label;            // "session", "weekly", … in any letter case, or anything
        double remainingPercent = 0;  // the share still available, not the used one
        std::optional<std::string> remainingLabel;  // the tool's own words for what is left
        std::optional<std::string> resetsAt;        // the reset time exactly as reported

        const std::string& id() const { return label; }
        bool operator==(const Metric&) const = default;
    };

    std::string provider;  // the tool's name exactly as reported
    std::optional<std::string> plan;
    std::vector<Metric> metrics;    // in the order of the report
    std::int64_t resetCredits = 0;  // available reset credits; 0 when the report does not say

    const std::string& id() const { return provider; }
    bool operator==(const ProviderQuota&) const = default;
};

}  // namespace roam
