#pragma once

// What both providers' fuzz targets hold a parse to: a reading of one to `maximumWindows` windows
// within 0…100 %, or QuotaProviderError::invalidResponse; nothing else may escape.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "RoamCore/Records/Quota/QuotaProvider.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"

namespace roam::fuzz {

inline void checkProviderParse(const QuotaProvider& provider, const uint8_t* data, size_t size,
                               std::size_t maximumWindows) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        const QuotaReading reading = provider.parse(body, Instant{0});
        if (reading.windows.empty() || reading.windows.size() > maximumWindows ||
            reading.providerID != provider.id())
            std::abort();
        for (const auto& window : reading.windows)
            if (!(window.remainingPercent >= 0 && window.remainingPercent <= 100))
                std::abort();
    } catch (const QuotaProviderError& error) {
        if (error.kind() != QuotaProviderError::Kind::invalidResponse)
            std::abort();
    }
}

}  // namespace roam::fuzz
