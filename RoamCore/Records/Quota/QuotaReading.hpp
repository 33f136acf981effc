#pragma once

#include <string>
#include <vector>

#include "RoamCore/Records/Quota/QuotaWindow.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// One successful read of one source.
struct QuotaReading {
    std::string providerID;            // "claude", "codex", or another tool's lower-case name
    std::vector<QuotaWindow> windows;  // in the provider's order; never empty from a provider's parse
    Instant readAt;                    // the instant the caller gave to parse

    bool operator==(const QuotaReading&) const = default;
};

}  // namespace roam
