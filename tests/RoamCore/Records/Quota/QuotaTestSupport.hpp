#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RoamCore/Records/Quota/ProviderQuota.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"

namespace roam::test {

// The kind of QuotaProviderError that `action` throws; absent when it throws nothing.
inline std::optional<QuotaProviderError::Kind> quotaErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const QuotaProviderError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// A metric without the tool's own wording, and a row without plan or credits.
inline ProviderQuota::Metric metric(std::string label, double remaining,
                                    std::optional<std::string> resetsAt = std::nullopt) {
    return ProviderQuota::Metric{std::move(label), remaining, std::nullopt, std::move(resetsAt)};
}
inline ProviderQuota quota(std::string provider, std::vector<ProviderQuota::Metric> metrics = {}) {
    return ProviderQuota{std::move(provider), std::nullopt, std::move(metrics), 0};
}

}  // namespace roam::test
