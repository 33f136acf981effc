#pragma once

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "RoamCore/Quota/QuotaProviderError.hpp"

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

}  // namespace roam::test
