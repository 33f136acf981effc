#pragma once

#include <optional>

#include "RoamCore/Records/Quota/QuotaResetTime.hpp"
#include "RoamCore/Records/Quota/QuotaWindowKind.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// How much of one usage window is left and when it starts afresh.
struct QuotaWindow {
    QuotaWindowKind kind = QuotaWindowKind::session;
    double remainingPercent = 0;      // percent still available; 0…100 when built by quotaWindow
    std::optional<Instant> resetsAt;  // absent when the provider gave no reset time

    // Its identity in lists; two windows of one Codex reading may still share a kind.
    QuotaWindowKind id() const { return kind; }

    bool operator==(const QuotaWindow&) const = default;
};

// The window of a provider's used percentage: remaining = 100 − used. Throws
// QuotaProviderError::invalidResponse unless 0 ≤ used ≤ 100 (NaN and infinities included).
QuotaWindow quotaWindow(QuotaWindowKind kind, double usedPercent, std::optional<QuotaResetTime> resetsAt);

}  // namespace roam
